// Logging in to the ERP: the demonstration users authenticate with their passwords, are refused with any
// other, work with the rights of the station's group role, and see only their own session's rows in the
// session-private tables, which outlive their session only until another one writes.

#include "pg_test.h"

#include <gtest/gtest.h>

using namespace station::test;

namespace {

// Both transports are tried because PostgreSQL configures authentication separately for socket and
// TCP connections, so a password could be enforced on one and not on the other.
TEST(ErpAccess, DemonstrationUsersLogInWithTheirPasswordOnly) {
    ScratchDatabase database;
    const auto& cluster = PrivateCluster::instance();
    const auto users = demoUsers();
    // With an empty list the loops below would pass without checking anything, and front() and
    // back() need at least one user.
    ASSERT_GE(users.size(), 3u);

    for (const auto& user : users) {
        for (bool overTcp : {false, true}) {
            SCOPED_TRACE(user.name + (overTcp ? " over TCP" : " over the socket"));
            PgConnection connection(cluster.userConnInfo(database.name(), user.name, user.password, overTcp));
            EXPECT_EQ(connection.scalar("SELECT user").value(), user.name);
            // PostgreSQL returns a boolean as the text "t" or "f". MEMBER accepts direct and
            // inherited membership alike.
            EXPECT_EQ(connection.scalar("SELECT pg_has_role(user, 'orvex_user', 'MEMBER')").value(), "t");
            // all_users shows the account the way the ERP's dictionary does.
            EXPECT_EQ(
                connection.scalar("SELECT count(*) FROM all_users WHERE username = $1", {user.name}).value(),
                "1");

            // The wrong passwords are near misses made from the user's own, plus one that is valid
            // for somebody else. The last user gets the first one's password and the others get
            // the last one's, so with three users the pairs are 1 with 3, 2 with 3 and 3 with 1.
            // This relies on those passwords being different.
            const struct {
                std::string password;
                const char* why;
            } refused[] = {
                {.password = user.password + "x", .why = "a longer password"},
                {.password = user.password.substr(0, user.password.size() - 1), .why = "a shorter password"},
                {.password = "", .why = "no password"},
                {.password =
                     demoUsers().back().name == user.name ? users.front().password : users.back().password,
                 .why = "another user's password"},
            };
            for (const auto& r : refused) {
                try {
                    // The constructor itself logs in and throws on refusal, so the next line is
                    // reached only when a wrong password was accepted.
                    PgConnection wrong(cluster.userConnInfo(database.name(), user.name, r.password, overTcp));
                    ADD_FAILURE() << "logged in with " << r.why;
                } catch (const PgError& e) {
                    // The message must speak of the password, so that an unreachable server or a
                    // missing database does not pass for a refused login.
                    EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
                }
            }
        }
    }
    EXPECT_THROW(PgConnection(cluster.userConnInfo(database.name(), "nobody_here", "x")), PgError);
}

TEST(ErpAccess, StationUsersReachTheErpButNotTheCluster) {
    ScratchDatabase database;
    const auto user = demoUsers().front();
    PgConnection connection = database.connectAs(user.name, user.password);
    // These statements need no expectation: exec throws PgError when the server refuses one, which
    // would fail the test. The row counts themselves do not matter.
    connection.exec("SELECT count(*) FROM orvex_pcp.linha_producao");
    connection.exec("SELECT count(*) FROM orvex_pcp.lote_entrada");
    connection.exec("SELECT * FROM dual");
    try {
        connection.exec("CREATE ROLE intruder LOGIN");
        ADD_FAILURE() << "a station user created a role";
    } catch (const PgError& e) {
        // 42501 is PostgreSQL's insufficient_privilege. Checking the code, not just that something
        // was thrown, keeps a syntax error or a missing table from passing as a refusal.
        EXPECT_EQ(e.sqlstate(), "42501");
    }
    try {
        connection.exec("DROP TABLE orvex_pcp.lote_entrada");
        ADD_FAILURE() << "a station user dropped a table";
    } catch (const PgError& e) {
        EXPECT_EQ(e.sqlstate(), "42501");
    }
}

// Both connections log in as the same user, so the rows can be told apart by session but not by
// login.
TEST(ErpAccess, SessionPrivateTablesShowOnlyTheSessionsOwnRows) {
    ScratchDatabase database;
    const auto user = demoUsers().front();
    PgConnection first = database.connectAs(user.name, user.password);
    PgConnection second = database.connectAs(user.name, user.password);

    for (auto* connection : {&first, &second}) {
        const std::string mine = connection == &first ? "1" : "2";
        // Both sessions write under the same chave, 9, and differ in the value alone. If the rows
        // were shared, the aggregate below would read "1,2" instead of "1".
        connection->exec("INSERT INTO orvex.clausula_in (chave, numero) VALUES (9, $1)", {mine});
        connection->exec(
            "INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', $1, 1)",
            {mine});
    }
    EXPECT_EQ(
        first.scalar("SELECT string_agg(numero::text, ',') FROM orvex.clausula_in WHERE chave = 9").value(),
        "1");
    EXPECT_EQ(second
                  .scalar("SELECT string_agg(c_value, ',') FROM orvex.orvex_session WHERE name LIKE "
                          "'*BDE*%'")
                  .value(),
              "2");

    // Clearing a list clears the session's own list only.
    EXPECT_EQ(first.exec("DELETE FROM orvex.clausula_in WHERE chave = 9").affected(), 1);
    EXPECT_EQ(second.scalar("SELECT count(*) FROM orvex.clausula_in WHERE chave = 9").value(), "1");
    EXPECT_EQ(first.exec("DELETE FROM orvex.orvex_session WHERE name LIKE '*BDE*%'").affected(), 1);
    EXPECT_EQ(second.scalar("SELECT count(*) FROM orvex.orvex_session").value(), "1");

    // A new session starts with empty lists, whatever an earlier one left.
    PgConnection third = database.connectAs(user.name, user.password);
    // The second session is still open and still holds its row for chave 9, so a count of 0
    // without any filter means that row is hidden, not gone.
    EXPECT_EQ(third.scalar("SELECT count(*) FROM orvex.clausula_in").value(), "0");
}

TEST(ErpAccess, ASessionCannotReachAnotherSessionsPrivateRows) {
    ScratchDatabase database;
    const auto user = demoUser("operador");
    PgConnection mine = database.connectAs(user.name, user.password);
    PgConnection other = database.connectAs(user.name, user.password);
    other.exec("INSERT INTO orvex.clausula_in (chave, caracter) VALUES (0, 'D')");
    // The list is read through its owner's connection, so "D" proves that the row is still there
    // and that nothing was added; a foreign row would give "D,X".
    const auto otherList = [&] {
        return other.scalar("SELECT string_agg(caracter, ',' ORDER BY caracter) FROM orvex.clausula_in WHERE chave = 0");
    };

    // The tables ending in _dados hold the rows of all sessions together with their key in sessao.
    // A station user must be refused there, and must not be able to choose the key when writing
    // through the list either.
    const struct {
        const char* what;
        const char* sql;
    } refused[] = {
        {.what = "reading the storage", .sql = "SELECT caracter FROM orvex.clausula_in_dados"},
        {.what = "writing another session's key into the storage",
         .sql = "INSERT INTO orvex.clausula_in_dados (chave, caracter, sessao) "
                "SELECT 0, 'X', sessao FROM orvex.clausula_in_dados"},
        {.what = "naming a session key through the list",
         .sql = "INSERT INTO orvex.clausula_in (chave, caracter, sessao) VALUES (0, 'X', '1@1')"},
        {.what = "the host parameters' storage", .sql = "SELECT * FROM orvex.orvex_session_dados"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_THROW(mine.exec(r.sql), PgError);
        EXPECT_EQ(otherList(), "D");
    }

    // A condition of the caller's that fails on another session's row (a cast of 'D') never sees it.
    EXPECT_EQ(mine.scalar("SELECT count(*) FROM orvex.clausula_in WHERE CAST(caracter AS integer) = 1"), "0");
    // Both sessions use list 0, so this insert would show up as "D,X" in the other one if the key
    // were not applied to it.
    mine.exec("INSERT INTO orvex.clausula_in (chave, caracter) VALUES (0, 'X')");
    EXPECT_EQ(otherList(), "D") << "a session writes its own list 0 only";
}

// Rows are found again by the session key, so its text must stay the same for the whole session. A
// key built from a time printed under the current settings would change with them, and the session
// would lose sight of its own rows.
TEST(ErpAccess, TimeZoneAndDateStyleDoNotHideTheSessionsOwnRows) {
    ScratchDatabase database;
    const auto user = demoUser("operador");
    PgConnection session = database.connectAs(user.name, user.password);
    session.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '3', 1)");
    session.exec("INSERT INTO orvex.clausula_in (chave, numero) VALUES (9, 1001)");
    const std::string key = *session.scalar("SELECT orvex.id_sessao()");
    // The settings add up, since SET lasts for the session: the last pass runs with the Sao Paulo
    // zone and still with the SQL, MDY date style.
    for (const char* setting : {"SET timezone = 'Pacific/Kiritimati'", "SET DateStyle = 'SQL, MDY'",
                                "SET timezone = 'America/Sao_Paulo'"}) {
        SCOPED_TRACE(setting);
        session.exec(setting);
        EXPECT_EQ(session.scalar("SELECT orvex.id_sessao()"), key);
        EXPECT_EQ(session.scalar("SELECT c_value FROM orvex.orvex_session WHERE name = '*BDE*LANGUAGE'"), "3");
        EXPECT_EQ(session.scalar("SELECT count(*) FROM orvex.clausula_in WHERE chave = 9"), "1");
    }
}

TEST(ErpAccess, RowsOfEndedSessionsGoWhenAnotherSessionWrites) {
    ScratchDatabase database;
    const auto user = demoUser("operador");
    // The admin connection does the counting because station users are refused on the storage
    // tables.
    PgConnection admin = database.connectAsAdmin();
    PgConnection running = database.connectAs(user.name, user.password);
    // This write comes before the other session leaves any rows, so it cannot be the one that
    // purges them.
    running.exec("INSERT INTO orvex.clausula_in (chave, numero) VALUES (1, 1)");
    const std::string runningKey = *running.scalar("SELECT orvex.id_sessao()");

    std::string endedKey;
    {
        PgConnection ended = database.connectAs(user.name, user.password);
        // The three statements leave one row in each of the three tables that rowsOf counts.
        ended.exec("INSERT INTO orvex.clausula_in (chave, numero) VALUES (1, 2)");
        ended.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '1', 1)");
        ended.exec("SELECT orvex_fis_pkg_inconsistencia_contabil.registra_inconsistencia(1, 'K', 'E', 'D', 'erro')");
        endedKey = *ended.scalar("SELECT orvex.id_sessao()");
        // The part of the key before the '@' is the server process id, so a key like "1@1" gives
        // "1".
        const std::string pid = endedKey.substr(0, endedKey.find('@'));
        // The second argument makes the server wait up to 60000 ms for the process to be gone.
        // Merely closing the connection would not wait, and the purge could then still find the
        // session running and keep its rows. The check is an ASSERT because the rest means nothing
        // if the session lives on.
        ASSERT_EQ(admin.scalar("SELECT pg_terminate_backend($1::integer, 60000)", {pid}), "t");
    }
    const char* rowsOf =
        "SELECT (SELECT count(*) FROM orvex.clausula_in_dados WHERE sessao = $1) + "
        "(SELECT count(*) FROM orvex.orvex_session_dados WHERE sessao = $1) + "
        "(SELECT count(*) FROM orvex_fis.inconsistencia_contabil_pendente WHERE id_sessao = $1)";
    // One row in each table makes 1 + 1 + 1 = 3, so ending a session does not remove its rows by
    // itself.
    EXPECT_EQ(admin.scalar(rowsOf, {endedKey}), "3") << "nothing purges before a session writes";

    PgConnection next = database.connectAs(user.name, user.password);
    // A single write to clausula_in is enough to clear the ended session's rows from all three
    // tables, not just the one written to.
    next.exec("INSERT INTO orvex.clausula_in (chave, numero) VALUES (1, 3)");
    EXPECT_EQ(admin.scalar(rowsOf, {endedKey}), "0");
    EXPECT_EQ(admin.scalar(rowsOf, {runningKey}), "1") << "a running session keeps its rows";
    // The running session also reads its own value, 1, and not the 3 just written under the same
    // chave.
    EXPECT_EQ(running.scalar("SELECT numero FROM orvex.clausula_in WHERE chave = 1"), "1");
}

} // namespace
