/*
 * A frameless prompt with up to three answers, which sounds the error sound whenever it is shown.
 * Each button handler stores its answer in resultado and then ends the dialog. Callers need
 * resultado to tell Sim from OK, since both end in accept(). Esc and other ways of dismissing the
 * dialog are led to the Não handler, so they leave the same answer as that button.
 */
#include "station_prompt.h"

#include "core/guard.h"
#include "error_sound.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace frame {

namespace {

QFont TimesBold(int pixels) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setBold(true);
    // Pixels rather than points, so the text keeps its proportion to the dialog's fixed pixel size
    // whatever the screen's resolution setting.
    font.setPixelSize(pixels);
    return font;
}

const QColor kDarkRed(128, 0, 0);

} // namespace

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasMensagem"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(896, 130);

    // The panel's own text is centred behind the label and the buttons it holds.
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setTextFormat(Qt::PlainText);
    Panel1->setFont(TimesBold(21));
    // Needs Panel1 to exist already, as it edits that label's palette.
    setMessageColour(kDarkRed);

    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setFont(TimesBold(24));
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, kDarkRed);
    // Label1 gets a text colour of its own, so a later setMessageColour changes the panel's text
    // and does not pass down to this label.
    Label1->setPalette(labelPalette);

    SpeedButton2 = new QPushButton(QStringLiteral("&Sim"), Panel1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    core::guardedConnect(SpeedButton2, &QPushButton::clicked, this,
                         &TF_ImpressaoEtiquetasMensagem::SpeedButton2Click);
    SpeedButton3 = new QPushButton(QStringLiteral("&Não"), Panel1);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    core::guardedConnect(SpeedButton3, &QPushButton::clicked, this,
                         &TF_ImpressaoEtiquetasMensagem::SpeedButton3Click);
    SpeedButton1 = new QPushButton(QStringLiteral("&OK"), Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    core::guardedConnect(SpeedButton1, &QPushButton::clicked, this,
                         &TF_ImpressaoEtiquetasMensagem::SpeedButton1Click);
    for (QPushButton* button : {SpeedButton2, SpeedButton3, SpeedButton1}) {
        // Push buttons in a QDialog are auto-default, which lets Enter press one; turned off here,
        // so the dialog has no default answer for Enter.
        button->setAutoDefault(false);
        button->setMinimumWidth(100);
    }

    // Never popped up: it only carries the Esc short-cut, which works also when SpeedButton3 is hidden.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Nao1 = PopupMenu1->addAction(QStringLiteral("&Não"));
    Nao1->setObjectName(QStringLiteral("Nao1"));
    Nao1->setShortcut(QKeySequence(Qt::Key_Escape));
    Nao1->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the dialog itself ties the short-cut to this window, since the menu
    // that holds it is not shown.
    addAction(Nao1);
    core::guardedConnect(Nao1, &QAction::triggered, this, &TF_ImpressaoEtiquetasMensagem::SpeedButton3Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton3);
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addWidget(Label1);
    panelLayout->addStretch(1);
    panelLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    // No margins, so the raised panel reaches the edges and serves as the frameless window's
    // border.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
}

void TF_ImpressaoEtiquetasMensagem::setMessageColour(const QColor& color) {
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::WindowText, color);
    Panel1->setPalette(palette);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton2Click() {
    // Set before accept(), because closing the dialog lets a waiting exec() return to a caller
    // that may read it. The same order holds in the other two handlers.
    resultado = 6;
    QDialog::accept();
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click() {
    resultado = 7;
    // The qualified call matters: a plain reject() would reach the override below, which calls
    // this handler again without end.
    QDialog::reject();
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton1Click() {
    resultado = 1;
    QDialog::accept();
}

// QDialog calls this virtual for its own dismissals, such as closing the window, so those too
// store 7 rather than leaving an earlier value in resultado.
void TF_ImpressaoEtiquetasMensagem::reject() {
    core::guarded(this, [&] { SpeedButton3Click(); });
}

void TF_ImpressaoEtiquetasMensagem::SomErro() {
    PlayErrorSound();
}

void TF_ImpressaoEtiquetasMensagem::showEvent(QShowEvent* event) {
    core::guarded(this, [&] {
        QDialog::showEvent(event);
        SomErro();
    });
}

} // namespace frame
