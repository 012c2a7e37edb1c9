#include "label_validation.h"

#include "core/shared_routines.h"
#include "core/texts.h"

#include <QLocale>
#include <cmath>
#include <exception>
#include <optional>

namespace labels {

namespace {

namespace queries = validation_queries;

// Numbers in messages: the general form (at most 15 significant digits, no trailing zeros).
QString numberText(double value) {
    return QString::number(value, 'g', 15);
}

QString numberText(const QVariant& value) {
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return numberText(value.toDouble());
    return value.toString();
}

// Rounded half away from zero to `decimals` places, as the number pictures of the messages round.
double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double r = std::round(value * scale) / scale;
    return r == 0 ? 0.0 : r;
}

// "0.000" and "#####0.00": fixed decimals, no thousands separator.
QString fixedText(double value, int decimals) {
    return QString::number(rounded(value, decimals), 'f', decimals);
}

// "#,##0.000": thousands separated by "," and decimals by ".", the station's separators.
QString groupedText(double value, int decimals) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(rounded(value, decimals), 'f', decimals);
}

QString dayText(const QDate& day) {
    return day.toString(core::shortDateFormat());
}

// The language condition of the product description lookup, with the language id written by us as a
// number; none when the id is not a number (no language to find).
std::optional<QString> languageCondition(const QVariant& idIdioma) {
    bool numero = false;
    const double id = idIdioma.toDouble(&numero);
    if (idIdioma.isNull() || !numero || !std::isfinite(id))
        return std::nullopt;
    return QStringLiteral("ID_IDIOMA = %1").arg(numberText(id));
}

// A lookup that fails reads as "not found"; empty text is no value either.
QVariant findOrNull(LabelJobContext& job, const QString& tabela, const QString& coluna,
                    const QString& colunaChave, const QString& condicao, const QVariant& valor) {
    try {
        const QVariant achado =
            core::BuscaValorCampo(job.session, tabela, coluna, colunaChave, condicao, valor);
        if (achado.typeId() == QMetaType::QString && achado.toString().isEmpty())
            return QVariant();
        return achado;
    } catch (const std::exception&) {
        return QVariant();
    }
}

// Refuses the label with a message, unless an earlier check already did.
void refuse(LabelJobContext& job, bool falhou, const QString& mensagem, int tamanhoFonte) {
    if (!job.validouEtq || !falhou)
        return;
    job.validouEtq = false;
    job.displayMessage(mensagem, tamanhoFonte, true);
}

// Refuses the label with the database's own text, unless an earlier check already did.
void refuseWithError(LabelJobContext& job, const std::exception& erro) {
    refuse(job, true, QString::fromUtf8(erro.what()), 12);
}

QString orderNotStarted() {
    return QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!");
}

// A box may not claim more pieces than the raw material that entered the order can still yield; a
// return claims one piece per label. A failed query refuses without a word.
void checkRawMaterialPieces(LabelJobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    if (!e.validaPcPrdRastreabilidade || !job.validouEtq)
        return;
    double restante = 0;
    try {
        restante = queries::remainingPieces(job.session, e.codigoProduto, e.idItemTabelaPcp).value_or(0);
    } catch (const std::exception&) {
        job.validouEtq = false;
        return;
    }
    const int informada = e.etiquetaRetornoMateriaPrima ? e.qtdEtiquetas : e.qtdPC;
    refuse(job, restante < informada,
           QStringLiteral("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (%1) "
                          "ultrapassou a quantidade restante possível(%2) em Relação a Matéria Prima que "
                          "Entrou na Produção!")
               .arg(informada)
               .arg(numberText(restante)),
           18);
}

// Carcass lines print the line's factory code in the barcode; the line must have one.
void checkFactoryCode(LabelJobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    refuse(job, e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.isEmpty(),
           QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de "
                          "Produção! Linha código => %1")
               .arg(numberText(e.idLinhaProducao)),
           20);
}

// The box itself: its order and lot exist, and it has a product, pieces within the limits, and a sane
// tare and weight.
void checkBoxRecord(LabelJobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    const QVariant ordem =
        findOrNull(job, QStringLiteral("ORVEX_PCP.TABELA_PCP"), QStringLiteral("ID_TABELA_PCP"),
                   QStringLiteral("ID_TABELA_PCP"), QString(), e.idTabelaPcp);
    const QVariant lote =
        findOrNull(job, QStringLiteral("ORVEX_PCP.PARAMETRO_LOTE"), QStringLiteral("Numero_Lote"),
                   QStringLiteral("Numero_Lote"), QString(), e.numeroLote);
    refuse(job, ordem.isNull(), QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"),
           24);
    refuse(job, lote.isNull(), QStringLiteral("Informe o Lote!"), 35);
    refuse(job, e.codigoProduto.trimmed().isEmpty(), QStringLiteral("Informe o Produto!"), 35);
    refuse(job, e.qtdPC == 0, QStringLiteral("Informe a Quantidade de Peças!"), 35);
    refuse(job, e.validaTara && e.tara < 0, QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
    refuse(job, e.validaPeso && e.pesoLiquido == 0, QStringLiteral("Peso inválido!\rPeso 0(zerado)!"), 30);
    refuse(job, e.validaQtdMinima && e.qtdPC < e.qtdPcMinima,
           QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: %1 )")
               .arg(e.qtdPcMinima),
           20);
    refuse(job, e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima,
           QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: %1 )")
               .arg(e.qtdPcMaxima),
           20);
}

// The order item must be running and have no production posted by hand. A failed query refuses with
// the server's text.
void checkItemStatus(LabelJobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    if (!job.validouEtq)
        return;
    std::optional<queries::OrderItemState> item;
    try {
        item = queries::orderItemState(job.session, e.idItemTabelaPcp, e.codigoProduto);
    } catch (const std::exception& erro) {
        refuseWithError(job, erro);
        return;
    }
    if (!item)
        return;
    if (item->situacao == QStringLiteral("P"))
        refuse(job, true, QStringLiteral("Item em Pausa!"), 35);
    else if (item->situacao == QStringLiteral("C"))
        refuse(job, true, QStringLiteral("Item já concluído!"), 35);
    else
        refuse(job, item->quantidadeProduzida > 0,
               QStringLiteral("Operação não permitida! Já existe lançamento de produção manual para este "
                              "produto %1 e OP %2 !")
                   .arg(e.codigoProduto, numberText(e.idTabelaPcp)),
               18);
}

// A label that completes the programmed quantity of an open order item (weight, or boxes for items
// counted in units) closes the item. An ordinary label is still accepted; a raw-material return may
// not exceed it. The item's first box is never compared, nor an item without a programmed quantity.
// Database errors are ignored.
void checkScheduledQuantity(LabelJobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    if (!job.validouEtq || !e.OrdemProducaoGenerica)
        return;
    std::optional<queries::ProgrammedQuantity> item;
    try {
        item =
            queries::programmedQuantity(job.session, e.idTabelaPcp, e.sequencialProduto, e.idItemTabelaPcp);
    } catch (const std::exception&) {
        return;
    }
    if (!item || item->situacao != QStringLiteral("A") || item->quantidadeProgramada.isNull())
        return;
    const bool retorno = e.etiquetaRetornoMateriaPrima;
    const double total = e.unidadeMedidaProduto == QStringLiteral("U")
                             ? double(item->quantidade) + (retorno ? e.qtdEtiquetas : 1)
                             : item->peso + (retorno ? e.pesoRetornoMateriaPrima : e.pesoLiquido);
    if (!(item->quantidadeProgramada.toDouble() < total))
        return;
    try {
        queries::closeOrderItem(job.session, e.idItemTabelaPcp, e.sequencialProduto);
    } catch (const std::exception&) {
    }
    if (retorno)
        refuse(job, true,
               QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!"), 35);
}

// The product has a description in the label's language, and the weight lies in the accepted range.
void checkLanguageAndWeightRange(LabelJobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    if (job.validouEtq && e.validaIdiomaProduto) {
        const std::optional<QString> condicao = languageCondition(e.idIdioma);
        const QVariant descricao =
            condicao ? findOrNull(job, QStringLiteral("ORVEX_VEN.PRODUTO_PCP"), QStringLiteral("DESCRICAO"),
                                  QStringLiteral("SEQUENCIAL_PRODUTO"), *condicao, e.sequencialProduto)
                     : QVariant();
        refuse(job, descricao.isNull(), QStringLiteral("Idioma não cadastrado para o produto selecionado!"),
               20);
    }
    if (job.validouEtq && e.validaPesoMinimoMaximo)
        refuse(job, e.pesoLiquido > e.pesoMaximo || e.pesoLiquido < e.pesoMinimo,
               QStringLiteral("Peso inválido!\rDeve estar entre %1 Kg e %2 Kg")
                   .arg(fixedText(e.pesoMinimo, 3), fixedText(e.pesoMaximo, 3)),
               23);
}

// The production date may lie at most the materials parameters' days ahead of the server's day.
// Database errors are ignored.
void checkProductionDate(LabelJobContext& job, const QDateTime& agora) {
    const TEtiqueta& e = job.etiqueta;
    if (!job.validouEtq || !e.validarDataValidade)
        return;
    std::optional<int> dias;
    try {
        dias = queries::futureStockDays(job.session, e.sequencialProduto);
    } catch (const std::exception&) {
        return;
    }
    if (!dias)
        return;
    const QDate limite = agora.date().addDays(*dias);
    refuse(job, e.dataProducao.date() > limite,
           QStringLiteral("Data de Produção(%1) inválida!!\rA maior data possível setada nos parâmetros de "
                          "Materiais (parâmetro \"Dias Futuro Estoque\") é %2.\rAltere o parâmetro ou "
                          "modifique a data de produção na Ordem de Produção.")
               .arg(dayText(e.dataProducao.date()), dayText(limite)),
           20);
}

// A label never carries an expiry date already past on the server's clock.
void checkExpiryDate(LabelJobContext& job, const QDateTime& agora) {
    const TEtiqueta& e = job.etiqueta;
    if (!job.validouEtq)
        return;
    refuse(job, e.dataValidade < agora,
           QStringLiteral("Data de Validade(%1) inválida!!").arg(dayText(e.dataValidade.date())), 20);
}

// The order must have been started by the production control. Database errors are ignored.
void checkOrderStarted(LabelJobContext& job) {
    QString situacao;
    try {
        situacao = queries::orderState(job.session, job.etiqueta.idTabelaPcp);
    } catch (const std::exception&) {
        return;
    }
    refuse(job, situacao != QStringLiteral("Iniciada"), orderNotStarted(), 25);
}

// The yield rules of deboning lines: the order is started and a produced product has its yield
// parameter. Database errors are ignored.
void checkYield(LabelJobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    if (!e.utilizaRendimento || e.origemProcessoLinha != QStringLiteral("D"))
        return;
    if (job.validouEtq)
        checkOrderStarted(job);
    if (!job.validouEtq || e.producao != 1)
        return;
    bool possui = true;
    try {
        possui = queries::hasYieldParameter(job.session, e.sequencialProduto);
    } catch (const std::exception&) {
        return;
    }
    refuse(job, !possui,
           QStringLiteral("Rendimento ativado!!!\rProduto %1 não possui \"parâmetro de rendimento\" "
                          "cadastrado.\rProcesso abortado!")
               .arg(e.codigoProduto.trimmed()),
           25);
}

// A box made from a traced reception item may not take more than what is left of it, when the item is
// weighed in kilograms. A failed query refuses with the server's text.
void checkTracedBalance(LabelJobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    if (!job.validouEtq || e.idRastreioOrigem.isNull())
        return;
    TRastreioOrigem rastreio;
    try {
        verificarSaldoRastreio(job, rastreio, e.idRastreioOrigem);
    } catch (const std::exception& erro) {
        refuseWithError(job, erro);
        return;
    }
    if (rastreio.unidadeMedida.toUpper() != QStringLiteral("KG"))
        return;
    const bool insuficiente = e.etiquetaRetornoMateriaPrima
                                  ? rastreio.saldoProduzir < e.pesoRetornoMateriaPrima
                                  : e.pesoLiquido > rastreio.saldoProduzir;
    refuse(
        job, insuficiente,
        QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: %1 Kg, Quantidade "
                       "Produzida %2 Kg. Ordem de Recebimento %3 de %4 ID. Rastreio: %5")
            .arg(fixedText(rastreio.pesoRecepcionado, 2), fixedText(rastreio.pesoProduzido, 2),
                 numberText(rastreio.idOrdemRecebimento), dayText(rastreio.dataRecebimento.date()),
                 numberText(rastreio.idRastreioOrigem)),
        18);
}

// A raw-material return needs a started order and enough weight entered into the order's production in
// piece types the product takes back. The balance is told even when the label is already refused.
// Database errors are ignored.
void checkReturn(LabelJobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    if (!e.etiquetaRetornoMateriaPrima)
        return;
    if (job.validouEtq)
        checkOrderStarted(job);
    double saldo = 0;
    try {
        saldo = queries::largestReturnBalance(job.session, e.idTabelaPcp, e.sequencialProduto).value_or(0);
    } catch (const std::exception&) {
        return;
    }
    if (saldo - e.pesoRetornoMateriaPrima < 0) {
        job.validouEtq = false;
        job.displayMessage(
            QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta "
                           "operação é necessário que exista ao menos %1Kg lançados na Entrada "
                           "da Produção !")
                .arg(groupedText(e.pesoRetornoMateriaPrima - saldo, 3)),
            25, true);
    }
}

} // namespace

void verificarSaldoRastreio(LabelJobContext& job, TRastreioOrigem& rastreio,
                            const QVariant& idRastreioOrigem) {
    rastreio = queries::tracedBalance(job.session, idRastreioOrigem).value_or(TRastreioOrigem{});
}

void validarEtiqueta(LabelJobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    // The server's clock, read once: every date check of the label compares with the same moment. Without
    // it no date can be checked, so the label is refused with the server's text.
    QDateTime agora;
    try {
        agora = core::DataHoraServidor(job.session);
    } catch (const std::exception& erro) {
        refuseWithError(job, erro);
    }

    checkRawMaterialPieces(job);
    if (e.origemProcessoLinha == QStringLiteral("T")) {
        if (job.validouEtq)
            checkFactoryCode(job);
    } else {
        checkBoxRecord(job);
        checkItemStatus(job);
        checkScheduledQuantity(job);
        checkLanguageAndWeightRange(job);
    }
    checkProductionDate(job, agora);
    checkExpiryDate(job, agora);
    checkYield(job);
    checkTracedBalance(job);
    checkReturn(job);
}

} // namespace labels
