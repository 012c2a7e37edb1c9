#pragma once

// How a label job reaches the screen: it hands a function to the user-interface thread and waits until
// it has run. Once the user-interface thread waits for the job to end (close), the job's pending and
// later calls return at once without running, so neither thread ever waits for the other.

#include "label_job.h"

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace labels {

class UiChannel {
public:
    UiChannel();
    // Runs `action` on the user-interface thread and waits for it; false when it did not run (the
    // channel is closed, or there is no application). On the user-interface thread it runs at once.
    bool call(std::function<void()> action);
    // From now on no call runs or waits; a call waiting now returns.
    void close();
    bool closed() const;

private:
    struct Shared {
        std::mutex mutex; // guards closed and every pending call's done flag
        std::condition_variable changed;
        bool closed = false;
    };
    std::shared_ptr<Shared> shared_;
};

// The refreshes a job asks of the station's screen, run on the user-interface thread. Each does nothing
// when the record has no widget or query for it; all but the pallet refresh keep their errors to
// themselves.
namespace job_screen {

void iniciarStatusImpressao(const TEtiqueta& etiqueta);
void iniciarProgresso(const TEtiqueta& etiqueta);
void avancarProgresso(const TEtiqueta& etiqueta);
void atualizarStatusImpressao(const TEtiqueta& etiqueta);
void atualizarRastreabilidade(const TEtiqueta& etiqueta);
void atualizarResumo(const TEtiqueta& etiqueta);
// Has the station print the label of each pallet the label's box closed (palletEncerrado), then
// reopens the pallet query. Shows "Problemas com a impressão da Etiqueta Pallet!" when either fails.
void atualizarPallet(const TEtiqueta& etiqueta);
void atualizarSaldoProducao(const TEtiqueta& etiqueta);
// Also (re)starts the station's TimerConfirmaPesagem, which hides the panel when the job's own
// ocultarConfirmaPesagem does not run (the screen stopped waiting for the job meanwhile).
void exibirConfirmaPesagem(const TEtiqueta& etiqueta);
void ocultarConfirmaPesagem(const TEtiqueta& etiqueta);
void exibirMensagemSincronizada(const QString& mensagem, int tamanhoFonte, bool somErro);

} // namespace job_screen

} // namespace labels
