#include "platform/db/error.h"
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

// Whatever PostgreSQL reads as a string, a quoted name or a comment keeps its colons and dollars; a
// parameter outside them is never missed. Each row: statement -> text sent, parameters; or the error.
TEST(SqlText, ParametersAreFoundOnlyWherePostgresReadsStatementText) {
    const struct {
        const char* sql;
        const char* text;
        const char* parameters;
        const char* error;
    } cases[] = {
        // Escape strings: a backslash escapes the next character, the quote included.
        {R"(select E'it\'s :x', :y)", R"(select E'it\'s :x', $1)", "Y", nullptr},
        {R"(select e'a\\', :y)", R"(select e'a\\', $1)", "Y", nullptr},
        {R"(select E'\\\' :x' || E'it''s :x', :y)", R"(select E'\\\' :x' || E'it''s :x', $1)", "Y", nullptr},
        // ...but a standard string ends at its quote, whatever comes before it.
        {R"(select 'C:\', :y)", R"(select 'C:\', $1)", "Y", nullptr},
        {R"(select nome'\', :y)", R"(select nome'\', $1)", "Y", nullptr},
        // Dollar quotes, plain and tagged; another tag inside does not close them.
        {"DO $$ BEGIN PERFORM :x; END $$", "DO $$ BEGIN PERFORM :x; END $$", "", nullptr},
        {"select $body$ it's :x $$ $b$ $body$, :y", "select $body$ it's :x $$ $b$ $body$, $1", "Y", nullptr},
        {"select $a$\n:x\n$a$||$b$:y$b$, :z", "select $a$\n:x\n$a$||$b$:y$b$, $1", "Z", nullptr},
        // Block comments nest.
        {"select /* a /* b */ :x */ :y", "select /* a /* b */ :x */ $1", "Y", nullptr},
        {"select /*A(R) /*PRG# 1*/ and x = ::x A(R)*/ 1 where y = :y",
         "select /*A(R) /*PRG# 1*/ and x = ::x A(R)*/ 1 where y = $1", "Y", nullptr},
        {"select 1 -- :x /*\n, :y", "select 1 -- :x /*\n, $1", "Y", nullptr},
        // A doubled colon is one literal colon, also right after a name or a parameter.
        {"where x::int = :y", "where x:int = $1", "Y", nullptr},
        {"where :a::int = 1", "where $1:int = 1", "A", nullptr},
        // Inside brackets a colon after an operand, or before a number, is a slice bound; one that
        // starts a term before a name is a parameter.
        {"select a[1:2], b[lo:hi], c[:2], d[1:], e[b[1]:2]",
         "select a[1:2], b[lo:hi], c[:2], d[1:], e[b[1]:2]", "", nullptr},
        {"select a[:i], b[:lo : :hi], c[(:j):(:k)]", "select a[$1], b[$2 : $3], c[($4):($5)]", "I,LO,HI,J,K",
         nullptr},
        {"select a[1::2], ARRAY[:a,:b]", "select a[1:2], ARRAY[$1,$2]", "A,B", nullptr},
        {"select a[1:2], :3", "select a[1:2], $1", "3", nullptr},
        {"select '[', \"[\", :1", "select '[', \"[\", $1", "1", nullptr},
        // A dollar inside a name is part of it.
        {"select a$1, v_$2x, :p$1", "select a$1, v_$2x, $1", "P$1", nullptr},
        // A positional parameter written in the text would collide with the numbered ones produced here.
        {"select $1", nullptr, nullptr, "positional parameter $1"},
        {"select :a, $12 from t", nullptr, nullptr, "positional parameter $12"},
        {"select '$1', \"$1\", /* $1 */ $$ $1 $$ -- $1\n", "select '$1', \"$1\", /* $1 */ $$ $1 $$ -- $1\n",
         "", nullptr},
        // Unterminated forms are sent as they are, for the server to refuse.
        {"select $$ :x", "select $$ :x", "", nullptr},
        {R"(select E'\' :x)", R"(select E'\' :x)", "", nullptr},
        {"select /* /* */ :x", "select /* /* */ :x", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        if (c.error) {
            try {
                parseStatement(QString::fromUtf8(c.sql));
                ADD_FAILURE() << "accepted";
            } catch (const platform::db::DbError& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
                EXPECT_EQ(e.sqlstate(), "42601");
            }
            continue;
        }
        const auto parsed = parseStatement(QString::fromUtf8(c.sql));
        EXPECT_EQ(parsed.text.toStdString(), c.text);
        EXPECT_EQ(parsed.parameters.join(u',').toStdString(), c.parameters);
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
