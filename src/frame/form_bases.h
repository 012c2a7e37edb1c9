#pragma once

// The bases the library's screens are built on: a form with a white tool-bar panel
// (TF_Global_Form5), the single-record screen with its exit button (TF_Single_Form5), the small OK/Cancel
// dialog (TFilter5) and the login dialog (TCF_Login).
//
// Descendants put their controls into ClientArea and their tool buttons into ToolBar1. Handlers are
// virtual; a descendant that overrides one runs the base's first. Key handling follows the forms' key
// preview: FormKeyDown sees every key before the focused control does, FormKeyPress sees the keys the
// control left alone (Enter from edits, combo boxes and grids) and moves the focus on Enter. Every
// handler runs guarded (core/guard.h): what it throws goes to the error presenter, never through Qt.

#include "platform/db/database.h"

#include <QDialog>
#include <QString>

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

namespace frame {

// The objectName of the single-record screen shown last; empty when none (cleared when one is destroyed).
extern QString NomeFormAtivo;

// Letter case an edit forces on what is typed or pasted into it.
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
void SetCharCase(QLineEdit* edit, TEditCharCase charCase);

// A password edit that shows each character as "*" whatever the style's own choice (a round dot in
// most of today's styles).
void showPasswordAsStars(QLineEdit* edit);

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QFrame* Bevel_Panel;
    QToolBar* ToolBar1;
    // Where descendants put their controls, below the tool bar.
    QWidget* ClientArea;

protected:
    // A form with a single border keeps the size it first shows with; a sizeable one can be resized.
    void setSizeable(bool sizeable) { sizeable_ = sizeable; }
    void showEvent(QShowEvent* event) override;

private:
    bool sizeable_ = false;
    bool shownOnce_ = false;
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Sair1;

    virtual void B_SairClick();
    virtual void Sair1Click();
    // Runs at the end of the constructor (lets pending events run once). A descendant with its own
    // FormCreate calls it at the end of its own constructor; the base's has run already by then.
    virtual void FormCreate();
    virtual void FormShow();
    // Runs from the destructor (a descendant's from its own destructor).
    virtual void FormDestroy();
    // Key preview: true when the key is consumed before the focused control sees it.
    virtual bool FormKeyDown(QKeyEvent* event);
    // Enter moves the focus to the next control, or to the next column of a grid (the last wraps to the
    // first); a multi-line text keeps its Enter. True when the key is consumed.
    virtual bool FormKeyPress(QKeyEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class TFilter5 : public QDialog {
    Q_OBJECT
public:
    explicit TFilter5(QWidget* parent = nullptr);

    QToolBar* ToolBar1;
    QToolButton* SpeedButton2; // "&OK"
    QToolButton* SpeedButton1; // "&Cancela"
    QWidget* ClientArea;

    // Leave the active control (its exit handling runs) and close with OK.
    virtual void SpeedButton2Click();
    // Leave the active control and close with Cancel.
    virtual void SpeedButton1Click();
    // Key preview: true when the key is consumed before the focused control sees it.
    virtual bool FormKeyDown(QKeyEvent* event);
    // As TF_Single_Form5's, only when a control has the focus; a refused focus move is ignored.
    virtual bool FormKeyPress(QKeyEvent* event);

protected:
    // Centre on the screen when first shown.
    bool Centred = false;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool shownOnce_ = false;
};

// The login dialogs' base. Its descendants share the handlers below and override only what differs:
// what OK does (B_OkClick) and what happens when the dialog is first shown (FormShow).
class TCF_Login : public TFilter5 {
    Q_OBJECT
public:
    // `databaseName` names the second database object (the login's is "Database_Login_Etiqueta").
    explicit TCF_Login(QWidget* parent = nullptr,
                       const QString& databaseName = QStringLiteral("Database_Login"));

    QLabel* Image1;
    QLabel* Label1;   // "Digite o nome e a Senha do Usuário"
    QLabel* Label2;   // "Usuário"
    QLabel* Label3;   // "Senha"
    QLineEdit* Edit1; // user name
    QLineEdit* Edit2; // password: shown as "*", typed in lower case
    // The credential check's own session (connectUser); disconnected when the dialog goes.
    platform::db::Database Database_Login;

    // Runs once, when the dialog is first shown, before the first FormActivate.
    virtual void FormShow() {}
    // Whenever the dialog shows or becomes active again: the session's user into Edit1, the focus to
    // the password.
    virtual void FormActivate();
    // Enter runs B_OkClick, Esc runs B_CancelClick, wherever the focus is.
    bool FormKeyDown(QKeyEvent* event) override;
    // Closes with OK; a descendant checks the credentials here first.
    virtual void B_OkClick();
    // Disconnects Database_Login and closes with Cancel.
    virtual void B_CancelClick();
    void SpeedButton2Click() override { B_OkClick(); }
    void SpeedButton1Click() override { B_CancelClick(); }

protected:
    // Whether Edit1 and Edit2 name a database account and its password (core::connectUser on
    // Database_Login).
    bool credentialsAccepted();
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool formShown_ = false;
};

} // namespace frame
