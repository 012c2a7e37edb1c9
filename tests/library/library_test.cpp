// The library's life inside one process: binding the host's session, the session parameter rows, the
// language, and the clock window of the login.

#include "core/settings.h"
#include "frame/data_module.h"
#include "library/library.h"
#include "pg_test.h"
#include "platform/db/query.h"

#include <QDateTime>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace station::test;
using library::TLibrary;

namespace {

class LibraryTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TLibrary::Load(); }

    void SetUp() override {
        const auto user = demoUsers().front();
        host = PQconnectdb(
            PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password).c_str());
        ASSERT_EQ(PQstatus(host), CONNECTION_OK);
    }
    void TearDown() override {
        library::DataModule_Library->Database1.close();
        PQfinish(host);
    }

    void leaveRow(const char* name, const char* value, const char* order) {
        const char* values[] = {name, value, order};
        PGresult* r =
            PQexecParams(host, "INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ($1, $2, $3)",
                         3, nullptr, values, nullptr, nullptr, 0);
        ASSERT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
        PQclear(r);
    }

    long long rowsLeft() {
        PGresult* r = PQexec(host, "SELECT count(*) FROM orvex.orvex_session");
        const long long n = std::atoll(PQgetvalue(r, 0, 0));
        PQclear(r);
        return n;
    }

    ScratchDatabase scratch;
    PGconn* host = nullptr;
};

TEST_F(LibraryTest, SessionRowsBecomeParametersInOrderAndAreConsumed) {
    leaveRow("*BDE*SERVER NAME", "db.plant", "2");
    leaveRow("*BDE*LANGUAGE", "3", "1");
    leaveRow("*BDE*DEFAULT *BDE*COMPANY", "2", "3"); // the prefix twice: both go
    leaveRow("OTHER KEY", "x", "0");                 // not the library's

    TLibrary::DBSync(host);
    auto& database = library::DataModule_Library->Database1;
    EXPECT_EQ(database.params(), (QStringList{"LANGUAGE=3", "SERVER NAME=db.plant", "DEFAULT COMPANY=2"}));
    EXPECT_EQ(library::DataModule_Library->siLangDispatcher_Main->activeLanguage(), 3);
    EXPECT_EQ(rowsLeft(), 1) << "only the library's rows are consumed";
    EXPECT_EQ(database.connection()->handle(), host) << "statements run in the host's session";

    // Bound again without new rows: no parameters, Portuguese.
    TLibrary::DBSync(host);
    EXPECT_TRUE(database.params().isEmpty());
    EXPECT_EQ(library::DataModule_Library->siLangDispatcher_Main->activeLanguage(), 1);
    EXPECT_EQ(PQstatus(host), CONNECTION_OK) << "the lent session stays open";
}

// The host's session is the station's: it gets the library's lock and statement timeouts (the defaults of
// a settings file that names none), so a held lock cannot freeze the station.
TEST_F(LibraryTest, TheHostsSessionGetsTheLibrarysTimeouts) {
    TLibrary::DBSync(host);
    PGresult* r =
        PQexec(host, "SELECT current_setting('lock_timeout'), current_setting('statement_timeout')");
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "10s");
    EXPECT_STREQ(PQgetvalue(r, 0, 1), "1min");
    PQclear(r);
}

TEST_F(LibraryTest, LanguageFallsBackToPortuguese) {
    for (const char* language : {"abc", "", "0", "4", "2"}) {
        leaveRow("*BDE*LANGUAGE", language, "1");
        TLibrary::DBSync(host);
        const int expected = std::string(language) == "2" ? 2 : 1;
        EXPECT_EQ(library::DataModule_Library->siLangDispatcher_Main->activeLanguage(), expected) << language;
    }
}

TEST_F(LibraryTest, ASessionTheLibraryOpensItselfGetsTheCompanyAndSettings) {
    const auto user = demoUsers().front();
    auto& database = library::DataModule_Library->Database1;
    const std::string conninfo =
        PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password);
    const struct {
        const char* company;
        const char* expected;
    } cases[] = {{"DEFAULT COMPANY=2", "2"}, {"DEFAULT COMPANY=dois", "1"}, {nullptr, "1"}};
    for (const auto& c : cases) {
        database.params() = c.company ? QStringList{c.company} : QStringList{};
        database.open(conninfo);
        platform::db::Query q;
        q.add("SELECT orvex_pkg_orvex.get_empresa() AS empresa, user AS usuario,");
        q.add("       current_setting('DateStyle') AS datas");
        q.open();
        EXPECT_EQ(q.field("empresa").asString().toStdString(), c.expected)
            << (c.company ? c.company : "none");
        EXPECT_EQ(q.field("usuario").asString().toStdString(), user.name) << "USER stays the operator";
        database.close();
    }
}

TEST(LibrarySettingsTest, TimeoutsAreSecondsWithDefaultsForWhatIsMissingOrWrong) {
    QTemporaryDir folder;
    const QString file = folder.filePath("station.ini");
    const QByteArray kept = qgetenv("LABEL_STATION_CONFIG");
    qputenv("LABEL_STATION_CONFIG", file.toUtf8());
    const struct {
        const char* lock;
        const char* statement;
        const char* network;
        platform::db::SessionLimits expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, {10000, 60000, 30000}},
        {"2.5", "120", "0", {2500, 120000, 0}},
        {"-1", "dez", "", {10000, 60000, 30000}},
    };
    for (const auto& c : cases) {
        {
            QSettings settings(file, QSettings::IniFormat);
            settings.clear();
            if (c.lock)
                settings.setValue("database/lock_timeout", c.lock);
            if (c.statement)
                settings.setValue("database/statement_timeout", c.statement);
            if (c.network)
                settings.setValue("database/network_timeout", c.network);
        }
        const auto limits = core::LibrarySettings::sessionLimits();
        EXPECT_EQ(limits.lockTimeoutMs, c.expected.lockTimeoutMs) << (c.lock ? c.lock : "none");
        EXPECT_EQ(limits.statementTimeoutMs, c.expected.statementTimeoutMs);
        EXPECT_EQ(limits.networkTimeoutMs, c.expected.networkTimeoutMs);
    }
    qputenv("LABEL_STATION_CONFIG", kept);
}

TEST(LibraryClock, ThreeHoursEitherWayIsTolerated) {
    const QDateTime local(QDate(2026, 12, 15), QTime(12, 0));
    const struct {
        qint64 serverAheadSeconds;
        bool tolerated;
    } cases[] = {
        {0, true},
        {3 * 3600, true},
        {-3 * 3600, true},
        {3 * 3600 + 60, false},
        {-3 * 3600 - 60, false},
        {3 * 3600 + 1, false},
        {24 * 3600, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLibrary::ClockWithinTolerance(local.addSecs(c.serverAheadSeconds), local), c.tolerated)
            << c.serverAheadSeconds;
}

} // namespace
