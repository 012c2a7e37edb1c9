// The data layer against a real server: typed parameters by name, nulls, literal colons, errors with
// their SQLSTATE, sessions lent from outside, database objects found by name, and second sessions.

#include "pg_test.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "server_notices.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

using namespace platform::db;
using station::test::demoUsers;
using station::test::ScratchDatabase;

namespace {

// Gives each test a fresh scratch database and one open session on it. Members are destroyed in
// reverse order, so `database` goes before the `scratch` it is connected to; keep `scratch`
// declared first.
class DbTest : public testing::Test {
protected:
    // Logs in as the first demo user, not as the administrator. Tests that need administrator
    // rights take a separate session from `scratch.connectAsAdmin()`.
    void SetUp() override {
        const auto user = demoUsers().front();
        database.open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
    }

    ScratchDatabase scratch;
    // Queries reach this object through its name, not a reference. The name is in mixed case so
    // that tests can look it up as "data_base" or "DATA_BASE".
    Database database{QStringLiteral("Data_Base")};
};

// A temporary table is visible only to the session that created it. The read at the end therefore
// also shows that "data_base", "DATA_BASE" and a query built with no name share one session.
TEST_F(DbTest, ParametersOfEveryTypeAndNullsRoundTrip) {
    Query create(QStringLiteral("data_base"));
    create.add("CREATE TEMP TABLE valores (i bigint, n numeric, f double precision, x integer, s text,");
    create.add("  c varchar(1), d timestamp)");
    create.exec();

    const QDateTime when(QDate(2026, 12, 15), QTime(8, 30, 15, 250));
    // The values sit at the edges of their types. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold: a trip through one would return ...992. The second row has an empty text, which
    // must stay distinct from the null in the third.
    const struct {
        QVariant i, n, f, x, s, c, d;
    } rows[] = {
        {.i = qlonglong(9007199254740993LL),
         .n = 1234.5678,
         .f = 0.1,
         .x = 42,
         .s = QString::fromUtf8("Saída da Produção"),
         .c = "S",
         .d = when},
        {.i = -1,
         .n = -0.001,
         .f = 1e-9,
         .x = 0,
         .s = QString(""),
         .c = "N",
         .d = QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {.i = QVariant(),
         .n = QVariant(),
         .f = QVariant(),
         .x = QVariant(),
         .s = QVariant(),
         .c = QVariant(),
         .d = QVariant()},
    };
    Query insert(QStringLiteral("DATA_BASE"));
    insert.add("INSERT INTO valores (i, n, f, x, s, c, d)");
    insert.add("VALUES (:i, :n, :f, :x, :s, :c, :d)");
    // One statement is run three times, so each setParam replaces the value of the previous round,
    // including a value with null in the last one.
    for (const auto& r : rows) {
        insert.setParam("i", r.i);
        // A parameter is found with or without its leading colon and in either case: ":N" fills
        // the `:n` of the statement.
        insert.setParam(":N", r.n);
        insert.setParam("f", r.f);
        insert.setParam("x", r.x);
        insert.setParam("s", r.s);
        insert.setParam("c", r.c);
        insert.setParam("d", r.d);
        insert.exec();
        EXPECT_EQ(insert.rowsAffected(), 1);
    }

    Query read;
    // The rows come back as -1, 9007199254740993, null, which is not the order they were inserted
    // in. The cursor moves below depend on this.
    read.add("SELECT * FROM valores ORDER BY i NULLS LAST");
    read.open();
    ASSERT_EQ(read.rowCount(), 3);
    read.next(); // -1 first, then the big one
    EXPECT_EQ(read.field("I").asInteger(), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(read.field("n").asFloat(), 1234.5678);
    EXPECT_DOUBLE_EQ(read.field("f").asFloat(), 0.1);
    EXPECT_EQ(read.field("x").asInteger(), 42);
    EXPECT_EQ(read.field("s").asString(), QString::fromUtf8("Saída da Produção"));
    EXPECT_EQ(read.field("d").asDateTime(), when);
    // Back to the -1 row, whose text was sent as "" and must come back empty but not null.
    read.first();
    EXPECT_EQ(read.field("s").asString(), "");
    EXPECT_FALSE(read.field("s").isNull());
    EXPECT_EQ(read.field("d").asDateTime().date(), QDate(1899, 12, 30));
    // Positions count from zero, so 2 is the third row, the one made only of nulls.
    read.seek(2);
    for (const char* column : {"i", "n", "f", "x", "s", "c", "d"})
        EXPECT_TRUE(read.field(column).isNull()) << column;
    // A null still converts: asInteger gives 0, so only isNull tells it apart from a stored zero.
    EXPECT_EQ(read.field("x").asInteger(), 0);
    // Stepping past the last row sets eof and leaves no current row, and reading a field then
    // throws instead of returning the last values.
    read.next();
    EXPECT_TRUE(read.eof());
    EXPECT_THROW(read.field("i"), DbError);
}

// A weight is sent as the shortest text that reads back as the same number, so a numeric column keeps
// what was weighed (16.1, not 16.100000000000001) and both kinds of column give the same double back.
TEST_F(DbTest, NumbersAreStoredAsTheirShortestTextAndReadBackUnchanged) {
    Query create;
    create.add("CREATE TEMP TABLE pesos (caso integer, n numeric, f double precision)");
    create.exec();

    // `stored` is what the numeric column prints, which never uses an exponent: 1e20 becomes a 1
    // with twenty zeros. `read` is the double expected back.
    const struct {
        QVariant sent;
        const char* stored; // the numeric column's text
        double read;
    } cases[] = {
        {.sent = 16.1, .stored = "16.1", .read = 16.1},
        {.sent = 0.68, .stored = "0.68", .read = 0.68},
        {.sent = 20.345, .stored = "20.345", .read = 20.345},
        {.sent = -0.25, .stored = "-0.25", .read = -0.25},
        {.sent = 0.0, .stored = "0", .read = 0.0},
        {.sent = 1e-9, .stored = "0.000000001", .read = 1e-9},
        {.sent = 1e20, .stored = "100000000000000000000", .read = 1e20},
        {.sent = 0.1 + 0.2,
         .stored = "0.30000000000000004",
         .read = 0.1 + 0.2}, // a different double from 0.3, kept as one
        {.sent = QVariant(0.1f),
         .stored = "0.1",
         .read = 0.1}, // a float is sent as the text it was written with
    };
    Query insert;
    insert.add("INSERT INTO pesos (caso, n, f) VALUES (:caso, :n, :f)");
    // The index is stored as `caso` so that the read, ordered by it, walks the rows in step with
    // `cases`.
    for (int caso = 0; caso < int(std::size(cases)); ++caso) {
        insert.setParam("caso", caso);
        insert.setParam("n", cases[caso].sent);
        insert.setParam("f", cases[caso].sent);
        insert.exec();
    }

    Query read;
    read.add("SELECT caso, CAST(n AS text) AS texto, n, f FROM pesos ORDER BY caso");
    read.open();
    ASSERT_EQ(read.rowCount(), int(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(read.field("texto").asString().toStdString(), c.stored);
        // Exact equality is meant here, not EXPECT_DOUBLE_EQ: the shortest text that identifies a
        // double must parse back to that very double, so a difference in the last bit is a
        // failure.
        EXPECT_EQ(read.field("n").asFloat(), c.read);
        // The 0.1f case is left out of this comparison and is checked through the numeric column
        // alone.
        if (c.sent.typeId() == QMetaType::Double) {
            EXPECT_EQ(read.field("f").asFloat(), c.read);
        }
        read.next();
    }
}

// PostgreSQL has no `numeric = text` operator, so a parameter declared as text would make this
// statement fail. Sent without a type, :um is resolved as numeric and :ontem as timestamp from the
// other side of each comparison.
TEST_F(DbTest, TextGoesUntypedSoTheServerReadsItAsTheColumnsType) {
    // Keys bound as text still compare with numeric columns, as the ERP's statements expect.
    Query q;
    q.add("SELECT count(*) AS n FROM dual WHERE CAST(1 AS numeric) = :um AND localtimestamp > :ontem");
    q.setParam("um", QString("1"));
    q.setParam("ontem", QString("2000-01-01 00:00:00"));
    q.open();
    EXPECT_EQ(q.field("n").asInteger(), 1);
}

TEST_F(DbTest, ColumnKindsFollowTheColumnsTypes) {
    Query q;
    q.add("SELECT CAST(1 AS smallint) AS a, 2 AS b, CAST(3 AS bigint) AS c, 1.5 AS d,");
    q.add("  CAST(1 AS double precision) AS e, CAST(1 AS real) AS f, current_date AS g,");
    q.add("  localtimestamp AS h, now() AS i, 'x' AS j, CAST('y' AS varchar(3)) AS k,");
    q.add("  CAST('z' AS char(2)) AS l, true AS m, localtime AS n, CAST('' AS bytea) AS o");
    q.open();
    // One entry per selected column, in order a to o. Date, timestamp and timestamp with time zone
    // all count as DateTime, but a time of day alone (n) is Other, like boolean and bytea.
    const ColumnKind expected[] = {ColumnKind::Integer,  ColumnKind::Integer,  ColumnKind::Integer,
                                   ColumnKind::Float,    ColumnKind::Float,    ColumnKind::Float,
                                   ColumnKind::DateTime, ColumnKind::DateTime, ColumnKind::DateTime,
                                   ColumnKind::String,   ColumnKind::String,   ColumnKind::String,
                                   ColumnKind::Other,    ColumnKind::Other,    ColumnKind::Other};
    // Must stop the test on a mismatch, because the loop below indexes `expected` by the result's
    // column count.
    ASSERT_EQ(q.result().columnCount(), static_cast<int>(std::size(expected)));
    for (int c = 0; c < q.result().columnCount(); ++c)
        EXPECT_EQ(q.result().columnKind(c), expected[c]) << q.result().columnName(c).toStdString();
}

TEST_F(DbTest, DoubledColonIsALiteralColon) {
    Query q;
    // Quoted text is left as it is, as the ERP's statements expect.
    q.add("SELECT 'HH24:MI' AS quoted, to_char(CAST('2026-01-01 07:05' AS timestamp), 'HH24:MI') AS hora,");
    // Outside quotes the doubled colon reaches the server as one, so this is the slice [2:3] of
    // {1,2,3}, which gives {2,3}.
    q.add("       CAST((ARRAY[1, 2, 3])[2::3] AS text) AS fatia,");
    q.add("       :p AS p FROM dual");
    // The value itself looks like a parameter. It must come back as ":p", which shows that values
    // are not searched for parameter names.
    q.setParam("p", QString(":p"));
    q.open();
    EXPECT_EQ(q.field("quoted").asString(), "HH24:MI");
    EXPECT_EQ(q.field("hora").asString(), "07:05");
    EXPECT_EQ(q.field("fatia").asString(), "{2,3}");
    EXPECT_EQ(q.field("p").asString(), ":p");
    // Only :p counts as a parameter; neither the MI inside the quotes nor the 3 after the doubled
    // colon does. Names are reported in upper case.
    EXPECT_EQ(q.paramNames(), QStringList{"P"});
}

// Whoever reopens a query (its owner, or a label job refreshing the screen) runs the owner's hook with
// the fresh rows; a copy does not run it, and a failed statement does not reach it.
TEST_F(DbTest, TheAfterOpenHookSeesEveryFreshResultOfItsOwnQueryOnly) {
    Query q;
    q.add("SELECT CAST(:n AS integer) + 1 AS n FROM dual");
    std::vector<long long> seen;
    // The hook reads a field of the query itself, so the new rows must already be in place, with
    // the first one current, when it runs.
    q.afterOpen = [&] { seen.push_back(q.field("n").asInteger()); };
    q.setParam("n", 1);
    q.open();
    q.setParam("n", 41);
    // Closing drops the rows but not the parameters: the 41 set just before is still used by the
    // next open, which gives 42.
    q.close();
    q.open();
    q.exec(); // executing is not opening
    EXPECT_EQ(seen, (std::vector<long long>{2, 42}));

    // The hook captures `q` and `seen` by reference, so if the copy had taken it along, opening
    // the copy would add a third entry.
    Query copy(q);
    copy.open();
    EXPECT_EQ(seen.size(), 2u);

    // The text "x" cannot be cast to integer, so the server refuses the statement and the hook
    // must not run on a failed open.
    q.setParam("n", QStringLiteral("x"));
    EXPECT_THROW(q.open(), DbError);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(DbTest, ErrorsCarryTheServersMessageAndSqlstate) {
    Query setup;
    setup.add("CREATE TEMP TABLE chaves (id bigint PRIMARY KEY, nome text NOT NULL)");
    setup.exec();
    // The first four errors come from the server. The last is about a parameter that was never
    // set, and its message gives the parameter's name in upper case.
    const struct {
        const char* sql;
        const char* sqlstate;
        const char* message;
    } cases[] = {
        {.sql = "INSERT INTO chaves VALUES (1, 'a'), (1, 'b')",
         .sqlstate = "23505",
         .message = "duplicate key value violates unique constraint"},
        {.sql = "INSERT INTO chaves VALUES (2, NULL)",
         .sqlstate = "23502",
         .message = "null value in column \"nome\""},
        {.sql = "SELEC 1", .sqlstate = "42601", .message = "syntax error"},
        {.sql = "SELECT * FROM orvex.nao_existe", .sqlstate = "42P01", .message = "does not exist"},
        {.sql = "SELECT 1 FROM dual WHERE 1 = :sem_valor",
         .sqlstate = "07002",
         .message = "parameter :SEM_VALOR has no value"},
    };
    for (const auto& c : cases) {
        Query q;
        q.add(c.sql);
        try {
            q.exec();
            // Reached only if the statement succeeds. Without it, a case that raised no error
            // would pass unnoticed.
            ADD_FAILURE() << c.sql;
        } catch (const DbError& e) {
            EXPECT_EQ(e.sqlstate(), c.sqlstate) << c.sql;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The session goes on after an error (each statement commits or fails on its own).
    Query after;
    after.add("SELECT count(*) AS n FROM chaves");
    after.open();
    // The first case inserts two rows in one statement, and the duplicate undoes both, so the
    // table is still empty.
    EXPECT_EQ(after.field("n").asInteger(), 0);
}

TEST_F(DbTest, ABrokenSessionReportsALostConnection) {
    Query pid;
    pid.add("SELECT pg_backend_pid() AS pid");
    pid.open();
    station::test::PgConnection admin = scratch.connectAsAdmin();
    // A session cannot be counted on to report its own end, so its server process is looked up
    // first and then terminated from the administrator's session.
    admin.exec("SELECT pg_terminate_backend($1)", {pid.field("pid").asString().toStdString()});
    Query q;
    q.add("SELECT 1 FROM dual");
    try {
        q.open();
        ADD_FAILURE() << "a terminated session answered";
    } catch (const DbError& e) {
        // Both codes are correct. 57P01 is the server's own farewell message, if the client gets
        // to read it; 08006 is reported when only the broken connection is noticed.
        EXPECT_TRUE(e.sqlstate() == "57P01" || e.sqlstate() == "08006") << e.sqlstate() << " " << e.what();
    }
    EXPECT_FALSE(database.connection()->isOk());
}

// What the process writes on its standard error while the object lives, read when it ends.
class StderrCapture {
public:
    StderrCapture() {
        // Flushes what was written earlier, so that it goes to the real standard error and not
        // into the capture.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        file_ = std::tmpfile();
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StderrCapture() {
        // A null `file_` means text() has already restored the standard error. Otherwise the
        // restoring is done here, so an early return from a test does not leave the output
        // redirected.
        if (file_)
            text();
    }
    // Restores the standard error and returns what was written meanwhile.
    std::string text() {
        // Flushes before the descriptor is switched back, or text still in the buffer would go to
        // the terminal instead of the file.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::string written;
        // The redirected descriptor shares its file position with `file_`, so after the writes
        // that position is at the end and reading has to start over.
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;)
            written += char(c);
        // Clearing the pointer keeps the destructor from restoring a second time. For the same
        // reason text() can be called only once per object.
        std::fclose(std::exchange(file_, nullptr));
        return written;
    }

private:
    // A duplicate of the original standard error. text() puts it back and closes it.
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

// The server's notices and warnings, on sessions the library opened, opened like another or was lent,
// go to the library's log category, which is off unless asked for: never to the terminal. A lent
// session gets its own notice handling back when the library lets it go.
TEST_F(DbTest, ServerNoticesGoToTheLogNeverToTheTerminal) {
    const auto user = demoUsers().front();
    PGconn* lent = PQconnectdb(station::test::PrivateCluster::instance()
                                   .userConnInfo(scratch.name(), user.name, user.password)
                                   .c_str());
    ASSERT_EQ(PQstatus(lent), CONNECTION_OK);
    // With a null function, PQsetNoticeReceiver changes nothing and returns the receiver in place.
    // The same call at the end of the test checks that this one was put back.
    const PQnoticeReceiver hostsReceiver = PQsetNoticeReceiver(lent, nullptr, nullptr);
    {
        // The inner scope ends `hosted` before the lent session's receiver is compared and the
        // session is finished.
        Database hosted(QStringLiteral("Emprestada"));
        hosted.bind(lent);
        // One session of each origin: opened by the object, opened like another, and lent by the
        // caller.
        const std::shared_ptr<Connection> sessions[] = {
            database.connection(), database.connection()->openLike(), hosted.connection()};
        const auto speak = [&] {
            for (const auto& session : sessions) {
                session->execute("DO $$ BEGIN RAISE NOTICE 'aviso de teste'; END $$");
                session->execute("COMMIT"); // outside a transaction: the server warns
            }
        };

        StderrCapture terminal;
        speak();
        // text() also restores the standard error, so failure messages from the rest of the test
        // are visible again.
        EXPECT_EQ(terminal.text(), "");

        station::test::ServerNotices log;
        speak();
        const QStringList seen = log.seen();
        // Three sessions with two messages each. They arrive in pairs, the notice at the even
        // index and the warning (25P01, no transaction in progress) at the odd one.
        ASSERT_EQ(seen.size(), 6) << seen.join('\n').toStdString();
        for (int n = 0; n < 6; n += 2) {
            EXPECT_TRUE(seen[n].contains("aviso de teste")) << seen[n].toStdString();
            EXPECT_TRUE(seen[n + 1].contains("25P01")) << seen[n + 1].toStdString();
            EXPECT_TRUE(seen[n + 1].contains("there is no transaction in progress"))
                << seen[n + 1].toStdString();
        }

        // Nothing sent to end a transaction that is not there.
        database.connection()->commitOpenTransaction();
        // The transaction is started with plain SQL, so commitOpenTransaction has to recognise one
        // it did not start itself. Idle status shows that it was ended, and the count still at 6
        // shows that no needless COMMIT drew a warning.
        database.connection()->execute("BEGIN");
        database.connection()->execute("CREATE TEMP TABLE pendente (x integer)");
        database.connection()->commitOpenTransaction();
        EXPECT_EQ(PQtransactionStatus(database.connection()->handle()), PQTRANS_IDLE);
        EXPECT_EQ(log.seen().size(), 6) << log.seen().join('\n').toStdString();
    }
    EXPECT_EQ(PQsetNoticeReceiver(lent, nullptr, nullptr), hostsReceiver);
    PQfinish(lent);
}

TEST_F(DbTest, ALentSessionIsUsedAndNeverClosed) {
    const auto user = demoUsers().front();
    PGconn* lent = PQconnectdb(station::test::PrivateCluster::instance()
                                   .userConnInfo(scratch.name(), user.name, user.password)
                                   .c_str());
    ASSERT_EQ(PQstatus(lent), CONNECTION_OK);
    // The last argument, false, makes the setting last for the whole session, not just the
    // transaction, so the query below can recognise the lender's session by it.
    PQclear(PQexec(lent, "SELECT set_config('orvex_pkg_orvex.empresa', '2', false)"));
    {
        Database hosted(QStringLiteral("Emprestada"));
        bool afterConnectRan = false;
        // Binding is not connecting: the session arrives already set up by its lender, so the hook
        // must stay silent.
        hosted.afterConnect = [&](Database&) { afterConnectRan = true; };
        hosted.bind(lent);
        EXPECT_FALSE(afterConnectRan);
        Query q(QStringLiteral("EMPRESTADA"));
        q.add("SELECT current_setting('orvex_pkg_orvex.empresa') AS empresa");
        q.open();
        EXPECT_EQ(q.field("empresa").asString(), "2"); // the lender's session, with its settings
        // Closing and binding again, then leaving the scope while bound, covers both ways of
        // letting go of a lent session: close() and the destructor.
        hosted.close();
        hosted.bind(lent);
    }
    EXPECT_EQ(PQstatus(lent), CONNECTION_OK);
    // PQstatus only reports what the client last knew, so a real statement is needed to prove that
    // the session still answers.
    PGresult* still = PQexec(lent, "SELECT 1");
    EXPECT_EQ(PQresultStatus(still), PGRES_TUPLES_OK);
    PQclear(still);
    PQfinish(lent);
}

// A database object's data sets are the queries open through its name: they close whenever its session
// ends or changes, whichever way it changes, and read the new session when reopened. Queries on a
// connection of their own, closed ones, and ones that outlive the object are left alone.
TEST_F(DbTest, ADatabaseClosesItsOpenQueriesWheneverItsSessionGoes) {
    const auto user = demoUsers().front();
    const std::string conninfo =
        station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password);
    PGconn* lent = PQconnectdb(conninfo.c_str());
    ASSERT_EQ(PQstatus(lent), CONNECTION_OK);
    const auto backendOf = [](const Query& q) { return q.field("pid").asInteger(); };

    // The four ways a session can go. Only "close" leaves the object without one, so the next
    // round has to open it again before it can test "bind".
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {.change = "close", .apply = [&] { database.close(); }},
        {.change = "bind", .apply = [&] { database.bind(lent); }},
        {.change = "open", .apply = [&] { database.open(conninfo); }},
        {.change = "adopt", .apply = [&] { database.adopt(Connection::open(conninfo)); }},
    };
    for (const auto& c : changes) {
        if (!database.connected())
            database.open(conninfo);
        Query dataSet(QStringLiteral("DATA_BASE"));
        dataSet.add("SELECT pg_backend_pid() AS pid FROM generate_series(1, 3)");
        dataSet.open();
        const qlonglong before = backendOf(dataSet);
        Query copy = dataSet;
        // Built on the connection and not on the database's name, so it is not one of the object's
        // data sets and must stay open through the change.
        Query ownSession(database.connection());
        ownSession.add("SELECT 1 AS um");
        ownSession.open();
        Query executed;
        executed.add("SELECT 1");
        executed.exec();
        // Counts `dataSet` and its copy, which is open in its own right. `ownSession` is not tied
        // to the name, and `executed` was run without being opened.
        ASSERT_EQ(database.openQueryCount(), 2u) << c.change;

        c.apply();
        EXPECT_FALSE(dataSet.isOpen()) << c.change;
        EXPECT_TRUE(dataSet.isEmpty()) << c.change << ": no stale rows";
        EXPECT_FALSE(copy.isOpen()) << c.change;
        EXPECT_TRUE(ownSession.isOpen()) << c.change;
        EXPECT_EQ(database.openQueryCount(), 0u) << c.change;
        if (!database.connected())
            continue;
        dataSet.open();
        EXPECT_EQ(dataSet.rowCount(), 3) << c.change;
        // A different server process id proves that the rows come from the new session.
        EXPECT_NE(backendOf(dataSet), before) << c.change << ": reopened on the new session";
        EXPECT_EQ(database.openQueryCount(), 1u) << c.change;
    }

    // A query closed by hand, or gone, is no longer the object's; one that outlives it is only closed.
    auto outliving = std::make_unique<Query>(QStringLiteral("Curta"));
    {
        Database shortLived(QStringLiteral("Curta"));
        shortLived.bind(lent);
        outliving->add("SELECT 1 AS um");
        outliving->open();
        {
            Query gone(QStringLiteral("curta"));
            gone.add("SELECT 1 AS um");
            gone.open();
            Query closed(QStringLiteral("curta"));
            closed.add("SELECT 1 AS um");
            closed.open();
            closed.close();
            // `outliving` and `gone` count, while `closed` no longer does. When the block ends
            // `gone` is destroyed and one is left, without anyone having closed it by hand.
            EXPECT_EQ(shortLived.openQueryCount(), 2u);
        }
        EXPECT_EQ(shortLived.openQueryCount(), 1u);
    }
    EXPECT_FALSE(outliving->isOpen());
    // The query is destroyed after its database object, so its destructor must not reach back into
    // that object.
    outliving.reset();
    PQfinish(lent);
}

TEST_F(DbTest, DatabaseObjectsAreFoundByNameInAnyCase) {
    for (const char* name : {"Data_Base", "data_base", "DATA_BASE"})
        EXPECT_EQ(DatabaseRegistry::find(name), &database) << name;
    EXPECT_EQ(DatabaseRegistry::find("outra"), nullptr);
    // Parameters are kept as NAME=value lines. Names match in any case, and a name that is absent
    // gives a null string, distinct from an empty value.
    database.params() = QStringList{"DEFAULT COMPANY=2", "LANGUAGE=3"};
    EXPECT_EQ(database.param("default company"), "2");
    EXPECT_TRUE(database.param("SERVER NAME").isNull());
    // Naming a database that does not exist is no error while the query is being built; it shows
    // only when the query is opened.
    Query q(QStringLiteral("outra"));
    q.add("SELECT 1");
    EXPECT_THROW(q.open(), DbError);
}

TEST_F(DbTest, ASecondSessionIsLikeTheFirst) {
    Query settings;
    settings.add("SELECT set_config('orvex_pkg_orvex.empresa', '2', false),");
    settings.add("       set_config('orvex_pcp_pkg_lote_entrada.v_cancelando_impressao', '0', false),");
    settings.add("       set_config('DateStyle', 'ISO, DMY', false)");
    settings.open();
    Query role;
    // Changes the current role but not the login, so the second session must show the demo user as
    // session_user and orvex_user as current_user.
    role.add("SET ROLE orvex_user");
    role.exec();

    // Custom settings are carried over by name. The role and DateStyle are not in the list and
    // must follow all the same, and a listed setting that was never defined must not make the
    // opening fail.
    auto second = database.connection()->openLike(
        {"orvex_pkg_orvex.empresa", "orvex_pcp_pkg_lote_entrada.v_cancelando_impressao", "nunca.definida"});
    Query q(second);
    q.add("SELECT session_user AS usuario, current_user AS papel, current_database() AS banco,");
    q.add("       pg_backend_pid() <> :primeiro AS outra_sessao,");
    q.add("       current_setting('orvex_pkg_orvex.empresa') AS empresa,");
    q.add("       current_setting('orvex_pcp_pkg_lote_entrada.v_cancelando_impressao') AS cancelando,");
    q.add("       current_setting('DateStyle') AS datas");
    q.setParam("primeiro", qlonglong(PQbackendPID(database.connection()->handle())));
    q.open();
    EXPECT_EQ(q.field("usuario").asString().toStdString(), demoUsers().front().name);
    EXPECT_EQ(q.field("papel").asString(), "orvex_user");
    EXPECT_EQ(q.field("banco").asString().toStdString(), scratch.name());
    EXPECT_EQ(q.field("outra_sessao").value().toBool(), true);
    EXPECT_EQ(q.field("empresa").asString(), "2");
    EXPECT_EQ(q.field("cancelando").asString(), "0");
    EXPECT_EQ(q.field("datas").asString(), "ISO, DMY");
}

} // namespace

namespace {

TEST_F(DbTest, CredentialsAreCheckedWithOnlyWhatWasTyped) {
    const auto user = demoUsers().front();
    const auto other = demoUsers().back();
    // A password file and an environment password that would let anyone in must not count.
    const std::string passfile = testing::TempDir() + "/everyone.pgpass";
    // libpq turns to PGPASSWORD and then to the password file when it is given no password. Both
    // hold the first user's valid password here, so the empty-password case is refused only if
    // neither is consulted.
    std::ofstream(passfile) << "*:*:*:*:" << user.password << "\n";
    setenv("PGPASSFILE", passfile.c_str(), 1);
    setenv("PGPASSWORD", user.password.c_str(), 1);
    // An empty name matters as much as an empty password, because libpq would replace it with a
    // default user name instead of refusing it.
    const struct {
        std::string name, password;
        bool accepted;
    } cases[] = {
        {.name = user.name, .password = user.password, .accepted = true},
        {.name = other.name, .password = other.password, .accepted = true},
        {.name = user.name, .password = user.password + "x", .accepted = false},
        {.name = user.name, .password = "", .accepted = false},
        {.name = user.name, .password = other.password, .accepted = false},
        {.name = "ninguem", .password = user.password, .accepted = false},
        {.name = "", .password = user.password, .accepted = false},
    };
    auto connection = database.connection();
    for (const auto& c : cases)
        EXPECT_EQ(connection->acceptsCredentials(c.name, c.password), c.accepted)
            << c.name << "/" << c.password;
    // The environment belongs to the whole process, so the variables are removed before later
    // tests open sessions of their own.
    unsetenv("PGPASSWORD");
    unsetenv("PGPASSFILE");
    EXPECT_TRUE(connection->isOk()) << "the checking session leaves the station's alone";
}

} // namespace

namespace {

int socketOption(const Connection& session, int level, int name) {
    // Stays -1 if getsockopt fails, so an option that cannot be read shows up as a mismatch in the
    // caller's comparison.
    int value = -1;
    socklen_t length = sizeof value;
    getsockopt(PQsocket(session.handle()), level, name, &value, &length);
    return value;
}

// The server returns the setting as text in the largest unit that fits exactly: 45000 ms reads
// "45s", while 2500 ms stays "2500ms".
std::string setting(Connection& session, const char* name) {
    return session.execute("SELECT pg_catalog.current_setting($1)", {QString::fromLatin1(name)})
        .text(0, 0)
        .toStdString();
}

// The limits go on every session the object opens, binds or adopts, and on the sessions opened from it.
TEST_F(DbTest, LimitsGoOnEverySessionAndItsSecondSessions) {
    const auto user = demoUsers().front();
    // In order: lock timeout, statement timeout and network timeout, all in milliseconds.
    const SessionLimits limits{2500, 45000, 12000};
    Database limited(QStringLiteral("Limitada"));
    limited.setLimits(limits);
    PGconn* lent = PQconnectdb(station::test::PrivateCluster::instance()
                                   .userConnInfo(scratch.name(), user.name, user.password, true)
                                   .c_str());
    ASSERT_EQ(PQstatus(lent), CONNECTION_OK);
    limited.bind(lent);
    // The bound session, one opened like it and one opened with a login of its own. openAs can
    // return null, which is why the loop checks the pointer first.
    const auto sessions = {limited.connection(), limited.connection()->openLike(),
                           limited.connection()->openAs(user.name, user.password)};
    for (const auto& session : sessions) {
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(setting(*session, "lock_timeout"), "2500ms");
        EXPECT_EQ(setting(*session, "statement_timeout"), "45s");
        EXPECT_EQ(socketOption(*session, SOL_SOCKET, SO_KEEPALIVE), 1);
        EXPECT_EQ(socketOption(*session, IPPROTO_TCP, TCP_USER_TIMEOUT), 12000);
        // Unlike TCP_USER_TIMEOUT, the keepalive options are in seconds: with a limit of 12000 ms,
        // probing starts after 4 idle seconds and repeats every 2.
        EXPECT_EQ(socketOption(*session, IPPROTO_TCP, TCP_KEEPIDLE), 4);
        EXPECT_EQ(socketOption(*session, IPPROTO_TCP, TCP_KEEPINTVL), 2);
    }
    // The object lets go of the lent session before its owner finishes it.
    limited.close();
    PQfinish(lent);
}

// A row lock held elsewhere ends the statement after the lock timeout with an error of its own, and the
// session goes on working.
TEST_F(DbTest, ALockHeldElsewhereEndsInATimeoutAndTheSessionGoesOn) {
    // Sets only a lock timeout, of 300 ms, so the wait below is short and no other limit can end
    // the statement first.
    database.connection()->applyLimits({300, 0, 0});
    station::test::PgConnection admin = scratch.connectAsAdmin();
    // Row locks last until the transaction ends. Without this BEGIN the SELECT would release them
    // at once and the update would not wait.
    admin.exec("BEGIN");
    admin.exec("SELECT * FROM orvex_pcp.parametro_balanca FOR UPDATE");
    Query update;
    update.add("UPDATE orvex_pcp.parametro_balanca SET porta_impressora_1 = :porta");
    update.setParam("porta", QStringLiteral("COM4"));
    try {
        update.exec();
        ADD_FAILURE() << "the update went through a held lock";
    } catch (const DbError& e) {
        // 55P03 is the code for a lock that could not be obtained. It must not count as a lost
        // connection, since the session is still usable.
        EXPECT_EQ(e.sqlstate(), "55P03") << e.what();
        EXPECT_FALSE(e.connectionLost());
    }
    admin.exec("ROLLBACK");
    // The same query runs again with its parameter still set, now that the lock is gone, which
    // shows that the session survived the timeout.
    update.exec();
    EXPECT_GT(update.rowsAffected(), 0);
}

// Needs no server. The 08 codes and 57P01 to 57P03 mean the session is gone; a cancelled statement
// (57014), a lock timeout, a missing privilege (42501) or an empty code do not.
TEST(DbErrorTest, KnowsALostConnectionByItsSqlstate) {
    const struct {
        const char* sqlstate;
        bool lost;
    } cases[] = {{.sqlstate = "08006", .lost = true},  {.sqlstate = "08003", .lost = true},
                 {.sqlstate = "08001", .lost = true},  {.sqlstate = "57P01", .lost = true},
                 {.sqlstate = "57P02", .lost = true},  {.sqlstate = "57P03", .lost = true},
                 {.sqlstate = "57014", .lost = false}, {.sqlstate = "55P03", .lost = false},
                 {.sqlstate = "42501", .lost = false}, {.sqlstate = "", .lost = false}};
    for (const auto& c : cases)
        EXPECT_EQ(DbError("x", c.sqlstate).connectionLost(), c.lost) << c.sqlstate;
}

} // namespace
