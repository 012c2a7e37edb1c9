#pragma once

// The station screen opened as the login opens it, against a scratch copy of the demonstration plant:
// the library loaded, the operator's session lent to it, the login shown with a line chosen, and the
// station created by the login's factory and shown. Every message that opens is read and closed, so a
// test can fail but never hang.

#include "core/silent_abort.h"
#include "dialog_answerer.h"
#include "frame/data_module.h"
#include "library/library.h"
#include "library/station_plugins.h"
#include "login/login_form.h"
#include "pg_test.h"
#include "station/order_selection.h"
#include "station/print_preparation.h"
#include "station/product_entry.h"
#include "station/station_form.h"
#include "station/weigh_and_print.h"
#include "told.h"
#include "widget_test.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace station::test {

// The station's parts, as the tests reach them.
using station::OrderSelection;
using station::PrintPreparation;
using station::ProductEntry;
using station::WeighAndPrint;

// Counts what the station's keys and buttons run while it lives: the commands of the keys (commandRun)
// and the weigh-and-print command (weighAndPrintRun). No key command is registered meanwhile, so that a
// key runs nothing but the count; the registered commands are put back after.
class CommandRuns {
public:
    explicit CommandRuns(TF_ImpressaoEtiquetas& station)
        : saved_(StationCommandRegistry::instance()) {
        StationCommandRegistry::instance().clear();
        QObject::connect(&station, &TF_ImpressaoEtiquetas::commandRun, &counter_,
                         [this](CommandKey key) { ++runs_[int(key)]; });
        QObject::connect(&station, &TF_ImpressaoEtiquetas::weighAndPrintRun, &counter_,
                         [this] { ++weighAndPrintRuns_; });
    }
    ~CommandRuns() { StationCommandRegistry::instance() = saved_; }
    CommandRuns(const CommandRuns&) = delete;
    CommandRuns& operator=(const CommandRuns&) = delete;

    // The runs of a key's command; with no key, of weigh and print.
    int of(std::optional<CommandKey> key) const { return key ? runs_.value(int(*key)) : weighAndPrintRuns_; }

private:
    StationCommandRegistry saved_;
    QObject counter_; // the connections go with the counter
    QHash<int, int> runs_;
    int weighAndPrintRuns_ = 0;
};

class StationFixture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("ClientName", "ESTACAO-DEMO", 1);
        library::LibraryLifecycle::load();
        library::installStationPlugins();
    }

    void TearDown() override {
        closeStation();
        library::DataModule_Library->Database1.close();
    }

    // The library's session is the operator's own, as the host lends it.
    void connectAs(const std::string& user) {
        library::DataModule_Library->Database1.open(
            PrivateCluster::instance().userConnInfo(scratch.name(), user, demoUser(user).password));
    }

    // Statements on the scratch plant as its administrator, to shape the data a test needs.
    void admin(const std::string& sql, const std::vector<Param>& params = {}) {
        scratch.connectAsAdmin().exec(sql, params);
    }

    // Shows the login as `user`, chooses the line (by its description; empty keeps the login's default),
    // opens the station as the login's OK does, and shows it. Returns what the operator was told.
    // `beforeStation` runs once the login has read what it needs and before the station exists, for
    // data the login depends on but the station must not find.
    QStringList openStation(const std::string& user, const QString& line = {},
                            const std::function<void()>& beforeStation = {}) {
        connectAs(user);
        login = std::make_unique<login::TF_ImpressaoEtiquetasLogin>();
        DialogAnswerer answerer;
        login->show();
        waitUntil([&] { return login->isVisible(); });
        if (!line.isEmpty()) {
            // As the operator does, with the keyboard: only a line change moves the login's line row.
            QComboBox* combo = login->DBLookupComboBox2;
            EXPECT_TRUE(giveFocus(combo));
            pressKey(combo, Qt::Key_Home);
            for (int i = 0; i < combo->count() && combo->currentText() != line; ++i)
                pressKey(combo, Qt::Key_Down);
            EXPECT_EQ(login->lineValue(QStringLiteral("DESCRICAO")).toString(), line)
                << "no line " << line.toStdString();
            login->DBLookupComboBox2Exit();
        }
        login->v_origem = login->lineValue("TIPO_PROCESSO").toString();
        login->Q_DireitosUsuarioEstornoBeforeOpen();
        login->Q_DireitosUsuarioEstorno.open();
        login->current_user = QString::fromStdString(user);
        if (beforeStation)
            beforeStation();
        station = static_cast<TF_ImpressaoEtiquetas*>(
            login::TF_ImpressaoEtiquetasLogin::createStation(login.get()));
        login::F_ImpressaoEtiquetas = station;
        login->AjustaProcessos();
        station->show();
        waitUntil([&] { return station->isVisible(); });
        QCoreApplication::processEvents();
        return answerer.seen;
    }

    // Runs a station command as a handler does: a silent abort ends it quietly. Returns what showed.
    QStringList run(const std::function<void()>& command) {
        DialogAnswerer answerer;
        try {
            command();
        } catch (const core::SilentAbort&) {
        }
        QCoreApplication::processEvents();
        return answerer.seen;
    }

    // Presses a key as the operator does: on the station's focused control, where its key preview sees it.
    void pressStationKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        pressKey(station->focusWidget() ? station->focusWidget() : station, key, modifiers);
        QCoreApplication::processEvents();
    }

    void closeStation() {
        if (station) {
            login::F_ImpressaoEtiquetas = nullptr;
            delete station;
            station = nullptr;
        }
        login.reset();
    }

    ScratchDatabase scratch;
    std::unique_ptr<login::TF_ImpressaoEtiquetasLogin> login;
    TF_ImpressaoEtiquetas* station = nullptr;
};

} // namespace station::test
