// Logging in to the ERP: the demonstration users authenticate with their passwords, are refused with any
// other, work with the rights of the station's group role, and see only their own session's rows in the
// session-private tables.

#include "pg_test.h"

#include <gtest/gtest.h>

using namespace station::test;

namespace {

TEST(ErpAccess, DemonstrationUsersLogInWithTheirPasswordOnly) {
    ScratchDatabase database;
    const auto& cluster = PrivateCluster::instance();
    const auto users = demoUsers();
    ASSERT_GE(users.size(), 3u);

    for (const auto& user : users) {
        for (bool overTcp : {false, true}) {
            SCOPED_TRACE(user.name + (overTcp ? " over TCP" : " over the socket"));
            PgConnection connection(cluster.userConnInfo(database.name(), user.name, user.password, overTcp));
            EXPECT_EQ(connection.scalar("SELECT user").value(), user.name);
            EXPECT_EQ(connection.scalar("SELECT pg_has_role(user, 'orvex_user', 'MEMBER')").value(), "t");
            // all_users shows the account the way the ERP's dictionary does.
            EXPECT_EQ(
                connection.scalar("SELECT count(*) FROM all_users WHERE username = $1", {user.name}).value(),
                "1");

            const struct {
                std::string password;
                const char* why;
            } refused[] = {
                {user.password + "x", "a longer password"},
                {user.password.substr(0, user.password.size() - 1), "a shorter password"},
                {"", "no password"},
                {demoUsers().back().name == user.name ? users.front().password : users.back().password,
                 "another user's password"},
            };
            for (const auto& r : refused) {
                try {
                    PgConnection wrong(cluster.userConnInfo(database.name(), user.name, r.password, overTcp));
                    ADD_FAILURE() << "logged in with " << r.why;
                } catch (const PgError& e) {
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
    connection.exec("SELECT count(*) FROM orvex_pcp.linha_producao");
    connection.exec("SELECT count(*) FROM orvex_pcp.lote_entrada");
    connection.exec("SELECT * FROM dual");
    try {
        connection.exec("CREATE ROLE intruder LOGIN");
        ADD_FAILURE() << "a station user created a role";
    } catch (const PgError& e) {
        EXPECT_EQ(e.sqlstate(), "42501");
    }
    try {
        connection.exec("DROP TABLE orvex_pcp.lote_entrada");
        ADD_FAILURE() << "a station user dropped a table";
    } catch (const PgError& e) {
        EXPECT_EQ(e.sqlstate(), "42501");
    }
}

TEST(ErpAccess, SessionPrivateTablesShowOnlyTheSessionsOwnRows) {
    ScratchDatabase database;
    const auto user = demoUsers().front();
    PgConnection first = database.connectAs(user.name, user.password);
    PgConnection second = database.connectAs(user.name, user.password);

    for (auto* connection : {&first, &second}) {
        const std::string mine = connection == &first ? "1" : "2";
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
    EXPECT_EQ(third.scalar("SELECT count(*) FROM orvex.clausula_in").value(), "0");
}

} // namespace
