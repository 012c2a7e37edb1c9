/*
 * Carries a label job's screen work over to the user-interface thread and holds the refreshes that
 * run there. UiChannel::call queues a function on the application object and sleeps until it has
 * run or close() is called; both threads share one block with the mutex, the condition and the
 * closed flag. The job_screen functions touch widgets and station queries directly, so a job
 * reaches them through an action given to call. QPointer fields read as null once their widget is
 * destroyed, hence the test before use.
 */
#include "job_screen.h"

#include "frame/message_dialog.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <exception>

namespace labels {

UiChannel::UiChannel()
    : shared_(std::make_shared<Shared>()) {}

bool UiChannel::call(std::function<void()> action) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || closed())
        return false;
    if (QThread::currentThread() == application->thread()) {
        action();
        return true;
    }
    // The queued action holds its own references to this flag and to the shared block, so both
    // stay valid if close() lets the caller go before the event loop reaches the action.
    auto done = std::make_shared<bool>(false);
    const std::shared_ptr<Shared> shared = shared_;
    QMetaObject::invokeMethod(
        application,
        [shared, done, action = std::move(action)] {
            {
                const std::lock_guard lock(shared->mutex);
                if (shared->closed)
                    return;
            }
            // Runs with the mutex released: an action may show a dialog with its own event loop,
            // and a close() called from there would deadlock on a held mutex.
            action();
            const std::lock_guard lock(shared->mutex);
            *done = true;
            shared->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared->mutex);
    // The predicate is tested before sleeping, so an action that has already finished is not
    // missed. Pending calls share the condition, and each looks at its own flag.
    shared->changed.wait(lock, [&] { return *done || shared->closed; });
    return *done;
}

void UiChannel::close() {
    const std::lock_guard lock(shared_->mutex);
    shared_->closed = true;
    shared_->changed.notify_all();
}

bool UiChannel::closed() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->closed;
}

namespace job_screen {

namespace {

// A refresh of the screen must never end the job: its errors stay here.
template <typename Action>
void quietly(Action&& action) {
    try {
        action();
    } catch (const std::exception&) {
    }
}

void reopen(platform::db::Query* query) {
    if (!query)
        return;
    query->close();
    query->open();
}

} // namespace

void iniciarStatusImpressao(const TEtiqueta& etiqueta) {
    if (QStatusBar* barra = etiqueta.BarraStatus)
        barra->showMessage(QStringLiteral("Etiquetas : 1 de %1").arg(etiqueta.qtdEtiquetas));
}

void iniciarProgresso(const TEtiqueta& etiqueta) {
    if (QProgressBar* barra = etiqueta.BarraProgressao) {
        barra->setMaximum(etiqueta.qtdEtiquetas);
        barra->setValue(0);
    }
}

void avancarProgresso(const TEtiqueta& etiqueta) {
    // QProgressBar ignores a value above its maximum, so an extra step leaves a full bar as it is.
    if (QProgressBar* barra = etiqueta.BarraProgressao)
        barra->setValue(barra->value() + 1);
}

void atualizarStatusImpressao(const TEtiqueta& etiqueta) {
    if (QStatusBar* barra = etiqueta.BarraStatus)
        barra->showMessage(QStringLiteral("Etiquetas Impressas: %1 de %2")
                               .arg(etiqueta.iteracaoEtiquetas)
                               .arg(etiqueta.qtdEtiquetas));
}

void atualizarRastreabilidade(const TEtiqueta& etiqueta) {
    quietly([&] { reopen(etiqueta.Q_Rastreabilidade); });
}

void atualizarResumo(const TEtiqueta& etiqueta) {
    quietly([&] { reopen(etiqueta.Q_Resumo); });
}

void atualizarPallet(const TEtiqueta& etiqueta) {
    try {
        // Calling an empty std::function would throw, hence the test. The first pallet that fails
        // skips the remaining ones and the reopen.
        if (etiqueta.palletEncerrado)
            for (const qlonglong idPallet : etiqueta.palletsEncerrados)
                etiqueta.palletEncerrado(idPallet);
        reopen(etiqueta.Q_BuscaPallet);
    } catch (const std::exception&) {
        frame::MostraMensagem(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20, true);
    }
}

void atualizarSaldoProducao(const TEtiqueta& etiqueta) {
    platform::db::Query* saldo = etiqueta.Q_SaldoProducao;
    if (!saldo)
        return;
    quietly([&] {
        // The reopen loses the selected row, so its product is kept first and looked up again
        // afterwards.
        const QString produto = saldo->isOpen() && !saldo->eof()
                                    ? saldo->field(QStringLiteral("CODIGO_PRODUTO")).asString()
                                    : QString();
        reopen(saldo);
        if (!produto.trimmed().isEmpty()) {
            bool found = false;
            // Testing found before the next seek leaves the cursor on the matching row, the first
            // one if the product repeats.
            for (int row = 0; !found && saldo->seek(row); ++row)
                found = saldo->field(QStringLiteral("CODIGO_PRODUTO")).asString() == produto;
            if (!found)
                saldo->first();
        }
        if (saldo->isEmpty())
            saldo->close();
    });
}

void exibirConfirmaPesagem(const TEtiqueta& etiqueta) {
    if (QWidget* painel = etiqueta.pnlConfirmaPesagem) {
        painel->setVisible(true);
        // Paints at once instead of waiting for the event loop to get to it.
        painel->repaint();
        // The station's timer hides the panel should the job's own hiding not come.
        if (QTimer* timer = etiqueta.TimerConfirmaPesagem)
            timer->start();
    }
}

void ocultarConfirmaPesagem(const TEtiqueta& etiqueta) {
    if (QWidget* painel = etiqueta.pnlConfirmaPesagem)
        painel->setVisible(false);
}

void exibirMensagemSincronizada(const QString& mensagem, int tamanhoFonte, bool somErro) {
    frame::MostraMensagem(mensagem, tamanhoFonte, somErro);
}

} // namespace job_screen

} // namespace labels
