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
        {.sql = "select * from t where a = :a and b = :B",
         .text = "select * from t where a = $1 and b = $2",
         .parameters = "A,B"},
        // The same name (in any case) is one parameter.
        {.sql = "where x = :Chave or y = :CHAVE or z = :chave",
         .text = "where x = $1 or y = $1 or z = $1",
         .parameters = "CHAVE"},
        {.sql = "select mensagem_erro(:1) from dual",
         .text = "select mensagem_erro($1) from dual",
         .parameters = "1"},
        {.sql = "values (:id_lote_entrada,:p_2)",
         .text = "values ($1,$2)",
         .parameters = "ID_LOTE_ENTRADA,P_2"},
        // A doubled colon is one literal colon, never a parameter.
        {.sql = "select 'x' || '::' , a::b from t",
         .text = "select 'x' || '::' , a:b from t",
         .parameters = ""},
        {.sql = "to_char(d, 'HH24:MI') = :hora", .text = "to_char(d, 'HH24:MI') = $1", .parameters = "HORA"},
        // Quotes, doubled quotes, quoted names and comments keep their colons.
        {.sql = "select 'it''s :x' \"A:b\" from t where c = :c",
         .text = "select 'it''s :x' \"A:b\" from t where c = $1",
         .parameters = "C"},
        {.sql = "select /*BLOCO(R) and d = ::d BLOCO(R)*/ 1 -- :e\n where f = :f",
         .text = "select /*BLOCO(R) and d = ::d BLOCO(R)*/ 1 -- :e\n where f = $1",
         .parameters = "F"},
        // A colon not followed by a name stays.
        {.sql = "select a : b, :", .text = "select a : b, :", .parameters = ""},
        {.sql = "", .text = "", .parameters = ""},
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
        {.sql = R"(select E'it\'s :x', :y)",
         .text = R"(select E'it\'s :x', $1)",
         .parameters = "Y",
         .error = nullptr},
        {.sql = R"(select e'a\\', :y)", .text = R"(select e'a\\', $1)", .parameters = "Y", .error = nullptr},
        {.sql = R"(select E'\\\' :x' || E'it''s :x', :y)",
         .text = R"(select E'\\\' :x' || E'it''s :x', $1)",
         .parameters = "Y",
         .error = nullptr},
        // ...but a standard string ends at its quote, whatever comes before it.
        {.sql = R"(select 'C:\', :y)", .text = R"(select 'C:\', $1)", .parameters = "Y", .error = nullptr},
        {.sql = R"(select nome'\', :y)",
         .text = R"(select nome'\', $1)",
         .parameters = "Y",
         .error = nullptr},
        // Dollar quotes, plain and tagged; another tag inside does not close them.
        {.sql = "DO $$ BEGIN PERFORM :x; END $$",
         .text = "DO $$ BEGIN PERFORM :x; END $$",
         .parameters = "",
         .error = nullptr},
        {.sql = "select $body$ it's :x $$ $b$ $body$, :y",
         .text = "select $body$ it's :x $$ $b$ $body$, $1",
         .parameters = "Y",
         .error = nullptr},
        {.sql = "select $a$\n:x\n$a$||$b$:y$b$, :z",
         .text = "select $a$\n:x\n$a$||$b$:y$b$, $1",
         .parameters = "Z",
         .error = nullptr},
        // Block comments nest.
        {.sql = "select /* a /* b */ :x */ :y",
         .text = "select /* a /* b */ :x */ $1",
         .parameters = "Y",
         .error = nullptr},
        {.sql = "select /*A(R) /*PRG# 1*/ and x = ::x A(R)*/ 1 where y = :y",
         .text = "select /*A(R) /*PRG# 1*/ and x = ::x A(R)*/ 1 where y = $1",
         .parameters = "Y",
         .error = nullptr},
        {.sql = "select 1 -- :x /*\n, :y",
         .text = "select 1 -- :x /*\n, $1",
         .parameters = "Y",
         .error = nullptr},
        // A doubled colon is one literal colon, also right after a name or a parameter.
        {.sql = "where x::int = :y", .text = "where x:int = $1", .parameters = "Y", .error = nullptr},
        {.sql = "where :a::int = 1", .text = "where $1:int = 1", .parameters = "A", .error = nullptr},
        // Inside brackets a colon after an operand, or before a number, is a slice bound; one that
        // starts a term before a name is a parameter.
        {.sql = "select a[1:2], b[lo:hi], c[:2], d[1:], e[b[1]:2]",
         .text = "select a[1:2], b[lo:hi], c[:2], d[1:], e[b[1]:2]",
         .parameters = "",
         .error = nullptr},
        {.sql = "select a[:i], b[:lo : :hi], c[(:j):(:k)]",
         .text = "select a[$1], b[$2 : $3], c[($4):($5)]",
         .parameters = "I,LO,HI,J,K",
         .error = nullptr},
        {.sql = "select a[1::2], ARRAY[:a,:b]",
         .text = "select a[1:2], ARRAY[$1,$2]",
         .parameters = "A,B",
         .error = nullptr},
        {.sql = "select a[1:2], :3", .text = "select a[1:2], $1", .parameters = "3", .error = nullptr},
        {.sql = "select '[', \"[\", :1",
         .text = "select '[', \"[\", $1",
         .parameters = "1",
         .error = nullptr},
        // A dollar inside a name is part of it.
        {.sql = "select a$1, v_$2x, :p$1",
         .text = "select a$1, v_$2x, $1",
         .parameters = "P$1",
         .error = nullptr},
        // A positional parameter written in the text would collide with the numbered ones produced here.
        {.sql = "select $1", .text = nullptr, .parameters = nullptr, .error = "positional parameter $1"},
        {.sql = "select :a, $12 from t",
         .text = nullptr,
         .parameters = nullptr,
         .error = "positional parameter $12"},
        {.sql = "select '$1', \"$1\", /* $1 */ $$ $1 $$ -- $1\n",
         .text = "select '$1', \"$1\", /* $1 */ $$ $1 $$ -- $1\n",
         .parameters = "",
         .error = nullptr},
        // Unterminated forms are sent as they are, for the server to refuse.
        {.sql = "select $$ :x", .text = "select $$ :x", .parameters = "", .error = nullptr},
        {.sql = R"(select E'\' :x)", .text = R"(select E'\' :x)", .parameters = "", .error = nullptr},
        {.sql = "select /* /* */ :x", .text = "select /* /* */ :x", .parameters = "", .error = nullptr},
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
        {.text = "2026-12-15 08:30:00.999999",
         .expected = QDateTime(QDate(2026, 12, 15), QTime(8, 30, 0, 999))},
        {.text = "2026-12-15 23:59:59.9996",
         .expected = QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59, 999))},
        {.text = "2026-12-15 08:30:00.1236",
         .expected = QDateTime(QDate(2026, 12, 15), QTime(8, 30, 0, 123))},
        {.text = "2026-12-15 08:30:00", .expected = QDateTime(QDate(2026, 12, 15), QTime(8, 30))},
        {.text = "2026-12-15", .expected = QDateTime(QDate(2026, 12, 15), QTime(0, 0))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::db::parseServerDateTime(c.text), c.expected) << c.text;
}
