// The real plug-in library through a small host: it loads the .so, lends its session with the session
// parameter rows, opens the login modally and modelessly, and releases the library.

#include "label_station.h"
#include "pg_test.h"
#include "widget_test.h"

#include <QApplication>
#include <QMessageBox>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>

using namespace station::test;

namespace {

// The library is loaded once for the suite, and its three entry points are looked up by name into
// static pointers that the tests share. Every test then gets its own scratch database and host
// connection, and SetUp calls dbSync before anything else touches the library. Results are judged
// from outside: by the rows left in the host's session table, and by the widgets Qt lists in this
// process.
constexpr const char* kWarning = "Data/hora do servidor é muito diferente do computador local.";

class EntryPoints : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The local clock reads UTC; the server's clock is moved by the session's time zone.
        setenv("TZ", "UTC", 1);
        // Applies the new TZ at once, before the library is loaded: localtime_r is not required to
        // reread the variable.
        tzset();
        // RTLD_NOW resolves the undefined functions here, so a missing one fails the load with a
        // dlerror text instead of stopping a later call.
        library = dlopen(LABEL_STATION_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        dbSync = reinterpret_cast<DBSyncEntry>(dlsym(library, LABEL_STATION_DBSYNC));
        login = reinterpret_cast<LoginEntry>(dlsym(library, LABEL_STATION_LOGIN));
        libExit = reinterpret_cast<LibExitEntry>(dlsym(library, LABEL_STATION_LIBEXIT));
        ASSERT_TRUE(dbSync && login && libExit);
    }
    static void TearDownTestSuite() {
        // Must run before dlclose, which may unmap its code. The null checks cover a suite whose
        // load or lookup failed.
        if (libExit)
            libExit();
        if (library)
            dlclose(library);
    }

    void SetUp() override {
        const auto user = demoUsers().front();
        // SET TimeZone lasts as long as its session, so a new connection per test keeps one test's
        // clock shift out of the next.
        host = PQconnectdb(
            PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password).c_str());
        ASSERT_EQ(PQstatus(host), CONNECTION_OK);
        // The library builds its globals and application object when it is first called.
        dbSync(nullptr, host, nullptr);
        ASSERT_NE(QApplication::instance(), nullptr) << "the library makes its application object";
        watchdog = std::make_unique<ModalWatchdog>();
    }
    void TearDown() override {
        watchdog.reset();
        // The fixture's members are destroyed after TearDown, so the connection ends while the
        // scratch database object still exists.
        PQfinish(host);
    }

    // A failed ASSERT returns from this helper only: the test is marked as failed but goes on.
    void run(const char* sql) {
        PGresult* r = PQexec(host, sql);
        ASSERT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)
            << PQresultErrorMessage(r);
        PQclear(r);
    }

    // allWidgets lists hidden widgets too, so this turns false only when the login is destroyed,
    // not when it is closed.
    static bool loginExists() {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == "F_ImpressaoEtiquetasLogin")
                return true;
        return false;
    }

    static inline void* library = nullptr;
    static inline DBSyncEntry dbSync = nullptr;
    static inline LoginEntry login = nullptr;
    static inline LibExitEntry libExit = nullptr;
    ScratchDatabase scratch;
    PGconn* host = nullptr;
    std::unique_ptr<ModalWatchdog> watchdog;
};

TEST_F(EntryPoints, DBSyncConsumesTheHostsSessionRows) {
    run("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '1', 1), "
        "('*BDE*DEFAULT COMPANY', '1', 2)");
    dbSync(nullptr, host, nullptr);
    PGresult* r = PQexec(host, "SELECT count(*) FROM orvex.orvex_session");
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "0");
    PQclear(r);
    // The connection is lent: the library must leave it open for the host.
    EXPECT_EQ(PQstatus(host), CONNECTION_OK);
}

TEST_F(EntryPoints, ModalLoginOpensOnlyWithinThreeHoursOfTheServerClock) {
    dbSync(nullptr, host, nullptr);
    // POSIX zone signs are inverted: '<+03>-03' is three hours ahead, so at 12:00 UTC the server
    // says 15:00, exactly 180 minutes away, and the login opens. At 181 minutes, either way, the
    // warning comes instead.
    const struct {
        const char* serverZone; // LOCALTIMESTAMP = UTC + offset
        const char* expected;
    } cases[] = {
        {.serverZone = "SET TimeZone = 'UTC'", .expected = "login: Login"},
        {.serverZone = "SET TimeZone = '<+03>-03'", .expected = "login: Login"},
        {.serverZone = "SET TimeZone = '<+0301>-03:01'", .expected = "warning: "},
        {.serverZone = "SET TimeZone = '<-0301>+03:01'", .expected = "warning: "},
    };
    for (const auto& c : cases) {
        run(c.serverZone);
        // Stays empty if nothing was shown, which fails the prefix check below.
        QString seen;
        // Whichever the modal call opens, the warning or the login, is read and closed from inside it.
        const auto acting = whenShown(
            [] {
                QWidget* modal = QApplication::activeModalWidget();
                return modal && (qobject_cast<QMessageBox*>(modal) ||
                                 modal->objectName() == "F_ImpressaoEtiquetasLogin")
                           ? modal
                           : nullptr;
            },
            [&seen](QWidget* w) {
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    seen = "warning: " + box->text();
                    box->done(QMessageBox::Ok);
                } else {
                    seen = "login: " + w->windowTitle();
                    w->close();
                }
            });
        // Blocks until the window is closed, so the action that closes it has to be set up
        // beforehand.
        login(nullptr, true);
        EXPECT_TRUE(seen.startsWith(QString::fromUtf8(c.expected)))
            << c.serverZone << " showed " << seen.toStdString();
        if (seen.startsWith("warning")) {
            EXPECT_EQ(seen, QString::fromUtf8("warning: ") + QString::fromUtf8(kWarning));
        }
        EXPECT_FALSE(loginExists()) << "the modal login is freed";
    }
}

TEST_F(EntryPoints, ModelessLoginOpensWhateverTheClockAndOnlyHides) {
    dbSync(nullptr, host, nullptr);
    // A full day ahead, far past the limit that stops the modal login.
    run("SET TimeZone = '<+24>-24'");
    login(nullptr, false);
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_ImpressaoEtiquetasLogin" && w->isVisible())
            shown = w;
    ASSERT_NE(shown, nullptr) << "the modeless login opens without a clock check";
    shown->close();
    // The login outlives this test body, while the modal test needs none left over; declared last,
    // this test runs after it by default.
    EXPECT_TRUE(loginExists()) << "closing a modeless login only hides it";
}

} // namespace
