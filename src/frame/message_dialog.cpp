/*
 * Builds the red-text message dialog and the plain message boxes, and shows both modally.
 * MostraMensagem is the way in to the first: it moves itself to the user-interface thread when
 * needed, builds a dialog on the stack, fills it and runs it until it closes. The message boxes
 * have no such thread hop, so they must be called on the user-interface thread. Both ways pass
 * their text through WithLineFeeds before showing it.
 */
#include "message_dialog.h"

#include "core/guard.h"
#include "error_sound.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <exception>

namespace frame {

TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_MensagemPadrao"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(710, 295);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);

    lblMsg = new QLabel(panel);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    // Without this a QLabel guesses the format, and a message holding something like markup would
    // be rendered instead of shown literally.
    lblMsg->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    lblMsg->setFont(font);
    QPalette red = lblMsg->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblMsg->setPalette(red);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(lblMsg);

    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // done() closes the dialog and makes exec() return the given ModalResult, so the three buttons
    // can be told apart by that value.
    core::guardedConnect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    btnSim = new QPushButton(QStringLiteral("&Sim"), this);
    btnSim->setObjectName(QStringLiteral("btnSim"));
    core::guardedConnect(btnSim, &QPushButton::clicked, this, [this] { done(mrYes); });
    btnNao = new QPushButton(QStringLiteral("&Não"), this);
    btnNao->setObjectName(QStringLiteral("btnNao"));
    core::guardedConnect(btnNao, &QPushButton::clicked, this, [this] { done(mrNo); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSim);
    buttons->addWidget(btnNao);
    buttons->addWidget(btnOk);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
}

void TF_MensagemPadrao::showEvent(QShowEvent* event) {
    core::guarded(this, [&] {
        QDialog::showEvent(event);
        // The sound plays in a process of its own, so the dialog paints while it plays.
        if (DisparaSomErro)
            PlayErrorSound();
    });
}

namespace {

// The ERP's texts end their lines with a carriage return, alone or before a line feed; a label shows a
// lone one as a blank.
QString WithLineFeeds(QString text) {
    // The pair goes first: replacing lone carriage returns first would turn "A\r\nB" into
    // "A\n\nB", with a blank line between.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

void MostraMensagem(const QString& texto, int tamanho, bool som) {
    if (QThread::currentThread() != qApp->thread()) {
        // What fails on the user-interface thread is the worker's failure: carried back, never let
        // loose in Qt's event dispatch.
        std::exception_ptr failure;
        // The calling thread is stopped until the lambda has run, which is why it may capture the
        // arguments and failure by reference. The thread check above matters: a blocking queued
        // call from a thread to itself would deadlock.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                try {
                    MostraMensagem(texto, tamanho, som);
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        // The blocking call has returned, so the lambda is finished and failure can be read
        // without a lock.
        if (failure)
            std::rethrow_exception(failure);
        return;
    }
    // Owned here, so it goes on every path, also when showing fails.
    TF_MensagemPadrao form;
    QFont font = form.lblMsg->font();
    font.setPointSize(tamanho);
    form.lblMsg->setFont(font);
    form.lblMsg->setText(WithLineFeeds(texto.trimmed()));
    // Must be set before exec(), since showEvent reads it while the dialog is appearing.
    form.DisparaSomErro = som;
    // Hidden buttons take no room in the layout, so the stretches on both sides centre Ok alone.
    form.btnSim->hide();
    form.btnNao->hide();
    form.btnOk->show();
    form.exec();
}

void showMessageBox(QMessageBox::Icon icone, const QString& titulo, const QString& texto, QWidget* parent) {
    QMessageBox caixa(icone, titulo, WithLineFeeds(texto), QMessageBox::Ok,
                      parent ? parent : QApplication::activeWindow());
    caixa.exec();
}

void errorBox(QWidget* parent, const QString& texto) {
    showMessageBox(QMessageBox::Critical, QStringLiteral("Erro"), texto, parent);
}

void warningBox(QWidget* parent, const QString& texto) {
    showMessageBox(QMessageBox::Warning, QStringLiteral("Advertência"), texto, parent);
}

} // namespace frame
