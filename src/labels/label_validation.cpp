#include "label_validation.h"

#include "core/shared_routines.h"

#include <exception>

namespace labels {

namespace {

// A lookup that fails reads as "not found".
QVariant buscaOuNulo(LabelJobContext& job, const QString& tabela, const QString& coluna,
                     const QString& colunaChave, const QVariant& valor) {
    try {
        return core::BuscaValorCampo(job.session, tabela, coluna, colunaChave, QString(), valor);
    } catch (const std::exception&) {
        return QVariant();
    }
}

// Refuses the label with a message, unless an earlier check already did.
void recusa(LabelJobContext& job, bool falhou, const QString& mensagem, int tamanhoFonte) {
    if (!job.validouEtq || !falhou)
        return;
    job.validouEtq = false;
    job.mostraMensagem(mensagem, tamanhoFonte, true);
}

} // namespace

// The checks of the box itself: its order and lot, product, pieces, tare and weight, and the line's
// factory code for carcass lines. The order item's state, traceability, quantities, yield and dates
// come with the weigh-and-print command.
void validarEtiqueta(LabelJobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    if (e.origemProcessoLinha == QStringLiteral("T")) {
        recusa(job, e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.isEmpty(),
               QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de "
                              "Produção! Linha código => %1")
                   .arg(e.idLinhaProducao),
               20);
        return;
    }
    const QVariant ordem =
        buscaOuNulo(job, QStringLiteral("ORVEX_PCP.TABELA_PCP"), QStringLiteral("ID_TABELA_PCP"),
                    QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp);
    const QVariant lote =
        buscaOuNulo(job, QStringLiteral("ORVEX_PCP.PARAMETRO_LOTE"), QStringLiteral("Numero_Lote"),
                    QStringLiteral("Numero_Lote"), e.numeroLote);
    recusa(job, ordem.isNull(), QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"),
           24);
    recusa(job, lote.isNull(), QStringLiteral("Informe o Lote!"), 35);
    recusa(job, e.codigoProduto.trimmed().isEmpty(), QStringLiteral("Informe o Produto!"), 35);
    recusa(job, e.qtdPC == 0, QStringLiteral("Informe a Quantidade de Peças!"), 35);
    recusa(job, e.validaTara && e.tara < 0, QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
    recusa(job, e.validaPeso && e.pesoLiquido == 0, QStringLiteral("Peso inválido!\rPeso 0(zerado)!"), 30);
    recusa(job, e.validaQtdMinima && e.qtdPC < e.qtdPcMinima,
           QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: %1 )")
               .arg(e.qtdPcMinima),
           20);
    recusa(job, e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima,
           QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: %1 )")
               .arg(e.qtdPcMaxima),
           20);
}

} // namespace labels
