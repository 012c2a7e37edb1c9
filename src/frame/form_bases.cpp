/*
 * Builds the library's base dialogs: one with a toolbar and client area, one that adds an exit
 * button and menu, an OK/Cancel dialog, and a login on top of that. A key press has two stages:
 * KeyPreview offers it to FormKeyDown before the focused control sees it, and keyPressEvent offers
 * it to FormKeyPress once the controls have left it alone. Either handler stops the key by
 * returning true. Work that needs the final size or a fully built object waits for the show
 * events.
 */
#include "form_bases.h"

#include "core/credentials.h"
#include "core/guard.h"
#include "core/shared_routines.h"
#include "platform/db/query.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <libpq-fe.h>

namespace frame {

// Follows the life of TF_Single_Form5 windows: FormShow stores the object name here and
// FormDestroy empties it.
QString NomeFormAtivo;

namespace {

// Rewrites whatever reaches the edit, typed or pasted, in one letter case.
class CharCaseValidator : public QValidator {
public:
    CharCaseValidator(TEditCharCase charCase, QObject* parent)
        : QValidator(parent)
        , charCase_(charCase) {}

    // Changes the text in place and accepts it, so no input is refused: with ecUpperCase "aB1"
    // becomes "AB1". Any other case value gives lower case, which is why SetCharCase installs no
    // validator for ecNormal.
    State validate(QString& input, int&) const override {
        input = charCase_ == ecUpperCase ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    TEditCharCase charCase_;
};

// Hands every key meant for a control of the form to the form first (the forms' key preview).
class KeyPreview : public QObject {
public:
    KeyPreview(QWidget* form, std::function<bool(QKeyEvent*)> handler)
        : QObject(form)
        , form_(form)
        , handler_(std::move(handler)) {
        // Filters the whole application, because key events go straight to the focused child and a
        // filter on the form alone would miss them. The form owns this object, so the filter ends
        // with the form.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        // Only the first delivery: a key the control ignores travels on to its parents.
        QWidget* target = form_->focusWidget() ? form_->focusWidget() : form_;
        if (watched != target || static_cast<QWidget*>(watched)->window() != form_)
            return false;
        bool consumed = true; // a key whose handler failed goes no further
        core::guarded(form_, [&] { consumed = handler_(static_cast<QKeyEvent*>(event)); });
        return consumed;
    }

private:
    QWidget* form_;
    std::function<bool(QKeyEvent*)> handler_;
};

// The keypad's Enter carries KeypadModifier, so that one is tolerated; Enter with Shift, Ctrl or
// Alt does not count.
bool isEnter(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           !(event->modifiers() & ~Qt::KeypadModifier);
}

// The grid's current cell moves to the next shown column; from the last back to the first.
void nextGridColumn(QAbstractItemView* grid) {
    const QAbstractItemModel* model = grid->model();
    const QModelIndex current = grid->currentIndex();
    if (!model || model->columnCount() == 0)
        return;
    const int columns = model->columnCount();
    const auto* table = qobject_cast<QTableView*>(grid);
    // Starting at -1 makes column 0 the first candidate when there is no current cell.
    int column = current.isValid() ? current.column() : -1;
    // With 4 columns, the current one 3 and column 0 hidden, the steps try (3+1)%4 = 0, then 1,
    // and stop there. The bound of one full round ends the loop even when all columns are hidden.
    // Views other than tables take the very next column.
    for (int step = 0; step < columns; ++step) {
        column = (column + 1) % columns;
        if (!table || !table->isColumnHidden(column))
            break;
    }
    const int row = current.isValid() ? current.row() : 0;
    grid->setCurrentIndex(model->index(row, column));
}

// Enter on the active control: the next control, or the next column of a grid. False when the form
// leaves the key alone.
bool moveOnEnter(QWidget* form, QKeyEvent* event, bool needsActiveControl,
                 const std::function<bool()>& focusNext) {
    if (!isEnter(event))
        return false;
    QWidget* active = form->focusWidget();
    // The two form families differ here: TFilter5 passes true and leaves Enter alone without a
    // focused control, while TF_Single_Form5 passes false and moves the focus anyway.
    if (!active && needsActiveControl)
        return false;
    // In a multi-line edit Enter stands for a line break, so it must not move the focus.
    if (qobject_cast<QTextEdit*>(active) || qobject_cast<QPlainTextEdit*>(active))
        return false;
    if (auto* grid = qobject_cast<QAbstractItemView*>(active))
        nextGridColumn(grid);
    else
        focusNext(); // a refused move leaves the focus where it is
    return true;
}

void centreOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        // The frame geometry includes the title bar and borders, and move() places that outer
        // corner, so the window is centred with its decoration. The available geometry leaves out
        // desktop panels.
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

QToolButton* addToolButton(QToolBar* bar, const char* name, const QString& text) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedHeight(26);
    bar->addWidget(button);
    return button;
}

// Answers the password character with "*" and leaves everything else to the application's style.
class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void showPasswordAsStars(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    auto* style = new StarPasswordStyle;
    style->setParent(edit); // a widget does not own its style
    edit->setStyle(style);
}

// ecNormal removes the validator. In the other cases the edit is made its parent, since
// setValidator takes no ownership.
void SetCharCase(QLineEdit* edit, TEditCharCase charCase) {
    edit->setValidator(charCase == ecNormal ? nullptr : new CharCaseValidator(charCase, edit));
    if (charCase != ecNormal)
        edit->setText(edit->text()); // what is there already follows the case too
}

// ---------------------------------------------------------------------------------------------------

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    // Without this a child widget does not paint its own background and the white palette set
    // below would not show.
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);

    auto* toolBarLayout = new QVBoxLayout(Panel_ToolBar);
    toolBarLayout->setContentsMargins(0, 0, 0, 0);
    toolBarLayout->setSpacing(0);
    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    auto* topLayout = new QVBoxLayout(Panel_TopToolBar);
    topLayout->setContentsMargins(2, 2, 2, 2);
    ToolBar1 = new QToolBar(Panel_TopToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    topLayout->addWidget(ToolBar1);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    toolBarLayout->addWidget(Panel_TopToolBar);
    toolBarLayout->addWidget(Bevel_Panel);

    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(ClientArea, 1);
}

void TF_Global_Form5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shownOnce_)
        return;
    // Set before the work, so that a failure in it is not repeated at the next show, and a later
    // show keeps the position the user gave the window.
    shownOnce_ = true;
    core::guarded(this, [this] {
        // The size is frozen only now, when the constructors of derived forms have finished with
        // it, and before centring, which depends on it.
        if (!sizeable_)
            setFixedSize(size());
        centreOnScreen(this);
    });
}

// ---------------------------------------------------------------------------------------------------

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent) {
    setSizeable(true);

    B_Sair = addToolButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela"));
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    core::guardedConnect(B_Sair, &QToolButton::clicked, this, &TF_Single_Form5::B_SairClick);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Sair1 = PopupMenu1->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(Sair1); // the short-cut works anywhere in the form
    core::guardedConnect(Sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);
    setContextMenuPolicy(Qt::CustomContextMenu);
    core::guardedConnect(this, &QWidget::customContextMenuRequested, this,
                         [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    // Parented to the form, which deletes it; the handler calls FormKeyDown only when a key
    // arrives, long after construction.
    new KeyPreview(this, [this](QKeyEvent* event) { return FormKeyDown(event); });
    // Names this class's own version: while the base is being constructed, a derived class's
    // handler cannot run. The destructor does the same with FormDestroy.
    TF_Single_Form5::FormCreate();
}

TF_Single_Form5::~TF_Single_Form5() {
    TF_Single_Form5::FormDestroy();
}

void TF_Single_Form5::B_SairClick() {
    close();
}

// Goes through the button, so the menu item and Escape share its handler and do nothing while the
// button is disabled.
void TF_Single_Form5::Sair1Click() {
    B_Sair->click();
}

// Pending events are handled in the middle of construction, before the body of a derived
// constructor has run.
void TF_Single_Form5::FormCreate() {
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow() {
    NomeFormAtivo = objectName();
}

void TF_Single_Form5::FormDestroy() {
    NomeFormAtivo.clear();
}

// Runs before the focused control gets the key. False lets the key through; an override returns
// true to keep it from the control.
bool TF_Single_Form5::FormKeyDown(QKeyEvent*) {
    return false;
}

bool TF_Single_Form5::FormKeyPress(QKeyEvent* event) {
    // The lambda is needed because focusNextChild is protected in QWidget and moveOnEnter is a
    // free function.
    return moveOnEnter(this, event, false, [this] { return focusNextChild(); });
}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They are skipped, so FormShow runs once for each time the program shows the form.
    if (!event->spontaneous())
        core::guarded(this, [this] { FormShow(); });
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* event) {
    bool consumed = true; // a key whose handler failed goes no further
    core::guarded(this, [&] { consumed = FormKeyPress(event); });
    // A consumed key must not reach QDialog, which would take Enter as a click on the default
    // button.
    if (consumed)
        event->accept();
    else
        TF_Global_Form5::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------

TFilter5::TFilter5(QWidget* parent)
    : QDialog(parent) {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    SpeedButton2 = addToolButton(ToolBar1, "SpeedButton2", QStringLiteral("&OK"));
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    SpeedButton1 = addToolButton(ToolBar1, "SpeedButton1", QStringLiteral("&Cancela"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // The numbers run against the usual order: SpeedButton2 confirms and SpeedButton1 cancels.
    core::guardedConnect(SpeedButton2, &QToolButton::clicked, this, &TFilter5::SpeedButton2Click);
    core::guardedConnect(SpeedButton1, &QToolButton::clicked, this, &TFilter5::SpeedButton1Click);

    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ClientArea, 1);

    new KeyPreview(this, [this](QKeyEvent* event) { return FormKeyDown(event); });
}

// Dropping the focus first lets the active control finish its edit, as a QLineEdit does by
// emitting editingFinished, while the dialog is still open. Clicking a tool button does not take
// the focus by itself. Cancelling follows the same order, so focus-loss handlers run there too.
void TFilter5::SpeedButton2Click() {
    if (QWidget* active = focusWidget())
        active->clearFocus();
    done(QDialog::Accepted);
}

void TFilter5::SpeedButton1Click() {
    if (QWidget* active = focusWidget())
        active->clearFocus();
    done(QDialog::Rejected);
}

bool TFilter5::FormKeyDown(QKeyEvent*) {
    return false;
}

bool TFilter5::FormKeyPress(QKeyEvent* event) {
    return moveOnEnter(this, event, true, [this] { return focusNextChild(); });
}

void TFilter5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred is read at the first show and not in the constructor, so a derived constructor such
    // as TCF_Login's can still set it.
    if (!shownOnce_ && Centred)
        core::guarded(this, [this] { centreOnScreen(this); });
    shownOnce_ = true;
}

void TFilter5::keyPressEvent(QKeyEvent* event) {
    bool consumed = true; // a key whose handler failed goes no further
    core::guarded(this, [&] { consumed = FormKeyPress(event); });
    if (consumed)
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------

TCF_Login::TCF_Login(QWidget* parent, const QString& databaseName)
    : TFilter5(parent)
    , Database_Login(databaseName) {
    Centred = true;

    Image1 = new QLabel(ClientArea);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    Label1 = new QLabel(QStringLiteral("Digite o nome e a Senha do Usuário"), ClientArea);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Usuário"), ClientArea);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Senha"), ClientArea);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit1 = new QLineEdit(ClientArea);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(ClientArea);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    showPasswordAsStars(Edit2);
    // The password reaches credentialsAccepted in lower case: typing "Abc1" leaves "abc1" in the
    // edit, hidden behind the stars.
    SetCharCase(Edit2, ecLowerCase);
    Label2->setBuddy(Edit1);
    Label3->setBuddy(Edit2);

    auto* grid = new QGridLayout(ClientArea);
    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(Edit1, 1, 2);
    grid->addWidget(Label3, 2, 1);
    grid->addWidget(Edit2, 2, 2);
    setTabOrder(Edit1, Edit2);
}

// Runs at each show and each window activation, so the user name is filled in again every time and
// the focus returns to the password.
void TCF_Login::FormActivate() {
    Edit1->setText(core::UsuarioAtual());
    Edit2->setFocus();
}

// This is the preview stage, so Enter confirms from either edit at once and the move to the next
// control in FormKeyPress is not reached. Escape is caught here because QDialog's own handling
// would reject without closing Database_Login. Escape with a modifier falls through to the base.
bool TCF_Login::FormKeyDown(QKeyEvent* event) {
    if (isEnter(event)) {
        B_OkClick();
        return true;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        B_CancelClick();
        return true;
    }
    return TFilter5::FormKeyDown(event);
}

// Ends the dialog as accepted without trying the credentials; that is the separate step
// credentialsAccepted.
void TCF_Login::B_OkClick() {
    TFilter5::SpeedButton2Click();
}

void TCF_Login::B_CancelClick() {
    // Closed before the dialog ends, so a cancelled login leaves no session open on this database
    // object.
    Database_Login.close();
    reject();
}

bool TCF_Login::credentialsAccepted() {
    return core::connectUser(Database_Login, Edit1->text(), Edit2->text());
}

void TCF_Login::showEvent(QShowEvent* event) {
    TFilter5::showEvent(event);
    // FormShow runs once, before the first FormActivate. Both share one guarded call, so if
    // FormShow throws, FormActivate is skipped for that show; formShown_ is already set and
    // FormShow is not tried again.
    core::guarded(this, [this] {
        if (!formShown_) {
            formShown_ = true;
            FormShow();
        }
        FormActivate();
    });
}

bool TCF_Login::event(QEvent* event) {
    // Activations before the first show are ignored. Opening the window can trigger FormActivate
    // from showEvent and again from here, so it has to bear being repeated.
    if (event->type() == QEvent::WindowActivate && formShown_)
        core::guarded(this, [this] { FormActivate(); });
    return TFilter5::event(event);
}

} // namespace frame
