#include "platform/db/result.h"
#include "platform/db/sql_text.h"

#include <gtest/gtest.h>

using platform::db::parseStatement;

namespace {

TEST(SqlText, NamedParametersBecomePositional) {
    const struct {
        const char* sql;
        const char* text;
        const char* parameters;
    } cases[] = {
        {"select * from t where a = :a and b = :B", "select * from t where a = $1 and b = $2", "A,B"},
        // The same name (in any case) is one parameter.
        {"where x = :Chave or y = :CHAVE or z = :chave", "where x = $1 or y = $1 or z = $1", "CHAVE"},
        {"select mensagem_erro(:1) from dual", "select mensagem_erro($1) from dual", "1"},
        {"values (:id_lote_entrada,:p_2)", "values ($1,$2)", "ID_LOTE_ENTRADA,P_2"},
        // A doubled colon is one literal colon, never a parameter.
        {"select 'x' || '::' , a::b from t", "select 'x' || '::' , a:b from t", ""},
        {"to_char(d, 'HH24:MI') = :hora", "to_char(d, 'HH24:MI') = $1", "HORA"},
        // Quotes, doubled quotes, quoted names and comments keep their colons.
        {"select 'it''s :x' \"A:b\" from t where c = :c", "select 'it''s :x' \"A:b\" from t where c = $1",
         "C"},
        {"select /*BLOCO(R) and d = ::d BLOCO(R)*/ 1 -- :e\n where f = :f",
         "select /*BLOCO(R) and d = ::d BLOCO(R)*/ 1 -- :e\n where f = $1", "F"},
        // A colon not followed by a name stays.
        {"select a : b, :", "select a : b, :", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const auto parsed = parseStatement(QString::fromUtf8(c.sql));
        EXPECT_EQ(parsed.text.toStdString(), c.text) << c.sql;
        EXPECT_EQ(parsed.parameters.join(u',').toStdString(), c.parameters) << c.sql;
    }
}

TEST(SqlText, UnterminatedQuoteOrCommentIsCopiedAsItIs) {
    EXPECT_EQ(parseStatement("select ':a").text, "select ':a");
    EXPECT_EQ(parseStatement("select /* :a").text, "select /* :a");
}

} // namespace

TEST(ServerDateTime, FractionsBeyondMillisecondsAreCutNeverRoundedUp) {
    // A clock read from the server must not come out later than the moment it was read.
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2026-12-15 08:30:00.999999", QDateTime(QDate(2026, 12, 15), QTime(8, 30, 0, 999))},
        {"2026-12-15 23:59:59.9996", QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59, 999))},
        {"2026-12-15 08:30:00.1236", QDateTime(QDate(2026, 12, 15), QTime(8, 30, 0, 123))},
        {"2026-12-15 08:30:00", QDateTime(QDate(2026, 12, 15), QTime(8, 30))},
        {"2026-12-15", QDateTime(QDate(2026, 12, 15), QTime(0, 0))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::db::parseServerDateTime(c.text), c.expected) << c.text;
}
