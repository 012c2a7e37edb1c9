/*
 * Passes a job's messages to the display and, once its session has broken, shows one
 * lost-connection warning in their place.
 */
#include "job_context.h"

#include "core/texts.h"
#include "platform/db/connection.h"

namespace labels {

namespace {

// The size of the lost-connection text in the standard message dialog.
constexpr int kFonteConexaoPerdida = 20;

} // namespace

bool LabelJobContext::connectionLost() {
    return session && !session->isOk();
}

void LabelJobContext::displayMessage(const QString& texto, int tamanhoFonte, bool somErro) {
    // After a loss the text goes to mensagemTecnica and the log, so its detail is kept while the
    // user sees the warning.
    if (connectionLost()) {
        mensagemTecnica = texto;
        qWarning("label job: %s", qUtf8Printable(texto));
        warnConnectionLost();
        return;
    }
    mensagemSincronizada = texto;
    tamanhoFonteMsg = tamanhoFonte;
    disparaSomErro = somErro;
    if (mensagens)
        mensagens->showMessage(texto, tamanhoFonte, somErro);
}

void LabelJobContext::warnConnectionLost() {
    if (conexaoPerdidaAvisada_)
        return;
    // Set before the message is shown, so later failures of the same job stay silent.
    conexaoPerdidaAvisada_ = true;
    mensagemSincronizada = core::connectionLostText();
    tamanhoFonteMsg = kFonteConexaoPerdida;
    disparaSomErro = true;
    if (mensagens)
        mensagens->showMessage(mensagemSincronizada, tamanhoFonteMsg, disparaSomErro);
}

} // namespace labels
