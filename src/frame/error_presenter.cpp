/*
 * Turns an exception into a modal dialog the operator can read. Translate builds the raw message,
 * then takes one of three paths: an accounting inconsistency is recorded and listed, a lost
 * session gets the library's fixed text, and any other error is translated by a query on the
 * server. The raw message stays in sMensagemTecnica, from where the memo's menu copies it together
 * with the shown text. What was last told about a lost session is kept in the object, so repeats
 * are silenced per presenter instance.
 */
#include "error_presenter.h"

#include "core/guard.h"
#include "core/texts.h"
#include "inconsistency_form.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

namespace frame {

using platform::db::Query;

// The cast finds a DbError behind the base reference; other exceptions yield what() alone. For a
// message "A" with detail "B" the result is "A", a newline and "DETAIL:  B".
QString ExceptionMessage(const std::exception& error) {
    QString message = QString::fromUtf8(error.what());
    if (const auto* dbError = dynamic_cast<const platform::db::DbError*>(&error)) {
        if (!dbError->detail().empty())
            message += QStringLiteral("\nDETAIL:  ") + QString::fromStdString(dbError->detail());
    }
    return message;
}

TF_Erro::TF_Erro(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Erro"));
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette navy = Memo1->palette();
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    navy.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(navy);
    QFont memoFont = Memo1->font();
    memoFont.setBold(true);
    Memo1->setFont(memoFont);

    SpeedButton1 = new QPushButton(QStringLiteral("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    core::guardedConnect(SpeedButton1, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    core::guardedConnect(Copiarinformaestcnicas1, &QAction::triggered, this,
                         &TF_Erro::Copiarinformaestcnicas1Click);
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // The menu's short-cut works wherever the focus is in the form, as the menu of the memo.
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    // The popup menu hangs on no menu bar, so the dialog must hold the action itself for Enter to
    // work while the menu is closed.
    addAction(Fechar1);
    core::guardedConnect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    core::guardedConnect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // For a scroll area such as the memo, Qt gives this position in viewport coordinates, so
        // the viewport has to map it.
        PopupMenu1->popup(Memo1->viewport()->mapToGlobal(pos));
    });

    auto* body = new QHBoxLayout;
    body->addWidget(icon);
    body->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
}

void TF_Erro::SpeedButton1Click() {
    accept();
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    QApplication::clipboard()->setText(
        core::technicalInformationText(Memo1->toPlainText(), sMensagemTecnica));
}

void TF_Erro::Translate(QObject* /*sender*/, const std::exception& error) {
    const QString message = ExceptionMessage(error);
    // Tested before any translation, because this path records and lists instead of showing this
    // dialog.
    if (core::isAccountingInconsistency(message)) {
        ProcessarInconsistenciaContabil();
        return;
    }
    QString technical = message;
    QString text;
    const auto* dbError = dynamic_cast<const platform::db::DbError*>(&error);
    bool lost = dbError && dbError->connectionLost();
    if (!lost) {
        try {
            text = OperatorText(message);
        } catch (const platform::db::DbError& translationError) {
            // The translation runs on the same session; when that is gone, say so instead of nothing.
            if (!translationError.connectionLost())
                throw;
            // Joins the path of an error that reported the loss itself; the technical text keeps
            // both messages, the original first.
            lost = true;
            technical += u'\n' + translationError.message();
        }
    }
    if (lost) {
        if (!FirstNewsOfLostSession()) {
            qWarning("label station: %s", qUtf8Printable(technical));
            return;
        }
        text = core::connectionLostText();
    }
    // Set before exec, which returns only when the dialog closes, so the copy action finds the raw
    // text of the error on screen.
    sMensagemTecnica = technical;
    Memo1->setPlainText(text);
    SpeedButton1->setFocus();
    exec();
}

bool TF_Erro::FirstNewsOfLostSession() {
    std::shared_ptr<platform::db::Connection> current;
    if (auto* database = platform::db::DatabaseRegistry::find(QStringLiteral("Data_Base"));
        database && database->connected())
        current = database->connection();
    // An expired weak pointer and a missing connection both compare as null, so once the loss is
    // told and the old session object is gone, errors stay silent until a new session appears. The
    // flag covers the very first loss: with no connection, null would equal null and the operator
    // would be told nothing.
    if (lostSessionTold_ && lostSession_.lock() == current)
        return false;
    lostSessionTold_ = true;
    lostSession_ = current;
    return true;
}

QString TF_Erro::OperatorText(const QString& message) {
    Query query;
    query.add(QStringLiteral("select orvex_pkg_erro.mensagem_erro(:1) mensagem from dual"));
    query.setParam(QStringLiteral("1"), message);
    query.open();
    QString text = query.field(QStringLiteral("mensagem")).asString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void TF_Erro::ProcessarInconsistenciaContabil() {
    Query record;
    record.add(
        QStringLiteral("select orvex_fis_pkg_inconsistencia_contabil.grava_inconsistencia() from dual"));
    // Recording runs outside the try block: if it fails, the error leaves at once and nothing is
    // listed or cleared.
    record.exec();

    // Whatever happens while listing, the recorded inconsistencies are cleared afterwards: they belong to
    // this error only, and the next one records its own.
    const auto clear = [] {
        Query query;
        query.add(QStringLiteral("DO $$ BEGIN"));
        query.add(QStringLiteral("  PERFORM orvex_fis_pkg_inconsistencia_contabil.zera_inconsistencia();"));
        query.add(QStringLiteral("  DELETE FROM orvex_fis.inconsistencia_contabilizacao;"));
        query.add(QStringLiteral("END $$"));
        query.exec();
    };
    try {
        auto form = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
        form->openList();
        // An empty list opens no window, but the clearing below still runs.
        if (form->hasInconsistencies())
            form->exec();
    } catch (...) {
        // Clearing comes before the rethrow, so the caller receives the listing's own error once
        // the clearing has succeeded.
        clear();
        throw;
    }
    clear();
}

} // namespace frame
