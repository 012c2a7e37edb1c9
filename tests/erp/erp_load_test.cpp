// erp/load builds the ERP stand-in in an empty database, loading it again changes nothing, and every
// table, column, sequence and routine the station's statements use is there afterwards.

#include "pg_test.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace station::test;

namespace {

// Runs erp/load against one database of the private cluster; returns its exit status.
int runLoader(const std::string& database, const std::string& arguments = "") {
    // The loader runs as a child process and takes its connection from the environment it
    // inherits, so the cluster's PG variables are copied into this process first. rfind with
    // position 0 matches at the start of the name alone, so a variable that merely contains PG is
    // left out.
    for (const auto& [name, value] : PrivateCluster::instance().environment())
        if (name.rfind("PG", 0) == 0)
            setenv(name.c_str(), value.c_str(), 1);
    // Set after the loop, so that it wins over a PGDATABASE the cluster's environment may carry.
    // These variables stay set in the test process after the call, and the next call overwrites
    // the database name.
    setenv("PGDATABASE", database.c_str(), 1);
    // The quotes keep a source path with spaces in one piece. The arguments stay outside them, so
    // a caller can pass several words or a redirection of its own, such as "--demo 2>/dev/null".
    const std::string command = "'" + sourceDir() + "/erp/load' " + arguments + " >/dev/null";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not an exit code, so an exit with 3 has to be unpacked to 3.
    // Anything but a normal exit becomes -1, which a caller comparing with 0 takes for a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Everything that describes the ERP's structure, as one sorted text: columns with types, nullability
// and defaults; constraints; indexes; views; routines with their bodies; triggers; sequences; grants.
std::string structureOf(PgConnection& db) {
    // Every branch yields one text line per object and the lines are sorted before they are
    // joined, so the order in which the catalogs return rows does not matter and two structures
    // can be compared as plain strings. A routine's body goes in as an md5, so an edited body
    // shows as another digest. With no lines at all string_agg gives NULL, which becomes the empty
    // text.
    return db
        .scalar(R"SQL(
        WITH erp AS (SELECT oid, nspname FROM pg_namespace WHERE nspname LIKE 'orvex%' OR nspname = 'public')
        SELECT string_agg(line, E'\n' ORDER BY line) FROM (
          SELECT format('column %s.%s.%s %s null=%s default=%s', c.table_schema, c.table_name, c.column_name,
                        c.data_type, c.is_nullable, c.column_default) AS line
            FROM information_schema.columns c JOIN erp ON erp.nspname = c.table_schema
          UNION ALL
          SELECT format('constraint %s.%s %s', erp.nspname, k.conname, pg_get_constraintdef(k.oid))
            FROM pg_constraint k JOIN erp ON erp.oid = k.connamespace
          UNION ALL
          SELECT format('index %s', pg_get_indexdef(i.indexrelid))
            FROM pg_index i JOIN pg_class t ON t.oid = i.indrelid JOIN erp ON erp.oid = t.relnamespace
          UNION ALL
          SELECT format('view %s.%s %s', erp.nspname, v.relname, pg_get_viewdef(v.oid))
            FROM pg_class v JOIN erp ON erp.oid = v.relnamespace WHERE v.relkind = 'v'
          UNION ALL
          SELECT format('routine %s %s', p.oid::regprocedure, md5(p.prosrc))
            FROM pg_proc p JOIN erp ON erp.oid = p.pronamespace
          UNION ALL
          SELECT format('trigger %s', pg_get_triggerdef(g.oid))
            FROM pg_trigger g JOIN pg_class t ON t.oid = g.tgrelid JOIN erp ON erp.oid = t.relnamespace
           WHERE NOT g.tgisinternal
          UNION ALL
          SELECT format('sequence %s.%s', s.schemaname, s.sequencename) FROM pg_sequences s
          UNION ALL
          SELECT format('grant %s.%s %s %s', g.table_schema, g.table_name, g.grantee, g.privilege_type)
            FROM information_schema.role_table_grants g JOIN erp ON erp.nspname = g.table_schema
        ) s)SQL")
        .value_or("");
}

// Row count of every ERP table and the position of every sequence.
std::string contentOf(PgConnection& db) {
    // The table names are known only at run time, so query_to_xml runs a count built for each
    // table inside the one statement and xpath takes the number out of its XML. A sequence that
    // was never drawn from has a NULL last_value, so its first draw changes the line too.
    return db
        .scalar(R"SQL(
        SELECT string_agg(line, E'\n' ORDER BY line) FROM (
          SELECT format('%s.%s %s', table_schema, table_name,
                        (xpath('/row/n/text()', query_to_xml(format('SELECT count(*) AS n FROM %I.%I',
                                                                     table_schema, table_name),
                                                              false, true, '')))[1]::text) AS line
            FROM information_schema.tables
           WHERE table_schema LIKE 'orvex%' AND table_type = 'BASE TABLE'
          UNION ALL
          SELECT format('%s.%s at %s', schemaname, sequencename, last_value) FROM pg_sequences
        ) s)SQL")
        .value_or("");
}

// Runs the loader four times over one database, twice for the schema and twice with --demo, and
// compares each later state with the first of its kind.
TEST(ErpLoad, LoadingTwiceGivesTheSameDatabase) {
    ScratchDatabase database(ScratchDatabase::Content::Empty);

    // An assertion that ends the test, because the checks below would only repeat the failure of a
    // load that did not work.
    ASSERT_EQ(runLoader(database.name()), 0) << "schema into an empty database";
    PgConnection db = database.connectAsAdmin();
    const std::string schemaOnce = structureOf(db);
    // Two empty texts would also be equal, so a column known to belong there proves that the
    // description has content before it serves as the reference.
    EXPECT_NE(schemaOnce.find("column orvex_pcp.lote_entrada.numero_caixa"), std::string::npos);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM orvex_pcp.lote_entrada").value(), "0");

    ASSERT_EQ(runLoader(database.name()), 0) << "schema into a loaded database";
    EXPECT_EQ(structureOf(db), schemaOnce);

    ASSERT_EQ(runLoader(database.name(), "--demo"), 0) << "demonstration plant";
    const std::string contentOnce = contentOf(db);
    // Rows must have arrived, or the comparison of contents below would hold for a plant that was
    // not loaded at all.
    EXPECT_NE(db.scalar("SELECT count(*) FROM orvex_pcp.linha_producao").value(), "0");

    ASSERT_EQ(runLoader(database.name(), "--demo"), 0) << "demonstration plant again";
    // The demonstration adds rows, not structure, so the reference is still the text taken after
    // the very first load.
    EXPECT_EQ(structureOf(db), schemaOnce);
    EXPECT_EQ(contentOf(db), contentOnce);
}

TEST(ErpLoad, AFailingLoadLeavesNothingHalfWritten) {
    ScratchDatabase database(ScratchDatabase::Content::Empty);
    // A users file with a role name the server reserves for itself makes the last step fail.
    const std::string badUsers = testing::TempDir() + "/bad-users.tsv";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the loader reads it.
    std::ofstream(badUsers) << "pg_reserved_name\tpassword\n";
    setenv("STATION_DEMO_USERS", badUsers.c_str(), 1);
    const int status = runLoader(database.name(), "--demo 2>/dev/null");
    // Removed before the first check, so that no later loader run in this process picks up the bad
    // file.
    unsetenv("STATION_DEMO_USERS");
    EXPECT_NE(status, 0);
    PgConnection db = database.connectAsAdmin();
    // The schemas are made before the step that fails, so finding none of them shows that the
    // earlier steps were undone as well.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'orvex%'").value(), "0");
}

// tests/erp/expected_objects.tsv lists what the station's statements use: "table" rows with schema.table
// and column, "sequence" rows and "routine" rows with schema.name.
TEST(ErpLoad, EveryObjectTheStationUsesExists) {
    ScratchDatabase database;
    PgConnection db = database.connectAsAdmin();
    std::ifstream file(sourceDir() + "/tests/erp/expected_objects.tsv");
    ASSERT_TRUE(file) << "expected_objects.tsv missing";
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string kind, object, column;
        // A field missing from the row leaves its string empty. That is how a "table" row without
        // a column comes to ask for the table alone.
        std::getline(fields, kind, '\t');
        std::getline(fields, object, '\t');
        std::getline(fields, column, '\t');
        // Splits at the first dot: in "orvex_pcp.pallet" it is at 9, giving "orvex_pcp" and
        // "pallet". Without a dot, npos + 1 wraps to 0 and both parts are the whole text.
        const auto dot = object.find('.');
        const std::string schema = object.substr(0, dot), name = object.substr(dot + 1);
        std::string sql;
        if (kind == "table" && column.empty())
            sql =
                "SELECT count(*) FROM information_schema.tables WHERE table_schema = $1 AND table_name = $2";
        else if (kind == "table")
            sql =
                "SELECT count(*) FROM information_schema.columns WHERE table_schema = $1 AND table_name = $2 "
                "AND column_name = $3";
        else if (kind == "sequence")
            sql = "SELECT count(*) FROM pg_sequences WHERE schemaname = $1 AND sequencename = $2";
        else if (kind == "routine")
            sql = "SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                  "WHERE n.nspname = $1 AND p.proname = $2";
        else
            FAIL() << "unknown kind in expected_objects.tsv: " << line;
        // The server wants as many parameters as the statement has placeholders, so the column is
        // added only for the statement that has a $3.
        std::vector<Param> params{schema, name};
        if (kind == "table" && !column.empty())
            params.push_back(column);
        // Compared with "0" and not with "1", because an overloaded routine is counted once for
        // each of its signatures.
        EXPECT_NE(db.scalar(sql, params).value(), "0") << kind << " " << object << " " << column;
        ++checked;
    }
    // An empty or cut-off list would otherwise pass without having checked anything.
    EXPECT_GT(checked, 600);
}

} // namespace
