#include "job_context.h"

#include "core/texts.h"
#include "platform/db/connection.h"

namespace labels {

namespace {

// The size of the lost-connection text in the standard message dialog.
constexpr int kFonteConexaoPerdida = 20;

} // namespace

bool LabelJobContext::conexaoPerdida() {
    return session && !session->isOk();
}

void LabelJobContext::mostraMensagem(const QString& texto, int tamanhoFonte, bool somErro) {
    if (conexaoPerdida()) {
        mensagemTecnica = texto;
        qWarning("label job: %s", qUtf8Printable(texto));
        avisaConexaoPerdida();
        return;
    }
    mensagemSincronizada = texto;
    tamanhoFonteMsg = tamanhoFonte;
    disparaSomErro = somErro;
    if (mensagens)
        mensagens->exibirMensagem(texto, tamanhoFonte, somErro);
}

void LabelJobContext::avisaConexaoPerdida() {
    if (conexaoPerdidaAvisada_)
        return;
    conexaoPerdidaAvisada_ = true;
    mensagemSincronizada = core::connectionLostText();
    tamanhoFonteMsg = kFonteConexaoPerdida;
    disparaSomErro = true;
    if (mensagens)
        mensagens->exibirMensagem(mensagemSincronizada, tamanhoFonteMsg, disparaSomErro);
}

} // namespace labels
