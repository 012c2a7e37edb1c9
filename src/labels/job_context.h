#pragma once

// What the steps of one label job share while it runs on its own thread: the job's own copy of the
// record, the job's database session, the outcome flags of the current label, and the channel through
// which a step tells the operator something and waits until it has been read.
//
// Every statement of the job runs on `session`, the shared routines included (pass it to them, or make
// it the thread's current session). Steps never touch a widget: what the operator sees goes through
// displayMessage.

#include "core/session.h"
#include "label_job.h"

#include <QString>

namespace labels {

// Shows one message to the operator and returns when it has been closed. Called on the job's thread.
class JobMessages {
public:
    virtual ~JobMessages() = default;
    virtual void showMessage(const QString& texto, int tamanhoFonte, bool somErro) = 0;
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
    // The current label's box is recorded and committed and its primary label not yet printed: a
    // failure now undoes the box (desfazerEtiqueta). Cleared once the label printed, or the box was
    // undone or left to the undo journal.
    bool caixaSemEtiqueta = false;
    // The current old-style layout is built in memory and sent in one piece; reset after each print.
    bool Impressaodll = false;
    // For an internal-label job, the label count passed in.
    int quantidadeEtiquetasInternas = 0;

    // The last message shown, as the steps set it before showing it.
    QString mensagemSincronizada;
    int tamanhoFonteMsg = 0;
    bool disparaSomErro = false;
    // What a step wanted to say when the job's session was found lost: the server's or libpq's own text,
    // which the operator does not read (it also goes to the log).
    QString mensagemTecnica;

    // Sets the message fields and shows the message (no-op without a channel), waiting for the operator.
    // Once the job's session is lost, whatever a step says is a consequence of that (a lookup that could
    // not ask reads as "not found", a statement fails with libpq's English text): the operator reads the
    // station's own text for a lost connection instead, once per job, and nothing more of the job.
    void displayMessage(const QString& texto, int tamanhoFonte, bool somErro = true);

    // True once the job's session has been found gone (the server ended it or the link broke). Nothing
    // more can run on it: the job ends after the current label.
    bool connectionLost();
    // Tells the operator the connection was lost, unless the job already did. For a failure a step kept
    // to itself (a silent end).
    void warnConnectionLost();

private:
    bool conexaoPerdidaAvisada_ = false;
};

} // namespace labels
