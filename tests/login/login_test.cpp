// The operator login and the two password dialogs, driven offscreen against the demonstration plant:
// who sees which lines, what a wrong password does (and what it still stores), the checks that keep the
// station closed, the hand-over to the station, and the keys and focus changes an operator makes.

#include "core/settings.h"
#include "core/silent_abort.h"
#include "dialog_answerer.h"
#include "frame/application.h"
#include "frame/data_module.h"
#include "frame/error_presenter.h"
#include "library/library.h"
#include "login/authorization_dialogs.h"
#include "login/login_form.h"
#include "pg_test.h"
#include "station/station_form.h"
#include "widget_test.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace station::test;
using login::TF_ImpressaoEtiquetasLogin;

namespace {

// Plays the operator at the login form and the two password dialogs, offscreen, against a scratch
// copy of the demonstration plant. A test first alters the plant's data if it needs to, then opens
// Database1 as a user through connectAs, and only then builds a form, which takes its user and
// lines from that session. Modal windows would block a test, so a DialogAnswerer has to be alive
// before the key or click that opens one; it answers and records what showed. The library is
// loaded once for the suite, so sessions, limits and handlers changed by a test must be put back.
class LoginTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The workstation's name is set before the library loads, and the last argument makes it
        // replace a value inherited from the environment.
        setenv("ClientName", "ESTACAO-DEMO", 1);
        library::LibraryLifecycle::load();
        // Plugs in the plain station form without the library's station plugins, which is enough
        // for checking the hand-over. The login passes itself or another widget as owner and
        // receives a newly allocated form.
        TF_ImpressaoEtiquetasLogin::createStation = [](QWidget* owner) {
            return new station::TF_ImpressaoEtiquetas(owner);
        };
    }

    // The library's session is the operator's own, as the host lends it.
    void connectAs(const std::string& user) {
        operatorName = user;
        library::DataModule_Library->Database1.open(
            PrivateCluster::instance().userConnInfo(scratch.name(), user, demoUser(user).password));
    }
    void TearDown() override { library::DataModule_Library->Database1.close(); }

    // Returns the texts in display order, so comparing the list checks the sorting as well as the
    // user's rights.
    QStringList lines(const TF_ImpressaoEtiquetasLogin& form) {
        QStringList names;
        for (int i = 0; i < form.DBLookupComboBox2->count(); ++i)
            names << form.DBLookupComboBox2->itemText(i);
        return names;
    }

    // Chooses the line as the operator does with the keyboard: from the first line downwards, each step a
    // line change.
    void chooseLineByKeys(TF_ImpressaoEtiquetasLogin& form, const QString& description) {
        QComboBox* combo = form.DBLookupComboBox2;
        ASSERT_TRUE(giveFocus(combo));
        // Home gives a known start, and each Down is then a real line change. If the description
        // is not offered, the loop stops at the last entry and the assertion after it reports the
        // mismatch.
        pressKey(combo, Qt::Key_Home);
        for (int i = 0; i < combo->count() && combo->currentText() != description; ++i)
            pressKey(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), description);
        // The combo and the form's line record are separate, so this checks that the record
        // followed the selection. A failed ASSERT leaves only this helper and the test goes on.
        ASSERT_EQ(form.lineValue("DESCRICAO").toString(), description);
    }

    // Types the password into the password edit and presses a key there, as the operator does; returns
    // what showed.
    QStringList typePasswordAndPress(TF_ImpressaoEtiquetasLogin& form, const QString& password, Qt::Key key,
                                     std::function<void(QWidget*)> onStation = {}) {
        form.Edit2->clear();
        EXPECT_TRUE(giveFocus(form.Edit2));
        // Qt's key codes for letters are those of the capitals, so the code is taken from the
        // upper-case character while the text argument carries the character actually typed.
        for (const QChar c : password)
            pressKey(form.Edit2, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
        // Created after the typing and before the deciding key, because that key may run a whole
        // modal station before pressKey returns. The list is complete only then.
        DialogAnswerer answerer(std::move(onStation));
        pressKey(form.Edit2, key);
        return answerer.seen;
    }

    // Presses OK with a password; returns what showed. A silent abort counts as a normal end.
    QStringList pressOk(TF_ImpressaoEtiquetasLogin& form, const QString& password) {
        // Fills the edit directly and calls the handler itself, not through a click, so an
        // exception it throws arrives here. Only SilentAbort is swallowed; any other one fails the
        // test.
        form.Edit2->setText(password);
        DialogAnswerer answerer;
        try {
            form.B_OkClick();
        } catch (const core::SilentAbort&) {
        }
        return answerer.seen;
    }

    // A fixture member, so every test gets its own database and the rows an admin session deletes
    // or closes do not reach the next test.
    ScratchDatabase scratch;
    std::string operatorName;
};

TEST_F(LoginTest, EachUserSeesTheLinesOfItsRights) {
    // The three users cover the whole plant, a part of it and a single line.
    const struct {
        const char* user;
        QStringList lines;
    } cases[] = {
        {.user = "supervisor",
         .lines = {"DESOSSA BOVINA", "DESOSSA SUÍNA - FILIAL", "EMBUTIDOS", "INDUSTRIALIZADOS",
                   "MIÚDOS BOVINOS", "TENDAL - CARCAÇAS"}},
        {.user = "operador", .lines = {"DESOSSA BOVINA", "MIÚDOS BOVINOS", "TENDAL - CARCAÇAS"}},
        {.user = "embutidos", .lines = {"EMBUTIDOS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        connectAs(c.user);
        TF_ImpressaoEtiquetasLogin form;
        form.show();
        EXPECT_EQ(lines(form), c.lines);
        EXPECT_EQ(form.Edit1->text().toStdString(), c.user);
        EXPECT_TRUE(form.Edit1->isReadOnly());
        EXPECT_EQ(form.DBLookupComboBox2->currentIndex() >= 0, true) << "a default line is chosen";
        // The process type must match the default line as soon as the form shows, without the
        // operator having touched the combo.
        EXPECT_EQ(form.v_origem, form.lineValue("TIPO_PROCESSO").toString());
        EXPECT_TRUE(form.parametroPeriferico.Parametrizado) << "the workstation's peripherals are loaded";
        EXPECT_EQ(form.ComboBox1->currentText(), form.parametroPeriferico.portaImpressora1);
        // The next round connects as another user, and the form reads its user and lines from this
        // shared session, so it is closed first.
        library::DataModule_Library->Database1.close();
    }
}

TEST_F(LoginTest, ProcessesAreOfferedOnlyOnLinesWithStages) {
    connectAs("supervisor");
    TF_ImpressaoEtiquetasLogin form;
    form.show();
    chooseLineByKeys(form, "DESOSSA BOVINA");
    // isHidden() tells whether the widget itself was hidden, regardless of its parents, so the
    // check does not depend on how the form is shown offscreen.
    EXPECT_FALSE(form.cmbProcessos->isHidden());
    EXPECT_GT(form.cmbProcessos->count(), 0);
    // The form's current process has to agree with the combo entry already selected, although
    // nobody has picked one yet.
    EXPECT_EQ(form.currentProcess(), form.cmbProcessos->currentData().toLongLong());
    chooseLineByKeys(form, "EMBUTIDOS");
    EXPECT_TRUE(form.cmbProcessos->isHidden());
    EXPECT_TRUE(form.lblProcessos->isHidden());
    EXPECT_EQ(form.v_origem, "E");
}

TEST_F(LoginTest, AWrongPasswordIsRefusedButThePrinterPortIsStored) {
    connectAs("supervisor");
    TF_ImpressaoEtiquetasLogin form;
    form.show();
    form.ComboBox1->setEditText("COM2");
    // The port is saved before the password is checked, which is why a refused login still changes
    // the workstation's row.
    const QStringList seen = pressOk(form, "errada");
    EXPECT_EQ(seen, QStringList{"box: Senha e usuário não combinam !"});
    EXPECT_EQ(form.conectou, 0);
    EXPECT_TRUE(form.current_user.isEmpty());
    EXPECT_TRUE(form.isVisible()) << "the login stays open";

    // Reads through another session, so COM2 is seen only if the login committed it; an open
    // transaction would still show the old port.
    PgConnection admin = scratch.connectAsAdmin();
    EXPECT_EQ(admin
                  .scalar("SELECT porta_impressora_1 FROM orvex_pcp.parametro_balanca "
                          "WHERE id_parametro_balanca = $1",
                          {form.parametroPeriferico.id_parametro_balanca.toString().toStdString()})
                  .value(),
              "COM2");
}

// Another session holding the workstation's row (an ERP screen left editing it) must not freeze the login:
// after the lock timeout the operator is told, and once the row is free the next OK goes through.
TEST_F(LoginTest, ARowLockedElsewhereIsToldAfterTheLockTimeoutAndTheLoginGoesOn) {
    auto& database = library::DataModule_Library->Database1;
    // Set before connectAs, so the session opens with a lock timeout of 300 ms and the test need
    // not wait the default 10 seconds. In PostgreSQL a statement timeout of 0 means none, so only
    // the lock limit can end the wait.
    database.setLimits(platform::db::SessionLimits{300, 0, 0});
    connectAs("supervisor");
    // This suite never calls DBSync, so the presenter has to be installed explicitly for the lock
    // error to reach a window.
    library::LibraryLifecycle::installErrorPresenter();
    TF_ImpressaoEtiquetasLogin form;
    form.show();
    form.ComboBox1->setEditText("COM3");
    // A wrong password is enough here: the port is written before the check, so the lock is met
    // without a station opening.
    form.Edit2->setText("errada");

    PgConnection admin = scratch.connectAsAdmin();
    // The row lock lasts until the transaction ends. Without BEGIN the SELECT would commit by
    // itself and free the row at once.
    admin.exec("BEGIN");
    admin.exec("SELECT * FROM orvex_pcp.parametro_balanca WHERE id_parametro_balanca = $1 FOR UPDATE",
               {form.parametroPeriferico.id_parametro_balanca.toString().toStdString()});
    QStringList seen;
    {
        // A real click is used here instead of pressOk, so the database error goes through the
        // button's handler to the presenter. The block ends this answerer before pressOk creates
        // its own.
        DialogAnswerer answerer;
        mouseClick(form.SpeedButton2);
        seen = answerer.seen;
    }
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.front().startsWith("error: ")) << seen.front().toStdString();
    EXPECT_TRUE(library::F_Erro->sMensagemTecnica.contains("lock timeout"))
        << library::F_Erro->sMensagemTecnica.toStdString();
    EXPECT_TRUE(form.isVisible());

    admin.exec("ROLLBACK");
    // Getting as far as the password refusal shows that the port was stored this time and that the
    // earlier error left the session usable.
    EXPECT_EQ(pressOk(form, "errada"), QStringList{"box: Senha e usuário não combinam !"});
    EXPECT_EQ(admin
                  .scalar("SELECT porta_impressora_1 FROM orvex_pcp.parametro_balanca "
                          "WHERE id_parametro_balanca = $1",
                          {form.parametroPeriferico.id_parametro_balanca.toString().toStdString()})
                  .value(),
              "COM3");
    // The handler and the limits belong to the process and to the shared data module, so the
    // following tests would inherit both.
    frame::LibraryApplication::instance()->setExceptionHandler({});
    database.setLimits(core::LibrarySettings::sessionLimits());
}

TEST_F(LoginTest, TheRightPasswordOpensTheStationAndThenClosesTheLogin) {
    connectAs("embutidos");
    TF_ImpressaoEtiquetasLogin form;
    form.show();
    // The capitals stand for a keyboard with Caps Lock on: the password edit lowers them before
    // the check, so the login still succeeds.
    const QStringList seen = pressOk(form, QString::fromStdString(demoUser("embutidos").password).toUpper());
    EXPECT_EQ(seen, QStringList{"station: Saída da Produção"}) << "capitals are typed in lower case";
    EXPECT_EQ(form.conectou, 1);
    EXPECT_EQ(form.current_user, "embutidos");
    EXPECT_FALSE(form.codigo_user.isEmpty());
    // By the time pressOk returns the station has opened, been closed by the answerer and ended,
    // and only then has the login closed as accepted.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(login::F_ImpressaoEtiquetas, nullptr) << "the station is freed when it closes";
}

TEST_F(LoginTest, TheStationOpensWithThePanelsOfTheChosenLine) {
    connectAs("supervisor");
    const struct {
        const char* line;
        bool stages; // the process panels are shown, "Saldo Produção" hidden
    } cases[] = {{.line = "INDUSTRIALIZADOS", .stages = false}, {.line = "DESOSSA BOVINA", .stages = true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TF_ImpressaoEtiquetasLogin form;
        form.show();
        chooseLineByKeys(form, QString::fromUtf8(c.line));
        // The expectations in the callback run only if a station really opens. Without this flag a
        // login that failed would skip them and the case would pass.
        bool checked = false;
        typePasswordAndPress(
            form, QString::fromStdString(demoUser("supervisor").password), Qt::Key_Return,
            [&](QWidget* station) {
                checked = true;
                // The two process panels and the balance button exclude each other: a line with
                // stages shows the panels and hides the button, a line without does the opposite.
                EXPECT_EQ(station->findChild<QWidget*>("pnlProcesso")->isHidden(), !c.stages);
                EXPECT_EQ(station->findChild<QWidget*>("pnlProdutosProcessos")->isHidden(), !c.stages);
                EXPECT_EQ(station->findChild<QWidget*>("B_SaldoProducao")->isHidden(), c.stages);
            });
        EXPECT_TRUE(checked);
    }
}

TEST_F(LoginTest, ALineWithoutAnActiveOrderKeepsTheStationClosed) {
    PgConnection admin = scratch.connectAsAdmin();
    // Line 2's only order is closed; line 3's hour history has ended.
    admin.exec(
        "UPDATE orvex_pcp.tabela_pcp SET data_encerramento = LOCALTIMESTAMP WHERE id_linha_producao = 2");
    admin.exec(
        "UPDATE orvex_pcp.historico_horas_tabela_pcp SET data_fim = LOCALTIMESTAMP WHERE id_tabela_pcp IN "
        "(SELECT id_tabela_pcp FROM orvex_pcp.tabela_pcp WHERE id_linha_producao = 3)");
    connectAs("operador");
    TF_ImpressaoEtiquetasLogin form;
    form.show();
    // One form serves both rounds, so the second also shows that a refusal leaves the login usable
    // for another line.
    for (const char* line : {"MIÚDOS BOVINOS", "TENDAL - CARCAÇAS"}) {
        chooseLineByKeys(form, QString::fromUtf8(line));
        const QString id = form.lineValue("ID_LINHA_PRODUCAO").toString();
        const QStringList seen = pressOk(form, QString::fromStdString(demoUser("operador").password));
        EXPECT_EQ(seen,
                  QStringList{"message: Não é possível iniciar a pesagem! \nNão existe Ordem de Produção "
                              "ativa  para a linha " +
                              id + " - " + QString::fromUtf8(line) + " !"});
        // conectou tells only that the password was right. It is already 1 although no station
        // opened, so code must not take it as proof of an open station.
        EXPECT_EQ(form.conectou, 1) << "the credentials were accepted";
        EXPECT_TRUE(form.isVisible()) << "the operator may choose another line";
    }
}

TEST_F(LoginTest, AUserWithoutAProductionPlaceIsSentAway) {
    PgConnection admin = scratch.connectAsAdmin();
    admin.exec("DELETE FROM orvex_pcp.local_producao_usuario WHERE usuario = 'embutidos'");
    connectAs("embutidos");
    TF_ImpressaoEtiquetasLogin form;
    form.show();
    const QStringList seen = pressOk(form, QString::fromStdString(demoUser("embutidos").password));
    // The whole text is compared, with its spelling, spacing and line break, so any change to the
    // message has to be made here too.
    EXPECT_EQ(seen, QStringList{"box: Nenhhum \"Local de Produção\" cadastrado para o usuário embutidos.\n "
                                "Informe o Local de Produção nos Parâmetros para continuar !"});
    // Unlike a line without an active order, this cannot be cured by choosing another line, so the
    // login ends instead of waiting.
    EXPECT_FALSE(form.isVisible()) << "the login closes";
    EXPECT_EQ(login::F_ImpressaoEtiquetas, nullptr);
}

TEST_F(LoginTest, TheMenuItemsEnterEscAndCancelWorkAsTheOperatorTypes) {
    {
        // The menu items are found by object name and checked on a form that is never shown; the
        // supervisor's session is then closed because the cases below connect as another user.
        connectAs("supervisor");
        TF_ImpressaoEtiquetasLogin form;
        auto* ok = form.findChild<QAction*>("Ok1");
        auto* cancel = form.findChild<QAction*>("Cancel1");
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(ok->text(), "&Ok");
        EXPECT_EQ(ok->shortcut(), QKeySequence(Qt::Key_Return));
        EXPECT_EQ(cancel->text(), "&Cancel");
        EXPECT_EQ(cancel->shortcut(), QKeySequence(Qt::Key_Escape));
        library::DataModule_Library->Database1.close();
    }

    const QString password = QString::fromStdString(demoUser("embutidos").password);
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter. The Ok item's shortcut
    // names only the first, so the keypad needs a case of its own.
    enum Action { EnterKey, KeypadEnterKey, EscKey, CancelButton };
    const struct {
        const char* name;
        Action action;
        QString password;
        QStringList seen;
        int result;
    } cases[] = {
        {.name = "Enter",
         .action = EnterKey,
         .password = password,
         .seen = {"station: Saída da Produção"},
         .result = QDialog::Accepted},
        {.name = "keypad Enter",
         .action = KeypadEnterKey,
         .password = password,
         .seen = {"station: Saída da Produção"},
         .result = QDialog::Accepted},
        {.name = "Esc", .action = EscKey, .password = password, .seen = {}, .result = QDialog::Rejected},
        {.name = "Cancel button",
         .action = CancelButton,
         .password = password,
         .seen = {},
         .result = QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connectAs("embutidos");
        TF_ImpressaoEtiquetasLogin form;
        // Key presses and shortcuts need an active window, so the form is activated and not merely
        // shown.
        ASSERT_TRUE(activateWindow(&form));
        QStringList seen;
        if (c.action == CancelButton) {
            DialogAnswerer answerer;
            mouseClick(form.SpeedButton1);
            seen = answerer.seen;
        } else {
            const Qt::Key key = c.action == EnterKey         ? Qt::Key_Return
                                : c.action == KeypadEnterKey ? Qt::Key_Enter
                                                             : Qt::Key_Escape;
            // Esc is pressed with the right password already typed, so an empty list of windows
            // proves that it cancels and does not submit.
            seen = typePasswordAndPress(form, c.password, key);
        }
        EXPECT_EQ(seen, c.seen);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), c.result);
        if (c.result == QDialog::Rejected) {
            // The form checks passwords on a connection of its own, separate from Database1, and
            // leaving without a station must close it.
            EXPECT_FALSE(form.Database_Login.connected()) << "Cancel lets the credential check's session go";
        }
        library::DataModule_Library->Database1.close();
    }
}

TEST_F(LoginTest, AUserWithoutLinesIsToldSoAndTheLoginStaysOpen) {
    PgConnection admin = scratch.connectAsAdmin();
    // Only the rights to lines are removed. The account and its password stay valid, so the
    // refusal comes after the credentials were accepted.
    admin.exec("DELETE FROM orvex_pcp.usuario_linha_producao WHERE usuario = 'embutidos'");
    connectAs("embutidos");
    TF_ImpressaoEtiquetasLogin form;
    ASSERT_TRUE(activateWindow(&form));
    EXPECT_EQ(form.DBLookupComboBox2->count(), 0);
    const QStringList seen =
        typePasswordAndPress(form, QString::fromStdString(demoUser("embutidos").password), Qt::Key_Return);
    EXPECT_EQ(seen, QStringList{"box: O Usuário sem permissão para esta operação ! "});
    EXPECT_EQ(form.conectou, 1) << "the credentials were accepted";
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(login::F_ImpressaoEtiquetas, nullptr);
}

// The chosen process is the operator's until the line changes: leaving the line combo, opening its list
// or the station opening over the login keep it.
TEST_F(LoginTest, TheChosenProcessSurvivesFocusChangesUntilTheLineChanges) {
    connectAs("supervisor");
    TF_ImpressaoEtiquetasLogin form;
    ASSERT_TRUE(activateWindow(&form));
    chooseLineByKeys(form, "DESOSSA BOVINA");
    // Needs more than the first process, so that Down can move to the second entry, whose data is
    // then the expected value.
    ASSERT_GE(form.cmbProcessos->count(), 3);
    ASSERT_TRUE(giveFocus(form.cmbProcessos, Qt::TabFocusReason));
    pressKey(form.cmbProcessos, Qt::Key_Down);
    const qlonglong chosen = form.cmbProcessos->itemData(1).toLongLong();
    ASSERT_EQ(form.currentProcess(), chosen);

    QComboBox* lines = form.DBLookupComboBox2;
    // Goes back to the line combo and leaves it with Tab without changing the line; a handler that
    // reloads the processes on every exit would fall back to the first one.
    ASSERT_TRUE(giveFocus(lines, Qt::BacktabFocusReason));
    pressKey(lines, Qt::Key_Tab);
    EXPECT_FALSE(lines->hasFocus());
    EXPECT_EQ(form.currentProcess(), chosen) << "after leaving the line combo";
    EXPECT_EQ(form.cmbProcessos->currentData().toLongLong(), chosen);

    ASSERT_TRUE(giveFocus(lines));
    // F4 opens a combo box's list in Qt. The popup may appear and vanish with a delay, hence the
    // waits on its view before the process is compared.
    pressKey(lines, Qt::Key_F4);
    ASSERT_TRUE(waitUntil([&] { return lines->view()->isVisible(); }));
    lines->hidePopup();
    ASSERT_TRUE(waitUntil([&] { return !lines->view()->isVisible(); }));
    EXPECT_EQ(form.currentProcess(), chosen) << "after the line's list opened and closed";

    // If the station never opens, the callback does not run and the final comparison sees -1
    // instead of a process.
    qlonglong underTheStation = -1;
    ASSERT_TRUE(giveFocus(lines));
    form.Edit2->setText(QString::fromStdString(demoUser("supervisor").password));
    {
        DialogAnswerer answerer([&](QWidget*) { underTheStation = form.currentProcess(); });
        // Return is pressed in the line combo and not in the password edit, so the login has to
        // accept it from there as well.
        pressKey(lines, Qt::Key_Return);
        EXPECT_EQ(answerer.seen, QStringList{"station: Saída da Produção"});
    }
    EXPECT_EQ(underTheStation, chosen) << "while the station is open";
}

TEST_F(LoginTest, ANewLineStartsAtItsFirstProcess) {
    connectAs("supervisor");
    TF_ImpressaoEtiquetasLogin form;
    ASSERT_TRUE(activateWindow(&form));
    chooseLineByKeys(form, "DESOSSA BOVINA");
    ASSERT_TRUE(giveFocus(form.cmbProcessos));
    pressKey(form.cmbProcessos, Qt::Key_Down);
    ASSERT_EQ(form.cmbProcessos->currentIndex(), 1);
    // Changing to a line without stages and back counts as two line changes, so the second process
    // picked above must not be remembered.
    chooseLineByKeys(form, "EMBUTIDOS");
    chooseLineByKeys(form, "DESOSSA BOVINA");
    EXPECT_EQ(form.cmbProcessos->currentIndex(), 0);
    EXPECT_EQ(form.currentProcess(), form.cmbProcessos->itemData(0).toLongLong());
}

// The reversal rights are read for the company of the chosen line: the supervisor reads box labels
// automatically in company 1 and by hand in company 2.
TEST_F(LoginTest, ReversalRightsAreThoseOfTheChosenLinesCompany) {
    const struct {
        const char* line;
        qlonglong company;
        const char* reading;
    } cases[] = {
        {.line = "DESOSSA BOVINA", .company = 1, .reading = "A"},
        {.line = "DESOSSA SUÍNA - FILIAL", .company = 2, .reading = "M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        connectAs("supervisor");
        TF_ImpressaoEtiquetasLogin form;
        ASSERT_TRUE(activateWindow(&form));
        chooseLineByKeys(form, QString::fromUtf8(c.line));
        // The station opens and is closed again inside this call. The rights query is still open
        // on the form afterwards and can be read.
        typePasswordAndPress(form, QString::fromStdString(demoUser("supervisor").password), Qt::Key_Return);
        ASSERT_EQ(form.conectou, 1);
        const platform::db::Query& rights = form.Q_DireitosUsuarioEstorno;
        // Checks both the parameter sent and the row that came back. One row is required, since a
        // user may hold rights in several companies and only the chosen line's company counts.
        EXPECT_EQ(rights.param("codigo_empresa").toLongLong(), c.company);
        ASSERT_EQ(rights.rowCount(), 1);
        EXPECT_EQ(rights.field("codigo_empresa").asInteger(), c.company);
        EXPECT_EQ(rights.field("tipo_permissao_estorno").asString(), "T");
        EXPECT_EQ(rights.field("forma_leitura").asString(), c.reading);
        library::DataModule_Library->Database1.close();
    }
}

TEST_F(LoginTest, VerificaSenhaChecksOnEscapeAndReportsWhoTyped) {
    connectAs("operador");
    const auto supervisor = demoUser("supervisor");
    // The cases separate the two ways to fail, a wrong password and an unknown user with a valid
    // one, and show that capitals in the name or the password do no harm.
    const struct {
        QString user, password;
        bool accepted;
    } cases[] = {
        {.user = "SUPERVISOR", .password = QString::fromStdString(supervisor.password), .accepted = true},
        {.user = "supervisor",
         .password = QString::fromStdString(supervisor.password).toUpper(),
         .accepted = true},
        {.user = "SUPERVISOR", .password = "errada", .accepted = false},
        {.user = "NINGUEM", .password = QString::fromStdString(supervisor.password), .accepted = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.toStdString() + "/" + c.password.toStdString());
        login::TF_VerificaSenha dialog;
        dialog.Usuario->setText("preset");
        DialogAnswerer answerer;
        // exec() does not return until the dialog closes, so the operator's steps are queued first
        // and run once its event loop starts.
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(dialog.Usuario->text(), "OPERADOR") << "the session user replaces a preset";
            dialog.Usuario->setText(c.user);
            dialog.Senha->setText(c.password);
            dialog.Senha->setFocus();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            dialog.FormKeyDown(&escape); // Esc checks, it does not cancel
            // A refused check leaves the dialog open, and exec() would then never return. An
            // accepted one has already closed it, so the button is pressed only when needed.
            if (dialog.isVisible())
                dialog.SpeedButton1Click();
        });
        dialog.exec();
        EXPECT_EQ(dialog.Conectou, c.accepted);
        EXPECT_EQ(answerer.seen.contains("box: Senha e usuário não combinam !"), !c.accepted);
        // The name edit turns its text to capitals, so "supervisor" is read back as "SUPERVISOR".
        EXPECT_EQ(dialog.Usuario->text(), c.user.toUpper());
    }
}

TEST_F(LoginTest, VerificaSenhaShowsThePasswordAsStars) {
    connectAs("operador");
    login::TF_VerificaSenha dialog;
    dialog.show();
    ASSERT_TRUE(giveFocus(dialog.Senha));
    // Typed key by key, so the edit's own handling applies: the capital S is stored in lower case,
    // and each of the five characters shows as one star.
    for (const QChar c : QString("Senha"))
        pressKey(dialog.Senha, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    EXPECT_EQ(dialog.Senha->text(), "senha");
    EXPECT_EQ(dialog.Senha->displayText(), "*****");
    dialog.SpeedButton1Click();
}

// The login and the release dialog tell the account's numeric id, whatever case its name was typed in.
TEST_F(LoginTest, TheUsersIdIsTheAccountsOwn) {
    PgConnection admin = scratch.connectAsAdmin();
    // PostgreSQL's own oid of the role is the reference, read through the admin session so that it
    // does not depend on the code under test.
    const QString supervisorId = QString::fromStdString(
        admin.scalar("SELECT oid::text FROM pg_roles WHERE rolname = 'supervisor'").value());
    const QString embutidosId = QString::fromStdString(
        admin.scalar("SELECT oid::text FROM pg_roles WHERE rolname = 'embutidos'").value());

    // The session belongs to one user while another one's name is typed, so an id taken from the
    // session instead of the typed account would be noticed.
    connectAs("operador");
    for (const QString& typed : {QString("supervisor"), QString("SUPERVISOR")}) {
        SCOPED_TRACE(typed.toStdString());
        login::TF_LoginLiberacaoPesagemDesossa dialog;
        DialogAnswerer answerer;
        QTimer::singleShot(0, [&] {
            // Once active: activation puts the session's user back into the name.
            if (!giveFocus(dialog.Edit2))
                return;
            dialog.Edit1->setText(typed);
            dialog.Edit2->setText(QString::fromStdString(demoUser("supervisor").password));
            // Return submits the typed name and password. The name is filled only after the focus
            // has settled, because activation would overwrite it.
            pressKey(dialog.Edit2, Qt::Key_Return);
        });
        dialog.exec();
        EXPECT_TRUE(dialog.Conected);
        EXPECT_EQ(dialog.UserCode, supervisorId);
    }
    library::DataModule_Library->Database1.close();

    connectAs("embutidos");
    TF_ImpressaoEtiquetasLogin form;
    form.show();
    // The same rule is checked for the login itself, where the account is the session's own user.
    pressOk(form, QString::fromStdString(demoUser("embutidos").password));
    EXPECT_EQ(form.codigo_user, embutidosId);
}

TEST_F(LoginTest, ReleaseLoginClosesAfterOneAttempt) {
    connectAs("operador");
    const auto supervisor = demoUser("supervisor");
    // exec() returns after a single press of OK in both rounds, so a wrong password closes this
    // dialog too, unlike the other password dialog, which stays open.
    for (bool right : {true, false}) {
        login::TF_LoginLiberacaoPesagemDesossa dialog;
        DialogAnswerer answerer;
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(dialog.Edit1->text(), "operador");
            dialog.Edit1->setText("supervisor");
            dialog.Edit2->setText(right ? QString::fromStdString(supervisor.password) : QString("errada"));
            dialog.B_OkClick();
        });
        dialog.exec();
        EXPECT_EQ(dialog.Conected, right);
        EXPECT_TRUE(answerer.seen.isEmpty()) << "the caller reports a refusal";
        // After a refusal the name and the id stay empty, so a caller cannot take over the
        // identity that was merely typed.
        EXPECT_EQ(dialog.Username, right ? "supervisor" : "");
        EXPECT_EQ(dialog.UserCode.isEmpty(), !right);
    }
}

} // namespace
