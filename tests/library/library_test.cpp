// The library's life inside one process: binding the host's session, the session parameter rows, the
// language, the error presenter, the role a session must hold, the clock window of the login, and
// releasing everything.

#include "core/guard.h"
#include "core/settings.h"
#include "frame/data_module.h"
#include "frame/error_presenter.h"
#include "library/library.h"
#include "library/station_plugins.h"
#include "login/login_form.h"
#include "pg_test.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "station/station_form.h"
#include "widget_test.h"

#include <QApplication>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace station::test;
using library::LibraryLifecycle;

namespace {

// Drives the library's life inside one process against a scratch PostgreSQL database, with a raw
// libpq connection standing for the host's session. SetUp reloads the library and opens that
// connection, a test lends it through DBSync or lets Database1 open a session of its own, and
// TearDown detaches the library before the connection is finished. The data module, the form
// pointers and the application object are process globals, so what one test releases the next
// load() has to build again. The tests outside the fixture cover settings, clock tolerance and
// plugin wiring, and need no server.
class LibraryTest : public testing::Test {
protected:
    void SetUp() override {
        LibraryLifecycle::load(); // again after a test that released the library
        const auto user = demoUsers().front();
        host = PQconnectdb(
            PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password).c_str());
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // copes because PQfinish accepts a failed or null connection.
        ASSERT_EQ(PQstatus(host), CONNECTION_OK);
    }
    void TearDown() override {
        // The pointer is null after a test that called LibExit. Otherwise the database has to let
        // go of the lent handle first, because PQfinish frees it on the next line.
        if (library::DataModule_Library)
            library::DataModule_Library->Database1.close();
        PQfinish(host);
    }

    // Opens a second session of the same operator, told apart from the first only by its backend.
    // The caller owns the connection and has to call PQfinish itself, since TearDown knows only
    // host.
    PGconn* connectAsOperator() {
        const auto user = demoUsers().front();
        return PQconnectdb(
            PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password).c_str());
    }

    // The backend pid shows which session answered the query, and generate_series gives two rows
    // so that a row count can be told from a mere "has a row". The query is returned open, still
    // holding its rows.
    static platform::db::Query backendQuery() {
        platform::db::Query q;
        q.add("SELECT pg_backend_pid() AS pid FROM generate_series(1, 2)");
        q.open();
        return q;
    }

    // All three values travel as text and the server infers their types, so the order is passed as
    // "2" and not as a number. ASSERT needs a void function and on failure leaves only this
    // helper, not the calling test.
    void leaveRow(const char* name, const char* value, const char* order) {
        const char* values[] = {name, value, order};
        PGresult* r =
            PQexecParams(host, "INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ($1, $2, $3)",
                         3, nullptr, values, nullptr, nullptr, 0);
        ASSERT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
        PQclear(r);
    }

    // Counts the whole table, whatever the row's name, so rows that are not the library's are
    // included.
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
    // The rows are inserted out of order on purpose: n_value decides, so LANGUAGE (1) precedes
    // SERVER NAME (2) and DEFAULT COMPANY (3). OTHER KEY carries 0 and would come first in the
    // list if rows without the prefix were taken too.
    leaveRow("*BDE*SERVER NAME", "db.plant", "2");
    leaveRow("*BDE*LANGUAGE", "3", "1");
    leaveRow("*BDE*DEFAULT *BDE*COMPANY", "2", "3"); // the prefix twice: both go
    leaveRow("OTHER KEY", "x", "0");                 // not the library's

    LibraryLifecycle::DBSync(host);
    auto& database = library::DataModule_Library->Database1;
    EXPECT_EQ(database.params(), (QStringList{"LANGUAGE=3", "SERVER NAME=db.plant", "DEFAULT COMPANY=2"}));
    // The language row does double duty: it stays in the parameter list as LANGUAGE=3 and also
    // switches the dispatcher to language 3.
    EXPECT_EQ(library::DataModule_Library->siLangDispatcher_Main->activeLanguage(), 3);
    EXPECT_EQ(rowsLeft(), 1) << "only the library's rows are consumed";
    EXPECT_EQ(database.connection()->handle(), host) << "statements run in the host's session";

    // Bound again without new rows: no parameters, Portuguese.
    LibraryLifecycle::DBSync(host);
    // The first binding consumed its rows and only OTHER KEY is left, so the second one must
    // replace the old list with an empty one and take the language from 3 back to 1.
    EXPECT_TRUE(database.params().isEmpty());
    EXPECT_EQ(library::DataModule_Library->siLangDispatcher_Main->activeLanguage(), 1);
    EXPECT_EQ(PQstatus(host), CONNECTION_OK) << "the lent session stays open";
}

// The host's session is the station's: it gets the library's lock and statement timeouts (the defaults of
// a settings file that names none), so a held lock cannot freeze the station.
TEST_F(LibraryTest, TheHostsSessionGetsTheLibrarysTimeouts) {
    LibraryLifecycle::DBSync(host);
    PGresult* r =
        PQexec(host, "SELECT current_setting('lock_timeout'), current_setting('statement_timeout')");
    // PostgreSQL reports a timeout in the largest unit that fits, so 10000 ms reads back as 10s
    // and 60000 ms as 1min.
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "10s");
    EXPECT_STREQ(PQgetvalue(r, 0, 1), "1min");
    PQclear(r);
}

// A form's query read on the host's session must not keep showing those rows once the host lends another
// session: DBSync closes the data sets of Data_Base, and they reopen on the new session.
TEST_F(LibraryTest, ASecondDBSyncClosesOpenQueriesThatThenReopenOnTheNewSession) {
    LibraryLifecycle::DBSync(host);
    platform::db::Query formQuery = backendQuery();
    // Proves that the query really ran on the first session; without this the later change of pid
    // would show nothing.
    ASSERT_EQ(formQuery.field("pid").asInteger(), PQbackendPID(host));

    PGconn* secondHost = connectAsOperator();
    ASSERT_EQ(PQstatus(secondHost), CONNECTION_OK);
    LibraryLifecycle::DBSync(secondHost);
    EXPECT_FALSE(formQuery.isOpen());
    EXPECT_TRUE(formQuery.isEmpty()) << "no stale rows of the first session";
    // Reading a field of a closed query throws instead of giving an empty or old value, so a form
    // that forgets to reopen is noticed.
    EXPECT_THROW(formQuery.field("pid"), platform::db::DbError);

    formQuery.open();
    EXPECT_EQ(formQuery.rowCount(), 2);
    EXPECT_EQ(formQuery.field("pid").asInteger(), PQbackendPID(secondHost));

    // Closing does not depend on the handle having changed. The query was reopened on secondHost
    // just before, and binding host again has to drop those rows as well.
    LibraryLifecycle::DBSync(host); // the same handle again closes them too
    EXPECT_FALSE(formQuery.isOpen());
    library::DataModule_Library->Database1.close();
    PQfinish(secondHost);
}

// After DBSync an exception that escapes a guarded handler reaches the error presenter, which shows it;
// before DBSync (as after LibExit) nothing is installed.
TEST_F(LibraryTest, DBSyncMakesTheErrorPresenterTheHandlerOfEscapingExceptions) {
    // Clears any handler an earlier test left in the process, so only the DBSync below can be what
    // makes the presenter appear.
    core::setExceptionHandler({});
    LibraryLifecycle::DBSync(host);
    const ModalWatchdog watchdog;

    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Gravar"), &window);
    (new QVBoxLayout(&window))->addWidget(button);
    const QString failure = QStringLiteral("falha do teste: caixa 4711 recusada");
    // Qt does not support exceptions that leave a slot during signal emission, so the guard has to
    // catch this one inside the handler and pass it on to the installed exception handler.
    core::guardedConnect(button, &QPushButton::clicked, &window,
                         [failure] { throw std::runtime_error(failure.toStdString()); });
    ASSERT_TRUE(activateWindow(&window));

    QString shown;
    // Armed before the click, because a presenter that shows modally keeps mouseClick from
    // returning until someone closes it. The text is read first and the closing button pressed
    // after that.
    auto closeIt = whenShown([] { return visibleTopLevel(QStringLiteral("F_Erro")); },
                             [&](QWidget* erro) {
                                 shown =
                                     erro->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
                                 mouseClick(erro->findChild<QPushButton*>(QStringLiteral("SpeedButton1")));
                             });
    mouseClick(button);
    waitUntil([&] { return closeIt.acted(); });
    EXPECT_TRUE(closeIt.acted()) << "the error presenter never showed";
    EXPECT_EQ(shown, failure) << "the server's operator text of an unknown message is the message";
    EXPECT_EQ(library::F_Erro->sMensagemTecnica, failure);
    // Closing the presenter only hides it: the global form stays allocated, so its technical
    // message can still be read afterwards.
    EXPECT_FALSE(library::F_Erro->isVisible());
}

// The station's rights come with its role: a session the library opens for a user outside it is refused
// and left closed, with a message that names both and that the operator reads as a refusal.
TEST_F(LibraryTest, ASessionOfAUserOutsideTheStationsRoleIsRefused) {
    PgConnection admin = scratch.connectAsAdmin();
    // Roles belong to the whole PostgreSQL cluster and not to one database. The scratch database's
    // name makes this one unique, and it has to be dropped by hand because it would outlive that
    // database.
    const std::string stranger = "estranho_" + scratch.name();
    admin.exec("CREATE ROLE " + stranger + " LOGIN PASSWORD 'senha-estranha'");
    auto& database = library::DataModule_Library->Database1;
    std::string message;
    std::string sqlstate;
    try {
        database.open(PrivateCluster::instance().userConnInfo(scratch.name(), stranger, "senha-estranha"));
    } catch (const platform::db::DbError& e) {
        message = e.what();
        sqlstate = e.sqlstate();
    }
    admin.exec("DROP ROLE " + stranger);

    // 42501 is PostgreSQL's insufficient_privilege. Had open() succeeded, the string would still
    // be empty and the test would fail here.
    EXPECT_EQ(sqlstate, "42501");
    EXPECT_EQ(message, "permission denied: user \"" + stranger + "\" is not a member of role \"orvex_user\"");
    EXPECT_FALSE(database.connected());
    // The refusal is fed to the server function that turns messages into operator text. Its
    // English wording therefore matters: it must stay in a form that function recognises as denied
    // access.
    EXPECT_EQ(admin.scalar("SELECT orvex_pkg_erro.mensagem_erro($1)", {message}),
              "Acesso negado: o usuário não tem permissão para esta operação.");

    // The role is the setting's: an operator of the plant is refused too when another role is asked.
    const QString settingsFile = core::LibrarySettings::fileName();
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    // The temporary QSettings is destroyed at the end of this statement, which writes the file
    // before open() reads the role from it. pg_monitor is predefined in PostgreSQL, so the role
    // exists and the refusal is about membership.
    QSettings(settingsFile, QSettings::IniFormat).setValue("database/role", "pg_monitor");
    const auto user = demoUsers().front();
    EXPECT_THROW(
        database.open(PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password)),
        platform::db::DbError);
    // Left in place, the file would make later tests in this process ask for pg_monitor and have
    // their operators refused.
    QFile::remove(settingsFile);
    EXPECT_FALSE(database.connected());
}

TEST_F(LibraryTest, LanguageFallsBackToPortuguese) {
    // Not a number, empty, below the range and above it all give 1. The valid "2" comes last, to
    // show that the result is not simply constant. Each DBSync consumes its row, so a round sees
    // only its own language.
    for (const char* language : {"abc", "", "0", "4", "2"}) {
        leaveRow("*BDE*LANGUAGE", language, "1");
        LibraryLifecycle::DBSync(host);
        const int expected = std::string(language) == "2" ? 2 : 1;
        EXPECT_EQ(library::DataModule_Library->siLangDispatcher_Main->activeLanguage(), expected) << language;
    }
}

TEST_F(LibraryTest, ASessionTheLibraryOpensItselfGetsTheCompanyAndSettings) {
    const auto user = demoUsers().front();
    auto& database = library::DataModule_Library->Database1;
    const std::string conninfo =
        PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password);
    // A numeric company reaches the session as given, while "dois" is not a number and falls back
    // to company 1, just as a missing parameter does.
    const struct {
        const char* company;
        const char* expected;
    } cases[] = {{.company = "DEFAULT COMPANY=2", .expected = "2"},
                 {.company = "DEFAULT COMPANY=dois", .expected = "1"},
                 {.company = nullptr, .expected = "1"}};
    for (const auto& c : cases) {
        // The parameters have to be in place before open(), which hands the company to the new
        // session. The close at the end of the round makes the next case start with a fresh one.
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

// LibExit frees every global, the data module last, and the application object the library made; a query
// still open on Data_Base is closed, not left on a freed session. A second LibExit finds nothing to free.
// (The next test's load() builds everything anew.)
TEST_F(LibraryTest, LibExitReleasesEverythingAndIsHarmlessTwice) {
    LibraryLifecycle::DBSync(host);
    // Without an application object at this point, the null check after LibExit would pass for
    // nothing.
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    platform::db::Query formQuery = backendQuery();

    LibraryLifecycle::LibExit();
    EXPECT_EQ(library::F_PesquisaGlobal, nullptr);
    EXPECT_EQ(library::F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(library::F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(library::F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(library::F_Erro, nullptr);
    EXPECT_EQ(library::DataModule_Library, nullptr);
    EXPECT_EQ(library::F_ImpressaoEtiquetasLogin, nullptr);
    // The registry entry has to go together with the data module, or a lookup by name would return
    // a database that is already freed.
    EXPECT_EQ(platform::db::DatabaseRegistry::find("Data_Base"), nullptr);
    EXPECT_EQ(QCoreApplication::instance(), nullptr) << "the library's own application object is gone";
    EXPECT_FALSE(formQuery.isOpen());
    EXPECT_EQ(PQstatus(host), CONNECTION_OK) << "the host's session is the host's";

    // This call runs with the globals already null, so it has to check each before freeing.
    // TearDown then meets the null data module too.
    LibraryLifecycle::LibExit();
    EXPECT_EQ(library::DataModule_Library, nullptr);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(LibrarySettingsTest, TimeoutsAreSecondsWithDefaultsForWhatIsMissingOrWrong) {
    QTemporaryDir folder;
    const QString file = folder.filePath("station.ini");
    const QByteArray kept = qgetenv("LABEL_STATION_CONFIG");
    qputenv("LABEL_STATION_CONFIG", file.toUtf8());
    // Values are seconds in the file and milliseconds in the result: "2.5" becomes 2500. Zero is a
    // valid setting and stays 0, while a negative number, a word or an empty string gives the
    // default, exactly as a missing key does.
    const struct {
        const char* lock;
        const char* statement;
        const char* network;
        platform::db::SessionLimits expected;
    } cases[] = {
        {.lock = nullptr, .statement = nullptr, .network = nullptr, .expected = {10000, 60000, 30000}},
        {.lock = "2.5", .statement = "120", .network = "0", .expected = {2500, 120000, 0}},
        {.lock = "-1", .statement = "dez", .network = "", .expected = {10000, 60000, 30000}},
    };
    for (const auto& c : cases) {
        {
            // The inner block destroys the QSettings object, which writes the file, before
            // sessionLimits() reads it. clear() removes the keys of the previous case, so a null
            // entry really is missing.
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
    // The limit is inclusive and exact to the second: 10800 seconds pass in both directions, 10801
    // do not. The 24-hour case has the same time of day on another date, so a comparison of times
    // alone would wrongly accept it.
    const struct {
        qint64 serverAheadSeconds;
        bool tolerated;
    } cases[] = {
        {.serverAheadSeconds = 0, .tolerated = true},
        {.serverAheadSeconds = 3 * 3600, .tolerated = true},
        {.serverAheadSeconds = -3 * 3600, .tolerated = true},
        {.serverAheadSeconds = 3 * 3600 + 60, .tolerated = false},
        {.serverAheadSeconds = -3 * 3600 - 60, .tolerated = false},
        {.serverAheadSeconds = 3 * 3600 + 1, .tolerated = false},
        {.serverAheadSeconds = 24 * 3600, .tolerated = false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibraryLifecycle::clockWithinTolerance(local.addSecs(c.serverAheadSeconds), local),
                  c.tolerated)
            << c.serverAheadSeconds;
}

// What the host gets, the station tests check and the benchmarks measure is one wiring: the station
// screen with the correction, lot, slaughter-lot and pallet commands plugged in.
TEST(StationPlugins, InstallTheStationWithEveryCommandItsSubsystemsProvide) {
    using station::CommandKey;
    using station::StationCommandRegistry;
    using station::StationHooks;
    // Both are copies and not references, because the live registry and hooks are emptied next and
    // put back from these at the end.
    const StationCommandRegistry keptCommands = StationCommandRegistry::instance();
    const StationHooks keptHooks = station::TF_ImpressaoEtiquetas::hooks();
    // Starting from nothing ensures that whatever is found below was put there by
    // installStationPlugins() and not by an earlier test.
    StationCommandRegistry::instance().clear();
    station::TF_ImpressaoEtiquetas::hooks() = StationHooks{};
    login::TF_ImpressaoEtiquetasLogin::createStation = nullptr;

    library::installStationPlugins();

    EXPECT_TRUE(login::TF_ImpressaoEtiquetasLogin::createStation);
    const StationCommandRegistry& commands = StationCommandRegistry::instance();
    const struct {
        const char* command;
        CommandKey key;
    } registered[] = {
        {.command = "production", .key = CommandKey::production},
        {.command = "lotForOperation", .key = CommandKey::lotForOperation},
        {.command = "changeLot", .key = CommandKey::changeLot},
        {.command = "confirmSlaughterLots", .key = CommandKey::confirmSlaughterLots},
        {.command = "closePallet", .key = CommandKey::closePallet},
        {.command = "reopenPallet", .key = CommandKey::reopenPallet},
    };
    for (const auto& command : registered)
        EXPECT_TRUE(commands.has(command.key)) << command.command;
    const StationHooks& h = station::TF_ImpressaoEtiquetas::hooks();
    // Each flag is evaluated while the table is built, so the table has to come after the
    // installation. The names serve only to tell which hook is missing when a check fails.
    const struct {
        const char* hook;
        bool installed;
    } hooks[] = {
        {.hook = "loadOrderSlaughterLots", .installed = bool(h.loadOrderSlaughterLots)},
        {.hook = "confirmBoxSlaughterLots", .installed = bool(h.confirmBoxSlaughterLots)},
        {.hook = "boxSlaughterLots", .installed = bool(h.boxSlaughterLots)},
        {.hook = "showLotSummary", .installed = bool(h.showLotSummary)},
        {.hook = "habilitarPallet", .installed = bool(h.habilitarPallet)},
        {.hook = "closeFullPallet", .installed = bool(h.closeFullPallet)},
    };
    for (const auto& hook : hooks)
        EXPECT_TRUE(hook.installed) << hook.hook;
    StationCommandRegistry::instance() = keptCommands;
    station::TF_ImpressaoEtiquetas::hooks() = keptHooks;
}

} // namespace
