// The operator login and the two password dialogs, driven offscreen against the demonstration plant:
// who sees which lines, what a wrong password does (and what it still stores), the checks that keep the
// station closed, and the hand-over to the station.

#include "core/settings.h"
#include "core/silent_abort.h"
#include "frame/application.h"
#include "frame/data_module.h"
#include "frame/error_presenter.h"
#include "library/library.h"
#include "login/authorization_dialogs.h"
#include "login/login_form.h"
#include "pg_test.h"
#include "station/station_form.h"
#include "widget_test.h"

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

// Answers every dialog that opens while an action runs: message boxes and the standard message dialog
// are read and closed, the station is noted and closed. Nothing can stay open, so no test can hang.
class DialogAnswerer {
public:
    DialogAnswerer() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }

    QStringList seen;

private:
    void answer() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                seen << "box: " + box->text();
                box->done(QMessageBox::Ok);
            } else if (w->objectName() == "F_MensagemPadrao") {
                seen << "message: " + w->findChild<QLabel*>("lblMsg")->text();
                static_cast<QDialog*>(w)->done(1);
            } else if (w->objectName() == "F_Erro") {
                seen << "error: " + w->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
                static_cast<QDialog*>(w)->done(1);
            } else if (w->objectName() == "F_ImpressaoEtiquetas") {
                seen << "station: " + w->windowTitle();
                static_cast<QDialog*>(w)->reject();
            }
        }
    }
    QTimer timer_;
};

class LoginTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("ClientName", "ESTACAO-DEMO", 1);
        library::TLibrary::Load();
        installModalWatchdogForEveryTest();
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

    QStringList lines(const TF_ImpressaoEtiquetasLogin& form) {
        QStringList names;
        for (int i = 0; i < form.DBLookupComboBox2->count(); ++i)
            names << form.DBLookupComboBox2->itemText(i);
        return names;
    }

    void chooseLine(TF_ImpressaoEtiquetasLogin& form, const QString& description) {
        const int row = form.DBLookupComboBox2->findText(description);
        ASSERT_GE(row, 0) << description.toStdString();
        form.DBLookupComboBox2->setCurrentIndex(row);
        emit form.DBLookupComboBox2->activated(row);
    }

    // Presses OK with a password; returns what showed. A silent abort counts as a normal end.
    QStringList pressOk(TF_ImpressaoEtiquetasLogin& form, const QString& password) {
        form.Edit2->setText(password);
        DialogAnswerer answerer;
        try {
            form.B_OkClick();
        } catch (const core::SilentAbort&) {
        }
        return answerer.seen;
    }

    ScratchDatabase scratch;
    std::string operatorName;
};

TEST_F(LoginTest, EachUserSeesTheLinesOfItsRights) {
    const struct {
        const char* user;
        QStringList lines;
    } cases[] = {
        {"supervisor",
         {"DESOSSA BOVINA", "DESOSSA SUÍNA - FILIAL", "EMBUTIDOS", "INDUSTRIALIZADOS", "MIÚDOS BOVINOS",
          "TENDAL - CARCAÇAS"}},
        {"operador", {"DESOSSA BOVINA", "MIÚDOS BOVINOS", "TENDAL - CARCAÇAS"}},
        {"embutidos", {"EMBUTIDOS"}},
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
        EXPECT_EQ(form.v_origem, form.linha("TIPO_PROCESSO").toString());
        EXPECT_TRUE(form.parametroPeriferico.Parametrizado) << "the workstation's peripherals are loaded";
        EXPECT_EQ(form.ComboBox1->currentText(), form.parametroPeriferico.portaImpressora1);
        library::DataModule_Library->Database1.close();
    }
}

TEST_F(LoginTest, ProcessesAreOfferedOnlyOnLinesWithStages) {
    connectAs("supervisor");
    TF_ImpressaoEtiquetasLogin form;
    form.show();
    chooseLine(form, "DESOSSA BOVINA");
    EXPECT_FALSE(form.cmbProcessos->isHidden());
    EXPECT_GT(form.cmbProcessos->count(), 0);
    EXPECT_EQ(form.processoAtual(), form.cmbProcessos->currentData().toLongLong());
    chooseLine(form, "EMBUTIDOS");
    EXPECT_TRUE(form.cmbProcessos->isHidden());
    EXPECT_TRUE(form.lblProcessos->isHidden());
    EXPECT_EQ(form.v_origem, "E");
}

TEST_F(LoginTest, AWrongPasswordIsRefusedButThePrinterPortIsStored) {
    connectAs("supervisor");
    TF_ImpressaoEtiquetasLogin form;
    form.show();
    form.ComboBox1->setEditText("COM2");
    const QStringList seen = pressOk(form, "errada");
    EXPECT_EQ(seen, QStringList{"box: Senha e usuário não combinam !"});
    EXPECT_EQ(form.conectou, 0);
    EXPECT_TRUE(form.current_user.isEmpty());
    EXPECT_TRUE(form.isVisible()) << "the login stays open";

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
    database.setLimits(platform::db::SessionLimits{300, 0, 0});
    connectAs("supervisor");
    library::TLibrary::InstallErrorPresenter();
    TF_ImpressaoEtiquetasLogin form;
    form.show();
    form.ComboBox1->setEditText("COM3");
    form.Edit2->setText("errada");

    PgConnection admin = scratch.connectAsAdmin();
    admin.exec("BEGIN");
    admin.exec("SELECT * FROM orvex_pcp.parametro_balanca WHERE id_parametro_balanca = $1 FOR UPDATE",
               {form.parametroPeriferico.id_parametro_balanca.toString().toStdString()});
    QStringList seen;
    {
        DialogAnswerer answerer;
        mouseClick(form.SpeedButton2);
        seen = answerer.seen;
    }
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.front().startsWith("error: ")) << seen.front().toStdString();
    EXPECT_TRUE(library::F_Erro->sMensagemTecnica.contains("lock timeout"))
        << library::F_Erro->sMensagemTecnica.toStdString();
    EXPECT_TRUE(form.isVisible());

    admin.exec("ROLLBACK");
    EXPECT_EQ(pressOk(form, "errada"), QStringList{"box: Senha e usuário não combinam !"});
    EXPECT_EQ(admin
                  .scalar("SELECT porta_impressora_1 FROM orvex_pcp.parametro_balanca "
                          "WHERE id_parametro_balanca = $1",
                          {form.parametroPeriferico.id_parametro_balanca.toString().toStdString()})
                  .value(),
              "COM3");
    frame::TLibraryApplication::instance()->setExceptionHandler({});
    database.setLimits(core::LibrarySettings::sessionLimits());
}

TEST_F(LoginTest, TheRightPasswordOpensTheStationAndThenClosesTheLogin) {
    connectAs("embutidos");
    TF_ImpressaoEtiquetasLogin form;
    form.show();
    const QStringList seen = pressOk(form, QString::fromStdString(demoUser("embutidos").password).toUpper());
    EXPECT_EQ(seen, QStringList{"station: Saída da Produção"}) << "capitals are typed in lower case";
    EXPECT_EQ(form.conectou, 1);
    EXPECT_EQ(form.current_user, "embutidos");
    EXPECT_FALSE(form.codigo_user.isEmpty());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(login::F_ImpressaoEtiquetas, nullptr) << "the station is freed when it closes";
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
    for (const char* line : {"MIÚDOS BOVINOS", "TENDAL - CARCAÇAS"}) {
        chooseLine(form, QString::fromUtf8(line));
        const QString id = form.linha("ID_LINHA_PRODUCAO").toString();
        const QStringList seen = pressOk(form, QString::fromStdString(demoUser("operador").password));
        EXPECT_EQ(seen,
                  QStringList{"message: Não é possível iniciar a pesagem! \rNão existe Ordem de Produção "
                              "ativa  para a linha " +
                              id + " - " + QString::fromUtf8(line) + " !"});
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
    EXPECT_EQ(seen, QStringList{"box: Nenhhum \"Local de Produção\" cadastrado para o usuário embutidos.\n "
                                "Informe o Local de Produção nos Parâmetros para continuar !"});
    EXPECT_FALSE(form.isVisible()) << "the login closes";
    EXPECT_EQ(login::F_ImpressaoEtiquetas, nullptr);
}

TEST_F(LoginTest, VerificaSenhaChecksOnEscapeAndReportsWhoTyped) {
    connectAs("operador");
    const auto supervisor = demoUser("supervisor");
    const struct {
        QString user, password;
        bool accepted;
    } cases[] = {
        {"SUPERVISOR", QString::fromStdString(supervisor.password), true},
        {"supervisor", QString::fromStdString(supervisor.password).toUpper(), true},
        {"SUPERVISOR", "errada", false},
        {"NINGUEM", QString::fromStdString(supervisor.password), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.toStdString() + "/" + c.password.toStdString());
        login::TF_VerificaSenha dialog;
        dialog.Usuario->setText("preset");
        DialogAnswerer answerer;
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(dialog.Usuario->text(), "OPERADOR") << "the session user replaces a preset";
            dialog.Usuario->setText(c.user);
            dialog.Senha->setText(c.password);
            dialog.Senha->setFocus();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            dialog.FormKeyDown(&escape); // Esc checks, it does not cancel
            if (dialog.isVisible())
                dialog.SpeedButton1Click();
        });
        dialog.exec();
        EXPECT_EQ(dialog.Conectou, c.accepted);
        EXPECT_EQ(answerer.seen.contains("box: Senha e usuário não combinam !"), !c.accepted);
        EXPECT_EQ(dialog.Usuario->text(), c.user.toUpper());
    }
}

TEST_F(LoginTest, ReleaseLoginClosesAfterOneAttempt) {
    connectAs("operador");
    const auto supervisor = demoUser("supervisor");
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
        EXPECT_EQ(dialog.Username, right ? "supervisor" : "");
        EXPECT_EQ(dialog.UserCode.isEmpty(), !right);
    }
}

} // namespace
