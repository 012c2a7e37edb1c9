/*
 * Checks a typed user name and password against the database for two dialogs that end differently.
 * TF_VerificaSenha tries the pair through its own Database_Login and hands over to the base's
 * SpeedButton2Click on success, with Conectou set for the caller; a failure shows a message and
 * leaves the dialog open. TF_LoginLiberacaoPesagemDesossa asks the login base's
 * credentialsAccepted and accepts the dialog after either outcome, so its caller has to read
 * Conected and not the dialog's result.
 */
#include "authorization_dialogs.h"

#include "core/credentials.h"
#include "core/guard.h"
#include "core/shared_routines.h"
#include "frame/message_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace login {

using platform::db::Query;

namespace {

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

TF_VerificaSenha::TF_VerificaSenha(QWidget* parent)
    : TFilter5(parent) {
    setObjectName(QStringLiteral("F_VerificaSenha"));
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Centred = true;

    Label1 = new QLabel(QStringLiteral("Digite o nome do usuário e a senha"), ClientArea);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Usuário"), ClientArea);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Senha"), ClientArea);
    Label3->setObjectName(QStringLiteral("Label3"));
    Usuario = new QLineEdit(ClientArea);
    Usuario->setObjectName(QStringLiteral("Usuario"));
    frame::SetCharCase(Usuario, frame::ecUpperCase);
    Senha = new QLineEdit(ClientArea);
    Senha->setObjectName(QStringLiteral("Senha"));
    frame::showPasswordAsStars(Senha);
    frame::SetCharCase(Senha, frame::ecLowerCase);
    Label2->setBuddy(Usuario);
    Label3->setBuddy(Senha);
    Usuario->installEventFilter(this);
    Senha->installEventFilter(this);

    auto* grid = new QGridLayout(ClientArea);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Usuario, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Senha, 2, 1);

    Query1.add("SELECT /*PRG #4760*/ * FROM DUAL");
}

void TF_VerificaSenha::showEvent(QShowEvent* event) {
    TFilter5::showEvent(event);
    core::guarded(this, [this] { FormShow(); });
}

// Clears Conectou on every show, so that an acceptance from an earlier use of the same dialog
// cannot be read as a new one.
void TF_VerificaSenha::FormShow() {
    Usuario->setText(core::UsuarioAtual());
    Conectou = false;
    if (Senha->isEnabled())
        Senha->setFocus();
}

void TF_VerificaSenha::UsuarioExit() {
    Usuario->setText(Usuario->text().toUpper());
}

bool TF_VerificaSenha::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Usuario && event->type() == QEvent::FocusOut)
        core::guarded(this, [this] { UsuarioExit(); });
    return TFilter5::eventFilter(watched, event);
}

bool TF_VerificaSenha::FormKeyDown(QKeyEvent* event) {
    const bool escape = event->key() == Qt::Key_Escape;
    // Enter in Usuario moves on to the password, while Esc in either field and Enter in Senha run
    // the check. Returning before the base call keeps the base from acting on these keys as well.
    if (focusWidget() == Usuario && (isEnter(event) || escape)) {
        if (escape)
            SpeedButton2Click();
        else
            Senha->setFocus();
        return true;
    }
    if (focusWidget() == Senha && (isEnter(event) || escape)) {
        SpeedButton2Click();
        return true;
    }
    return TFilter5::FormKeyDown(event);
}

void TF_VerificaSenha::SpeedButton2Click() {
    // Esc can start the check while the focus is still in Usuario, before its focus-out has put
    // the name in upper case.
    UsuarioExit();
    bool connected = false;
    // An exception from the query or the connection counts as a refusal, so the operator gets the
    // same message as for a wrong password.
    try {
        Query1.open(); // the library's own session is the one whose server and database are checked
        connected = core::connectUser(Database_Login, Usuario->text(), Senha->text());
    } catch (const std::exception&) {
        connected = false;
    }
    if (connected) {
        // Set before the base's handler, so the result already stands if that handler ends the
        // dialog.
        Conectou = true;
        TFilter5::SpeedButton2Click();
        return;
    }
    Conectou = false;
    frame::showMessageBox(QMessageBox::Critical, QStringLiteral("Erro"),
                          QStringLiteral("Senha e usuário não combinam !"), this);
    Senha->setFocus();
}

// ---------------------------------------------------------------------------------------------------

TF_LoginLiberacaoPesagemDesossa::TF_LoginLiberacaoPesagemDesossa(QWidget* parent)
    : TCF_Login(parent) {
    setObjectName(QStringLiteral("F_LoginLiberacaoPesagemDesossa"));
    setWindowTitle(QStringLiteral("Login para Liberação"));
}

void TF_LoginLiberacaoPesagemDesossa::B_OkClick() {
    // Username and UserCode are written on success only; after a refusal they keep their earlier
    // values, empty in a new dialog.
    Conected = credentialsAccepted();
    if (Conected) {
        Username = Edit1->text();
        UserCode = core::accountUserId({QStringLiteral(" SELECT USER_ID ID FROM ALL_USERS "),
                                        QStringLiteral("  WHERE USERNAME = :USUARIO ")},
                                       Username);
    }
    accept();
}

} // namespace login
