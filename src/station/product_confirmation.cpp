// One confirmation of the product in the product field. Every refusal tells the operator, leaves the
// product field focused and writes nothing.

#include "product_confirmation.h"

#include "entered_product.h"
#include "frame/message_dialog.h"
#include "order_selection.h"
#include "product_entry.h"
#include "product_queries.h"
#include "scale_connection.h"
#include "station_form.h"
#include "station_prompts.h"
#include "tares_and_standard_weight.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <exception>

namespace station {

namespace {

namespace pq = product_queries;

// A query that was never opened counts as having no details, so columns are read only where there
// is a row.
bool hasDetails(const platform::db::Query& q) {
    return q.isOpen() && !q.isEmpty();
}

// Labels of the lot area that the screen may not have; clearing a missing one does nothing.
void clearLabel(QObject* form, const char* name) {
    if (auto* label = form->findChild<QLabel*>(QString::fromLatin1(name)))
        label->clear();
}

} // namespace

ProductConfirmation::ProductConfirmation(ProductEntry& entry, TF_ImpressaoEtiquetas& station,
                                         int confirmation)
    : e_(entry)
    , s_(station)
    , product_(EnteredProduct::of(station))
    , confirmation_(confirmation) {}

OrderSelection& ProductConfirmation::orders() const {
    return OrderSelection::of(s_);
}

// The order search can lead to another confirmation while this one is still running. The entry's
// count then no longer matches the number given to this one, and the steps that ask here stop, so
// that they do not overwrite what the newer confirmation set.
bool ProductConfirmation::confirmedInside() const {
    return e_.productConfirmations != confirmation_;
}

platform::db::Field ProductConfirmation::column(const char* name) const {
    return product_.Q_DetalhesProduto.field(QString::fromLatin1(name));
}

void ProductConfirmation::resetArea(bool clearOrder) {
    clearLabel(&s_, "Label17");
    s_.Label22->clear();
    clearLabel(&s_, "Label16");
    s_.Edit2->setFocus();
    // With the remembered code emptied, entering the same product again counts as a new product
    // and goes through all the checks.
    product_.codigo_produto_old.clear();
    if (clearOrder)
        s_.cmbPrioridadeOP->setCurrentIndex(-1);
}

// The scale is switched off before the notice is shown, and the order selection is cleared along
// with the lot labels.
void ProductConfirmation::refuse(const QString& texto) {
    ScaleConnection::of(s_).switchScale(false);
    showStationNotice(&s_, texto, 15);
    resetArea(true);
}

// Each step returns false when the confirmation must end there, and finish is then skipped. An
// empty field is not a refusal: it clears the product and still goes through finish.
void ProductConfirmation::run() {
    if (!readWholeCode())
        return;
    takeFieldProduct();
    if (noProduct())
        clearProduct();
    else if (!confirmProduct())
        return;
    finish();
}

bool ProductConfirmation::readWholeCode() {
    const QString lido = s_.Edit2->text().trimmed();
    const ProductCodeKind tipo = classifyProductCode(lido);
    if (tipo == ProductCodeKind::internalLabel || tipo == ProductCodeKind::qrPayload) {
        // The whole label is kept before the field is overwritten with the short product code,
        // because the field is the only place it was read from.
        e_.codigoProtudoEtiquetaInterna_ =
            tipo == ProductCodeKind::internalLabel ? lido : *qrPayloadLabel(lido);
        // Without the blocker, setText would emit the field's change signals in the middle of this
        // confirmation.
        const QSignalBlocker semTroca(s_.Edit2);
        s_.Edit2->setText(decodedProductCode(lido));
    }
    // A portioned barcode is read before anything is looked up: the order is the product's, not the
    // barcode's. One that does not read is refused at once.
    if (tipo == ProductCodeKind::invalidPortioned) {
        refuse(QStringLiteral("Código de Barras de Porcionados inválido!"));
        return false;
    }
    if (tipo == ProductCodeKind::portioned) {
        // Kept until takePortionedLabel hands the fields over; from here on the field holds only
        // the product code.
        porcionado_ = parsePortionedLabel(lido);
        const QSignalBlocker semTroca(s_.Edit2);
        s_.Edit2->setText(QString::number(porcionado_->codigoProduto));
    }
    return true;
}

void ProductConfirmation::takeFieldProduct() {
    product_.codigo_produto_new = s_.Edit2->text().trimmed();
    e_.codigo_produto_new_pecas = product_.codigo_produto_new;
    // The order search remembers the product and item it searched for in these same fields: what the
    // field held before is taken now.
    produtoAnterior_ = product_.codigo_produto_old;
    // Compared as text later, so a number and a string holding the same id count as equal.
    itemAnterior_ = product_.id_item_tabela_pcp_old.toString();
    // Taken once here, so that the later steps agree on whether this confirmation came from an
    // internal label.
    etiquetaLida_ = isInternalLabel(e_.codigoProtudoEtiquetaInterna_);
}

bool ProductConfirmation::noProduct() const {
    return product_.codigo_produto_new.isEmpty() || product_.codigo_produto_new == QLatin1String("0");
}

void ProductConfirmation::clearProduct() {
    s_.Label5->clear();
    {
        // The count is set to 0 without its change signal.
        const QSignalBlocker semTroca(s_.AdrockSpinEdit1);
        s_.AdrockSpinEdit1->setValue(0);
    }
    s_.B_SaldoProducao->setEnabled(false);
    s_.CheckBox5->setEnabled(false);
}

// The order must be found before isNewProduct is asked, since the order's item is part of that
// answer. When the field is disabled the details are not loaded again, but tares, standard weight
// and flags are still refreshed.
bool ProductConfirmation::confirmProduct() {
    if (!keepLabelsOfProduct() || !findRunningOrder())
        return false;
    refreshAfterOrder();
    if (isNewProduct() && s_.Edit2->isEnabled() && !loadNewProduct())
        return false;
    afterProductLookedAt();
    return true;
}

// Asks only when the product changes, no internal label was just read and there are labels to
// lose. The default answer is No.
bool ProductConfirmation::keepLabelsOfProduct() {
    if (product_.codigo_produto_new == produtoAnterior_ || etiquetaLida_ || e_.etiquetaInterna_.isEmpty())
        return true;
    const auto resposta = QMessageBox::question(
        &s_, QStringLiteral("Confirmação"),
        QStringLiteral("Essa operação cancela todas as etiqueta lidas, deseja continuar?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (resposta != QMessageBox::Yes) {
        // The former code goes back into the field, so the labels already read still belong to the
        // product shown.
        const QSignalBlocker semTroca(s_.Edit2);
        s_.Edit2->setText(produtoAnterior_);
        return false;
    }
    // Count and labels are reset together, as the pieces counted belong to the discarded labels.
    const QSignalBlocker semTroca(s_.AdrockSpinEdit1);
    s_.AdrockSpinEdit1->setValue(0);
    e_.etiquetaInterna_.clear();
    return true;
}

// Null and 0 both mean that no order was found. The error box is left out when AbortaProcesso is
// set, but the confirmation ends either way.
bool ProductConfirmation::findRunningOrder() {
    orders().LocalizaOrdemProducao(product_.codigo_produto_new);
    if (confirmedInside())
        return false;
    e_.id_tabela_pcp_new = orders().currentOrder();
    if (e_.id_tabela_pcp_new.isNull() || e_.id_tabela_pcp_new.toLongLong() == 0) {
        if (!s_.AbortaProcesso)
            frame::showMessageBox(QMessageBox::Critical, QStringLiteral("Erro"),
                                  QStringLiteral("Não existe OP ativa ou usuário não tem permissão no "
                                                 "turno da linha de produção ! Por Favor verifique!"),
                                  &s_);
        return false;
    }
    return true;
}

void ProductConfirmation::refreshAfterOrder() {
    if (!s_.pnlProcesso->isHidden())
        orders().atualizarGridProdutosProcessos();
    // a GTIN read for the same product counts as read again
    if (e_.codigoEAN13Lido_.isEmpty())
        e_.codigoEAN13Lido_ = e_.codigoEAN13LidoOld;
}

// Any one of four things is enough: another product, another order item, another GTIN, or an
// internal label. A label counts even for the same product, since each one read has to be
// processed.
bool ProductConfirmation::isNewProduct() const {
    return product_.codigo_produto_new != produtoAnterior_ ||
           product_.id_item_tabela_pcp_new.toString() != itemAnterior_ ||
           e_.codigoEAN13Lido_ != e_.codigoEAN13LidoOld || etiquetaLida_;
}

bool ProductConfirmation::loadNewProduct() {
    // Read before the other steps, because they choose their path by it.
    origemLinha_ = s_.processType();
    prepareContainersAndScale();
    takePortionedLabel();
    if (!checkRegistration() || !openDetailsOnOrderItem())
        return false;
    // Needs the details just opened, as it reads the product's standard weight permission from
    // them.
    checkWorkstationWithoutSerial();
    if (detalhes_)
        showProductDetails();
    else if (!offerAnotherOrder())
        return false;
    // Also runs when the operator declined another order, because offerAnotherOrder returns true
    // in that case.
    s_.runCommand(CommandKey::lotForOperation);
    return true;
}

void ProductConfirmation::prepareContainersAndScale() {
    TaresAndStandardWeight::of(s_).CarregaRecipienteIndustrial(product_.codigo_produto_new);
    TaresAndStandardWeight::of(s_).SugereRecipienteAnterior();
    TaresAndStandardWeight::of(s_).CalculaTaraRecipiente();
    e_.qtdePecaLoteOld_ = 0;
    // The scale is switched on only when all three hold: the box is ticked, the station is set up
    // and there is a weight file. The refusals further on switch it off again.
    if (s_.CheckBox2->isChecked() && s_.parametrizado && !s_.weightFile().isEmpty())
        ScaleConnection::of(s_).switchScale(true);
    s_.B_SaldoProducao->setEnabled(origemLinha_ != QLatin1String("T"));
}

void ProductConfirmation::takePortionedLabel() {
    // Set on every load, so a product entered by plain code turns the flag off. The fields of the
    // last portioned label stay as they were; the flag tells whether they apply.
    product_.leituraEtiquetaPorcionado = porcionado_.has_value();
    if (!porcionado_)
        return;
    ProductEntry::TEtiquetaPorcionado& etiqueta = e_.etiquetaPorcionado_;
    etiqueta.codigoProduto = porcionado_->codigoProduto;
    etiqueta.pesoBruto = porcionado_->pesoBruto;
    etiqueta.pesoLiquido = porcionado_->pesoLiquido;
    etiqueta.quantidadePeca = porcionado_->quantidadePeca;
    etiqueta.dataProducao = porcionado_->dataProducao;
}

bool ProductConfirmation::checkRegistration() {
    const std::optional<int> prePesagem = pq::preWeighingOfGtinProduct(product_.codigo_produto_new);
    // No value means the product is refused; a value other than 1 lets it pass with pre-weighing
    // off.
    if (!prePesagem) {
        refuse(QStringLiteral("É necessário configurar o código EAN no Cadastro de Produto!"));
        return false;
    }
    product_.vUtilizaPrePesagem = *prePesagem == 1;
    if (pq::productBlocked(product_.codigo_produto_new)) {
        ScaleConnection::of(s_).switchScale(false);
        showStationNotice(&s_, QStringLiteral("O Produto informado está bloqueado. Verifique!"), 15);
        // A blocked product keeps the order selected, unlike the refusals made through refuse.
        resetArea(false);
        return false;
    }
    return true;
}

bool ProductConfirmation::openDetailsOnOrderItem() {
    // The order is searched again, and the details are opened for what this search finds, not for
    // the result of the earlier one. A confirmation made during the search ends this one.
    orders().LocalizaOrdemProducao(product_.codigo_produto_new);
    if (confirmedInside())
        return false;
    const platform::db::Query& ordens = orders().Q_OrdemProducao();
    const bool comOrdem = ordens.isOpen() && !ordens.isEmpty();
    // With no order the details are asked for order 0. The item falls back to the remembered one
    // when the result has no row or no item column.
    const QVariant ordem = comOrdem ? ordens.value(QStringLiteral("ID_TABELA_PCP")) : QVariant(0);
    const QVariant item = comOrdem && ordens.hasField(QStringLiteral("ID_ITEM_TABELA_PCP"))
                              ? ordens.value(QStringLiteral("ID_ITEM_TABELA_PCP"))
                              : product_.id_item_tabela_pcp_new;
    e_.openProductDetails(ordem.isNull() ? QVariant(0) : ordem, item, product_.codigo_produto_new, s_.Origem);
    s_.AjustaPainelLoteAbate();
    s_.AjustaOpcoesPesagem(true);
    // Finding no details is not a failure here: the caller then offers another order.
    detalhes_ = hasDetails(product_.Q_DetalhesProduto);
    if (detalhes_)
        e_.idioma_padrao_ = column("ID_IDIOMA").asFloat();
    return true;
}

void ProductConfirmation::checkWorkstationWithoutSerial() {
    if (!detalhes_ || s_.parametroPeriferico.TerminalSemPortaSerial != 1 ||
        column("PERMITE_PESO_PADRAO").asInteger() != 0)
        return;
    ScaleConnection::of(s_).switchScale(false);
    showStationNotice(
        &s_,
        QStringLiteral("Este terminal está configurado para não usar porta serial. É necessário "
                       "informar um produto que permita peso padrão!!!"),
        10);
    clearLabel(&s_, "Label17");
    s_.Label22->clear();
    clearLabel(&s_, "Label16");
    s_.Edit2->setFocus();
    product_.codigo_produto_old.clear();
}

void ProductConfirmation::showProductDetails() {
    static const QStringList comEmbalagem{QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("M"),
                                          QStringLiteral("I")};
    // A missing packaging gives a notice and switches the scale off, but the product is still
    // shown.
    if (comEmbalagem.contains(origemLinha_) && column("ID_EMBALAGEM").isNull()) {
        if (s_.parametrizado && !s_.weightFile().isEmpty())
            ScaleConnection::of(s_).switchScale(false);
        showStationNotice(&s_, QStringLiteral("Este produto não possui embalagem! Favor rever o cadastro!"),
                          13);
    }
    const double pesoBruto = column("PESO_BRUTO").asFloat();
    // Three cases: a line of another type than "T"; a "T" line with a product of another origin,
    // which only gets a notice and leaves description and limits alone; and a "T" line with a
    // product of its own.
    if (origemLinha_ != QLatin1String("T")) {
        e_.showDescription(column("DESCRICAO").asString());
        // Pieces are proposed only for a code other than the one remembered for pieces, so
        // confirming the same product again keeps the count on the screen.
        if (product_.codigo_produto_new != e_.codigo_produto_old_pecas)
            e_.proposePieces();
        e_.showOrderItemLot();
        const double maximo = column("LIMITE_MAXIMO_PESO").asFloat();
        const double minimo = column("LIMITE_MINIMO_PESO").asFloat();
        // A limit of zero or less counts as not set and is derived from the gross weight. At 20 kg
        // the limits become 34 and 14 kg; a stored maximum of 25 is used as it is.
        e_.peso_maximo_ = maximo <= 0 ? pesoBruto * 1.7 : maximo;
        e_.peso_minimo_ = minimo <= 0 ? pesoBruto * 0.7 : minimo;
        orders().BuscaResumoProducao(orders().currentOrder());
    } else if (column("ORIGEM").asString() != QLatin1String("T")) {
        showStationNotice(&s_, QStringLiteral("Este Produto não pertence à Linha de Produto Carne com Osso!"),
                          11);
        s_.Edit2->setFocus();
    } else {
        e_.showDescription(column("DESCRICAO").asString());
        const bool pedePecas = s_.lineValue(QStringLiteral("INFORMAR_QTDE_PECAS")).toInt() != 0;
        // The count is 1 unless the line asks for pieces and the product needs no internal labels;
        // then the package quantity is proposed and the operator may change it. In the other cases
        // the field is read-only.
        int pecas = 1;
        if (column("EXIGE_ETIQUETA_INTERNA").asInteger() != 1 && pedePecas)
            pecas = int(column("QUANTIDADE_EMBALAGEM").asInteger());
        e_.setPiecesQuietly(pecas, !pedePecas || column("EXIGE_ETIQUETA_INTERNA").asInteger() == 1);
        // Here the limits come from the gross weight alone: 38 and 18 kg for a product of 20 kg.
        e_.peso_maximo_ = pesoBruto * 1.9;
        e_.peso_minimo_ = pesoBruto * 0.9;
    }
    product_.vProdutoExigeLeituraEtiqueta = e_.LeEtiquetasInternas(true);
}

bool ProductConfirmation::offerAnotherOrder() {
    if (s_.parametrizado && !s_.weightFile().isEmpty())
        ScaleConnection::of(s_).switchScale(false);
    s_.Label5->clear();
    // Passing the present read-only state back changes the count and nothing else.
    e_.setPiecesQuietly(0, s_.AdrockSpinEdit1->isReadOnly());
    s_.B_SaldoProducao->setEnabled(false);
    s_.CheckBox5->setEnabled(false);
    // On yes, the old result is closed before the next order is searched, and that search may
    // itself confirm the product, which ends this confirmation. On no, the result is closed and
    // the field gets the focus.
    if (showStationPrompt(&s_,
                          QStringLiteral("Produto Inexistente nesta Ordem de Produção! Deseja substituí-la?"),
                          13, PromptButtons::yesNo)) {
        orders().Q_OrdemProducao().close();
        orders().LocalizaProximaOrdem();
        if (confirmedInside())
            return false;
    } else {
        orders().Q_OrdemProducao().close();
        s_.Edit2->setFocus();
    }
    return true;
}

void ProductConfirmation::afterProductLookedAt() {
    TaresAndStandardWeight::of(s_).Atualiza_Tara();
    TaresAndStandardWeight::of(s_).AtualizaPesoPadrao();
    // Both flags are cleared first, so a product without details, of another operation than "P" or
    // without a destination does not inherit those of the product before it.
    e_.utilizaControlePC_ = false;
    product_.DataProducaoDataAbate = false;
    if (hasDetails(product_.Q_DetalhesProduto) && column("OPERACAO").asString() == QLatin1String("P")) {
        try {
            if (const auto destino = pq::slaughterDestination(column("ID_ORDEM_VENDA").value())) {
                // The line's setting can switch piece control off, but it cannot switch it on for
                // a destination that does not use it.
                e_.utilizaControlePC_ =
                    destino->utilizaControlePeca &&
                    s_.lineValue(QStringLiteral("DESATIVAR_CONTROLE_PC_PRODUZ")).toInt() == 0;
                product_.DataProducaoDataAbate = destino->dataProducaoDataAbate;
            }
        } catch (const std::exception&) {
            // the destination's flags stay off when it cannot be read
            e_.utilizaControlePC_ = false;
            // Both are reset, as the failure may come after the first flag was already set.
            product_.DataProducaoDataAbate = false;
        }
    }
    e_.AtualizaDireitoDataImpressao();
    // Comes after tare and standard weight are refreshed. With CheckBox2 ticked, a portioned label
    // goes straight on to BitBtn31Click without waiting for the operator.
    if (product_.leituraEtiquetaPorcionado) {
        TaresAndStandardWeight::of(s_).ndtPesoPadraoExit();
        if (s_.CheckBox2->isChecked())
            s_.BitBtn31Click();
    }
    if (s_.weightFile().isEmpty())
        s_.pesagemAtiva = true;
}

void ProductConfirmation::finish() {
    // Read again from the field, since the steps before may have changed or emptied it.
    const QString campo = s_.Edit2->text().trimmed();
    if (!campo.isEmpty() && hasDetails(product_.Q_DetalhesProduto) &&
        column("LOTE_ABATE_ETIQUETA").asInteger() == 1 && !s_.pnlLoteAbate->isHidden()) {
        // Lots are loaded only into an empty grid; rows already there are kept. The lot number
        // then gets the focus, so it can be typed next.
        if (s_.DBCtrlGrid3->rowCount() == 0)
            orders().CarregaLotesAbateOP(orders().currentOrder());
        s_.dbeNumeroLote->setFocus();
    }
    if (s_.parametroPeriferico.protocoloBalancaPrix == 1 && !s_.CheckBox5->isChecked() && !campo.isEmpty())
        ScaleConnection::of(s_).showAwaitingWeighing();
    // an earlier refusal may have emptied the order selector while the order stays found
    if (orders().currentOrder() != 0 && s_.cmbPrioridadeOP->currentIndex() < 0 &&
        s_.cmbPrioridadeOP->count() > 0) {
        // When the order is not in the list, the first entry is chosen. Tare and standard weight
        // are worked out again afterwards, for the order now selected.
        const int indice = s_.cmbPrioridadeOP->findData(QVariant(orders().currentOrder()));
        s_.cmbPrioridadeOP->setCurrentIndex(indice >= 0 ? indice : 0);
        TaresAndStandardWeight::of(s_).Atualiza_Tara();
        TaresAndStandardWeight::of(s_).AtualizaPesoPadrao();
    }
    // the pallet of the item now chosen, as it stands (another station may have closed it)
    if (TF_ImpressaoEtiquetas::hooks().habilitarPallet) {
        const platform::db::Query& ordens = orders().Q_OrdemProducao();
        // The row is tested before the column is read, so without an order the pallet is passed as
        // not enabled.
        TF_ImpressaoEtiquetas::hooks().habilitarPallet(
            s_, ordens.isOpen() && !ordens.eof() &&
                    ordens.field(QStringLiteral("IMPRIME_ETIQUETA_PALLET")).asInteger() == 1);
    }
    // Cleared last: a label left here would make the next plain code look like a label just read,
    // and skip the question about labels to be lost.
    e_.codigoProtudoEtiquetaInterna_.clear();
}

} // namespace station
