#pragma once

// What the steps of one label job share while it runs on its own thread: the job's own copy of the
// record, the job's database session, the outcome flags of the current label, and the channel through
// which a step tells the operator something and waits until it has been read.
//
// Every statement of the job runs on `session`, the shared routines included (pass it to them, or make
// it the thread's current session). Steps never touch a widget: what the operator sees goes through
// mostraMensagem.

#include "core/session.h"
#include "label_job.h"

#include <QString>

namespace labels {

// Shows one message to the operator and returns when it has been closed. Called on the job's thread.
class JobMessages {
public:
    virtual ~JobMessages() = default;
    virtual void exibirMensagem(const QString& texto, int tamanhoFonte, bool somErro) = 0;
};

struct LabelJobContext {
    TEtiqueta etiqueta;
    core::Session session;
    JobMessages* mensagens = nullptr;
    QString dataBaseNameThread;

    // The current label passed validation; cleared by any failing check.
    bool validouEtq = true;
    // The last layout print of the current label reached the printer.
    bool etiquetaImpressa = false;
    // The current old-style layout is built in memory and sent in one piece; reset after each print.
    bool Impressaodll = false;
    // For an internal-label job, the label count passed in.
    int quantidadeEtiquetasInternas = 0;

    // The last message shown, as the steps set it before showing it.
    QString mensagemSincronizada;
    int tamanhoFonteMsg = 0;
    bool disparaSomErro = false;

    // Sets the message fields and shows the message (no-op without a channel), waiting for the operator.
    void mostraMensagem(const QString& texto, int tamanhoFonte, bool somErro = true) {
        mensagemSincronizada = texto;
        tamanhoFonteMsg = tamanhoFonte;
        disparaSomErro = somErro;
        if (mensagens)
            mensagens->exibirMensagem(texto, tamanhoFonte, somErro);
    }
};

} // namespace labels
