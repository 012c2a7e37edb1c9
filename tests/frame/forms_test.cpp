// The form bases offscreen: Enter moves the focus (and the column of a grid), Esc and the exit button
// close the single-record screen, NomeFormAtivo follows the screens, the OK/Cancel dialog leaves its
// active control before it closes, the key preview reaches descendants first, what a handler throws never
// crosses Qt, and the login base's password edit, shared handlers and credential check.

#include "core/credentials.h"
#include "core/guard.h"
#include "frame/form_bases.h"
#include "frame/num_edit.h"
#include "pg_test.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "widget_test.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

// Subclasses of the form bases are shown offscreen, driven with synthetic keys and clicks, and
// then asked for their focus, visibility, result or recorded messages. Input goes to whatever
// widget has the focus in the window, so a test first calls showActive, then sets the focus, then
// sends keys. Screen and Dialog supply ordinary controls, while FailingDialog and FailingScreen
// throw from their handlers and RoutedErrors collects what arrives. NomeFormAtivo and the
// exception handler are shared by the whole process, so the tests that rely on them set or reset
// them. The login tests that check credentials open a database named "Data_Base" before they
// connect a login.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using frame::NomeFormAtivo;

// Presses a key as the keyboard would: the window's short-cuts first, then the focused widget.
void pressKey(QWidget* window, Qt::Key key, const QString& text = {}) {
    // The focus widget is asked for again at each press, so a key that moves the focus sends the
    // next key to the new control. With no focus widget the window itself gets the key.
    station::test::pressKey(window->focusWidget() ? window->focusWidget() : window, key, Qt::NoModifier,
                            text);
}

// Qt's key codes for Latin letters are those of the capitals, so 's' is sent as Qt::Key_S with the
// text "s". The case travels in the text alone; no Shift is reported.
void typeText(QWidget* window, const QString& text) {
    for (const QChar c : text)
        pressKey(window, Qt::Key(c.toUpper().unicode()), QString(c));
}

// Shows the window and waits (boundedly) until it is the active one, so that focus and short-cuts work.
void showActive(QWidget* window) {
    // An EXPECT only records the failure, so the test goes on and later focus checks may fail as a
    // consequence.
    EXPECT_TRUE(station::test::activateWindow(window))
        << window->objectName().toStdString() << " did not become active";
}

// A single-record screen with two edits, a grid of three columns and a memo.
class Screen : public frame::TF_Single_Form5 {
public:
    // The name given here is what NomeFormAtivo is compared with later. The controls are created
    // in the order edtA, edtB, grid, memo, and Qt's default tab order follows creation, which the
    // Enter test counts on.
    explicit Screen(const QString& name) {
        setObjectName(name);
        auto* layout = new QVBoxLayout(ClientArea);
        edtA = new QLineEdit(ClientArea);
        edtB = new QLineEdit(ClientArea);
        grid = new QTableView(ClientArea);
        // Three columns leave room to step and to wrap, and the second row lets a test see that
        // Enter keeps the row.
        model.setColumnCount(3);
        model.setRowCount(2);
        grid->setModel(&model);
        memo = new QPlainTextEdit(ClientArea);
        // The casts give the braced list a single element type; without them the loop over mixed
        // pointer types would not compile.
        for (QWidget* w : {static_cast<QWidget*>(edtA), static_cast<QWidget*>(edtB),
                           static_cast<QWidget*>(grid), static_cast<QWidget*>(memo)})
            layout->addWidget(w);
    }
    QLineEdit* edtA;
    QLineEdit* edtB;
    QTableView* grid;
    QPlainTextEdit* memo;
    QStandardItemModel model;
};

// The lookups go by object name and class, so renaming a control or changing its type breaks this
// test even when the screen looks the same.
TEST(SingleFormTest, HasTheToolBarPanelTheExitButtonAndItsMenu) {
    Screen form("F_Cadastro");
    EXPECT_EQ(form.windowTitle(), "<Inserir um Título>");
    auto* panel = form.findChild<QFrame*>("Panel_ToolBar");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->height(), 37);
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::white));
    for (const char* name : {"Panel_TopToolBar", "Bevel_Panel"})
        EXPECT_NE(form.findChild<QFrame*>(name), nullptr) << name;
    auto* bar = form.findChild<QToolBar*>("ToolBar1");
    auto* exit = form.findChild<QToolButton*>("B_Sair");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->parentWidget(), bar);
    EXPECT_EQ(exit->text(), "&Sair");
    EXPECT_EQ(exit->toolTip(), "Fechar a tela");
    EXPECT_EQ(exit->height(), 26);
    auto* sair1 = form.findChild<QAction*>("Sair1");
    ASSERT_NE(sair1, nullptr);
    EXPECT_EQ(sair1->text(), "&Sair");
    // This short-cut is what lets Esc close the screen from any control.
    EXPECT_EQ(sair1->shortcut(), QKeySequence(Qt::Key_Escape));
}

TEST(SingleFormTest, EnterMovesToTheNextControlAndAlongTheGridsColumns) {
    Screen form("F_Cadastro");
    // hasFocus() is true only in the active window, so the checks below need this call first.
    showActive(&form);
    form.edtA->setFocus();
    pressKey(&form, Qt::Key_Return);
    EXPECT_TRUE(form.edtB->hasFocus());
    pressKey(&form, Qt::Key_Enter); // the keypad's
    EXPECT_TRUE(form.grid->hasFocus());

    // Starting at row 1, column 0, four Enters give columns 1, 2, 0 and 1: the third wraps from
    // the last column to the first, in the same row and without leaving the grid.
    form.grid->setCurrentIndex(form.model.index(1, 0));
    for (int expected : {1, 2, 0, 1}) {
        pressKey(&form, Qt::Key_Return);
        EXPECT_TRUE(form.grid->hasFocus());
        EXPECT_EQ(form.grid->currentIndex().column(), expected);
        EXPECT_EQ(form.grid->currentIndex().row(), 1);
    }
    // The loop ended on column 1. With column 2 hidden there is no visible column to its right, so
    // the next Enter wraps to 0.
    form.grid->setColumnHidden(2, true);
    pressKey(&form, Qt::Key_Return);
    EXPECT_EQ(form.grid->currentIndex().column(), 0) << "a hidden column is passed over";

    form.memo->setFocus();
    pressKey(&form, Qt::Key_Return);
    EXPECT_TRUE(form.memo->hasFocus()) << "a multi-line text keeps its Enter";
    // Exactly one line break in a memo that was empty shows that the key arrived, and arrived
    // once.
    EXPECT_EQ(form.memo->toPlainText(), "\n");
    EXPECT_TRUE(form.isVisible());
}

TEST(SingleFormTest, EscAndTheExitButtonClose) {
    {
        // Each way of closing gets a screen of its own, since the first is already closed when the
        // second is tried.
        Screen form("F_Cadastro");
        showActive(&form);
        form.edtB->setFocus();
        pressKey(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    }
    {
        Screen form("F_Cadastro");
        showActive(&form);
        station::test::mouseClick(form.B_Sair);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST(SingleFormTest, NomeFormAtivoFollowsTheScreensShownAndDestroyed) {
    // The name is global and may still hold what an earlier test left, which would spoil the first
    // check.
    NomeFormAtivo.clear();
    // On the heap, so that the test decides when it is destroyed, after the second screen.
    auto* first = new Screen("F_Primeira");
    EXPECT_EQ(NomeFormAtivo, "") << "not before it shows";
    showActive(first);
    EXPECT_EQ(NomeFormAtivo, "F_Primeira");
    {
        Screen second("F_Segunda");
        showActive(&second);
        EXPECT_EQ(NomeFormAtivo, "F_Segunda");
        second.close();
        EXPECT_EQ(NomeFormAtivo, "F_Segunda") << "closing is not destroying";
    }
    // The second screen was destroyed at the end of its block. The name is emptied, not handed
    // back to the first screen, although that one is still shown.
    EXPECT_EQ(NomeFormAtivo, "");
    // Showing is what sets the name, so the first screen has to be hidden and shown again to get
    // it back.
    first->hide();
    showActive(first);
    EXPECT_EQ(NomeFormAtivo, "F_Primeira");
    delete first;
    EXPECT_EQ(NomeFormAtivo, "");
}

// A dialog with a numeric edit and a plain edit, as the small dialogs of the station are.
class Dialog : public frame::TFilter5 {
public:
    Dialog() {
        auto* layout = new QVBoxLayout(ClientArea);
        edit = new QLineEdit(ClientArea);
        number = new frame::TNumEdit(ClientArea);
        layout->addWidget(edit);
        layout->addWidget(number);
        // A line edit emits this on Enter or on losing the focus. Where a test presses no Enter,
        // the count tells how often the control was left.
        connect(edit, &QLineEdit::editingFinished, [this] { ++editingFinished; });
    }
    // F5 is counted and reported as handled without asking the base. Other keys get the base's own
    // treatment, so overriding this must not swallow them.
    bool FormKeyDown(QKeyEvent* event) override {
        if (event->key() != Qt::Key_F5)
            return TFilter5::FormKeyDown(event);
        ++previewed;
        return true;
    }
    QLineEdit* edit;
    frame::TNumEdit* number;
    int editingFinished = 0;
    int previewed = 0;
};

TEST(FilterDialogTest, OkAndCancelLeaveTheActiveControlAndCloseWithTheirResult) {
    // Both buttons must leave the control, so each result is checked along with the same count.
    const struct {
        const char* button;
        int result;
    } cases[] = {{.button = "SpeedButton2", .result = QDialog::Accepted},
                 {.button = "SpeedButton1", .result = QDialog::Rejected}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Dialog dialog;
        showActive(&dialog);
        dialog.edit->setFocus();
        typeText(&dialog, "abc");
        // A QToolButton by default takes no focus from a mouse click, so the edit loses it only if
        // the dialog sees to that. A count of exactly 1 also means that closing does not report
        // the edit a second time.
        station::test::mouseClick(dialog.findChild<QToolButton*>(c.button));
        EXPECT_EQ(dialog.editingFinished, 1) << "the active control was left first";
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_FALSE(dialog.isVisible());
    }
    Dialog dialog;
    EXPECT_EQ(dialog.SpeedButton2->text(), "&OK");
    EXPECT_EQ(dialog.SpeedButton1->text(), "&Cancela");
}

TEST(FilterDialogTest, EnterMovesTheFocusAndTheKeyPreviewComesFirst) {
    Dialog dialog;
    showActive(&dialog);
    dialog.edit->setFocus();
    // A QDialog normally answers Enter by pressing its default button; here it has to step from
    // edit to number and leave the dialog open.
    pressKey(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.number->hasFocus());
    EXPECT_TRUE(dialog.isVisible()) << "Enter is no default button";

    // The focus is in number now, so the count shows that the form sees a key meant for a child.
    // F6 then goes to the base and leaves the count at 1.
    pressKey(&dialog, Qt::Key_F5);
    EXPECT_EQ(dialog.previewed, 1);
    pressKey(&dialog, Qt::Key_F6);
    EXPECT_EQ(dialog.previewed, 1);
}

// Records what the guards route while it lives.
struct RoutedErrors {
    RoutedErrors() {
        // The handler holds a pointer to this object, so it must not stay installed longer than
        // the object lives.
        core::setExceptionHandler(
            [this](QObject*, const std::exception& error) { messages << QString::fromUtf8(error.what()); });
    }
    // The body runs before messages is destroyed, so no error can be appended to a dead list.
    ~RoutedErrors() { core::setExceptionHandler({}); }
    QStringList messages;
};

// A dialog and a screen whose every handler fails, as a lost connection makes them fail.
class FailingDialog : public frame::TFilter5 {
public:
    FailingDialog() { edit = new QLineEdit(ClientArea); }
    // The base is not called, so nothing closes the dialog and it must still be visible at the
    // end.
    void SpeedButton2Click() override { throw std::runtime_error("OK falhou"); }
    // Only F5 fails here. Enter passes through to the base, so that its failure comes from
    // FormKeyPress.
    bool FormKeyDown(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F5)
            throw std::runtime_error("F5 falhou");
        return TFilter5::FormKeyDown(event);
    }
    bool FormKeyPress(QKeyEvent*) override { throw std::runtime_error("Enter falhou"); }
    QLineEdit* edit;
};

class FailingScreen : public frame::TF_Single_Form5 {
public:
    // Thrown while the screen is being shown; the screen must still appear and become active.
    void FormShow() override { throw std::runtime_error("abertura falhou"); }
    void B_SairClick() override { throw std::runtime_error("Sair falhou"); }
};

TEST(GuardedHandlersTest, WhatAHandlerThrowsIsRoutedAndNeverCrossesQt) {
    // Declared before the dialog and therefore destroyed after it, so errors raised while the
    // dialog goes away still find a handler.
    RoutedErrors routed;
    FailingDialog dialog;
    showActive(&dialog);
    dialog.edit->setFocus();
    station::test::mouseClick(dialog.SpeedButton2);
    pressKey(&dialog, Qt::Key_F5);
    pressKey(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    {
        FailingScreen screen;
        showActive(&screen);
        station::test::mouseClick(screen.B_Sair);
        pressKey(&screen, Qt::Key_Escape); // Sair1 runs B_Sair's command
        EXPECT_TRUE(screen.isVisible());
    }
    // One message for each action, in order: OK click, F5, Enter, showing the screen, exit click,
    // Esc. A handler run twice or an error lost would change the list.
    EXPECT_EQ(routed.messages, (QStringList{"OK falhou", "F5 falhou", "Enter falhou", "abertura falhou",
                                            "Sair falhou", "Sair falhou"}));
}

TEST(LoginBaseTest, PasswordIsShownAsStarsAndTypedInLowerCase) {
    frame::TCF_Login login(nullptr, "Database_Login_Etiqueta");
    EXPECT_EQ(login.Database_Login.name(), "Database_Login_Etiqueta");
    // The registry finds the name whatever its letter case, and the address proves that it is this
    // login's own database.
    EXPECT_EQ(platform::db::DatabaseRegistry::find("DATABASE_LOGIN_ETIQUETA"), &login.Database_Login);
    EXPECT_EQ(login.Label1->text(), "Digite o nome e a Senha do Usuário");
    EXPECT_EQ(login.Label2->text(), "Usuário");
    EXPECT_EQ(login.Label3->text(), "Senha");
    showActive(&login);
    login.Edit2->setFocus();
    // Five keys give "senha" as the value and five stars on display, so the text kept and the text
    // shown are checked apart.
    typeText(&login, "SeNha");
    EXPECT_EQ(login.Edit2->text(), "senha");
    EXPECT_EQ(login.Edit2->displayText(), "*****");
    login.Edit2->clear();
    // insert() sends no key events, so lower-casing done in a key handler alone would fail here.
    login.Edit2->insert("COLADA");
    EXPECT_EQ(login.Edit2->text(), "colada") << "pasted text too";

    // The user name keeps its capital O: only the password edit changes case.
    login.Edit1->setFocus();
    typeText(&login, "Operador");
    EXPECT_EQ(login.Edit1->text(), "Operador");
}

// Both login dialogs rely on these: activation shows the session's user and waits for the password;
// Enter is OK and Esc is Cancel wherever the focus is; Cancel lets the credential check's session go.
TEST(LoginBaseTest, ActivationEnterAndEscAreShared) {
    station::test::ScratchDatabase scratch;
    const auto user = station::test::demoUser("operador");
    // Declared after scratch, so it is destroyed first and its connection ends before the scratch
    // database goes.
    platform::db::Database library("Data_Base");
    library.open(
        station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));

    const struct {
        Qt::Key key;
        int result;
    } cases[] = {{.key = Qt::Key_Return, .result = QDialog::Accepted},
                 {.key = Qt::Key_Enter, .result = QDialog::Accepted},
                 {.key = Qt::Key_Escape, .result = QDialog::Rejected}};
    // A new login for each key, because the previous one is closed and Cancel has ended its
    // session.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        frame::TCF_Login login;
        // The session must exist before the dialog is shown, since activation fills Edit1 from it.
        ASSERT_TRUE(core::connectUser(login.Database_Login, QString::fromStdString(user.name),
                                      QString::fromStdString(user.password)));
        showActive(&login);
        EXPECT_EQ(login.Edit1->text().toStdString(), user.name);
        EXPECT_TRUE(login.Edit2->hasFocus());
        // Moved away from the password on purpose: Enter in Edit1 must accept at once, not step to
        // Edit2 as it would in a plain dialog.
        login.Edit1->setFocus();
        pressKey(&login, c.key);
        EXPECT_FALSE(login.isVisible());
        EXPECT_EQ(login.result(), c.result);
        // OK keeps the session for the caller, while Cancel disconnects it.
        EXPECT_EQ(login.Database_Login.connected(), c.result == QDialog::Accepted);
    }
}

// The credential check against the private database's accounts.
TEST(LoginBaseTest, ConnectUserChecksTheAccountsOwnPassword) {
    station::test::ScratchDatabase scratch;
    const auto user = station::test::demoUser("operador");
    platform::db::Database library("Data_Base");
    library.open(
        station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
    frame::TCF_Login login;

    // The accepted pair comes first, so the refusals that follow start from a session that is
    // already open.
    const struct {
        QString usuario, senha;
        bool accepted;
    } cases[] = {
        {.usuario = QString::fromStdString(user.name),
         .senha = QString::fromStdString(user.password),
         .accepted = true},
        {.usuario = QString::fromStdString(user.name), .senha = "errada", .accepted = false},
        {.usuario = QString::fromStdString(user.name), .senha = "", .accepted = false},
        {.usuario = "", .senha = QString::fromStdString(user.password), .accepted = false},
        {.usuario = "ninguem", .senha = "qualquer", .accepted = false},
        // Connection-string syntax in the name is a name, not more options.
        {.usuario =
             QString::fromStdString(user.name) + "' password='" + QString::fromStdString(user.password),
         .senha = QString::fromStdString(user.password),
         .accepted = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usuario.toStdString() + " / " + c.senha.toStdString());
        EXPECT_EQ(core::connectUser(login.Database_Login, c.usuario, c.senha), c.accepted);
        // One login serves all the cases. After the first it is connected, so the wrong password
        // in the second must also end that session, not merely return false.
        EXPECT_EQ(login.Database_Login.connected(), c.accepted);
        // The name is kept exactly as given, even when it is empty or refused.
        EXPECT_EQ(login.Database_Login.param("USERNAME"), c.usuario);
    }

    // The last case was refused and left no session, so the query below needs a new one.
    ASSERT_TRUE(core::connectUser(login.Database_Login, QString::fromStdString(user.name),
                                  QString::fromStdString(user.password)));
    // The server itself says who is logged in and where, which a true result from connectUser
    // alone would not prove.
    platform::db::Query who(login.Database_Login.connection());
    who.add("SELECT session_user AS usuario, current_database() AS banco");
    who.open();
    EXPECT_EQ(who.field("usuario").asString().toStdString(), user.name);
    EXPECT_EQ(who.field("banco").asString().toStdString(), scratch.name());
}

} // namespace
