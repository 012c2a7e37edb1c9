#pragma once

// The small password dialogs that release restricted station commands: they only establish that the
// typed user name and password are valid database credentials and tell who typed them; the caller
// decides what that user may do.

#include "frame/form_bases.h"
#include "platform/db/query.h"

class QLabel;
class QLineEdit;

namespace login {

// "Login" for the second copy and the last-label reprint: asks for a user and a password and stays open
// until they are accepted or the operator cancels (Esc in the fields checks, it does not cancel).
class TF_VerificaSenha : public frame::TFilter5 {
    Q_OBJECT
public:
    explicit TF_VerificaSenha(QWidget* parent = nullptr);

    QLabel* Label1;     // "Digite o nome do usuário e a senha"
    QLabel* Label2;     // "Usuário"
    QLabel* Label3;     // "Senha"
    QLineEdit* Usuario; // typed in upper case
    QLineEdit* Senha;   // shown as "*", typed in lower case
    platform::db::Query Query1;
    platform::db::Database Database_Login{QStringLiteral("Database_Senha")};
    bool Conectou = false;

    void FormShow();
    void UsuarioExit();
    void SpeedButton2Click() override;
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "Login para Liberação" for the lot change: closes after one attempt either way; the caller reads
// Conected and reports a refusal. Keys, activation and Cancel are the login base's.
class TF_LoginLiberacaoPesagemDesossa : public frame::TCF_Login {
    Q_OBJECT
public:
    explicit TF_LoginLiberacaoPesagemDesossa(QWidget* parent = nullptr);

    bool Conected = false;
    QString Username;
    QString UserCode;

    void B_OkClick() override;
};

} // namespace login
