// One run of the weigh-and-print command: its checks in their fixed order, then the box's label job or
// the copies of a multiple-label run.

#include "weighing_run.h"

#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "core/texts.h"
#include "devices/scale_readers.h"
#include "entered_product.h"
#include "frame/message_dialog.h"
#include "order_selection.h"
#include "print_preparation.h"
#include "product_entry.h"
#include "scale_connection.h"
#include "station_form.h"
#include "station_queries.h"
#include "station_widgets.h"
#include "tares_and_standard_weight.h"
#include "weigh_and_print.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace station {

namespace {

// A warning with OK and Cancel; the answer does not change what follows.
void okCancelNotice(QWidget* parent, const QString& texto) {
    // exec() runs its own event loop, so timers and scale events can still be handled while the
    // notice is open.
    QMessageBox caixa(QMessageBox::Warning, QStringLiteral("Advertência"), texto,
                      QMessageBox::Ok | QMessageBox::Cancel, parent);
    caixa.exec();
}

// Reads a weight back from the text on the screen, so the run works with the figures the operator
// sees. Text that does not parse counts as 0.
double labelValue(const QLabel* rotulo) {
    return devices::realValue(rotulo->text()).value_or(0);
}

} // namespace

// Holds references only: the command, the station and the two parts must outlive the run.
// WeighAndPrint::run builds it as a temporary for a single call.
WeighingRun::WeighingRun(WeighAndPrint& command, TF_ImpressaoEtiquetas& station)
    : command_(command)
    , s_(station)
    , product_(EnteredProduct::of(station))
    , preparation_(PrintPreparation::of(station)) {}

// With invalida left true the refusal also clears validou. takeWeighing passes false, which leaves
// validou as the earlier checks set it.
void WeighingRun::refuse(const QString& texto, int tamanho, bool invalida) {
    frame::MostraMensagem(texto, tamanho, true);
    if (invalida)
        preparation_.setValidou(false);
    // A disabled field cannot take the keyboard focus, so it is skipped.
    if (s_.Edit2->isEnabled())
        s_.Edit2->setFocus();
}

// The status is looked up only while the new or the old item id is empty. With new 20 and old 15
// the answer is false without a query; with new empty and old 15, item 15 is looked up and counts
// as completed when its status is "C". An item that is not found counts as not completed.
bool WeighingRun::itemCompleted() const {
    if (!product_.id_item_tabela_pcp_new.toString().isEmpty() &&
        !product_.id_item_tabela_pcp_old.toString().isEmpty())
        return false;
    const auto item = queries::itemStatus(product_.id_item_tabela_pcp_old);
    return item && item->situacao == QLatin1String("C");
}

// The order matters: the checks read what reopenOrderAndProduct has just loaded, and validou is
// set by acceptWeighing before the later checks may clear it. A false from a check method ends the
// run as refused, which keeps the caller from calling afterWeighing.
WeighingRun::Outcome WeighingRun::run() {
    // Nothing to weigh counts as completed, so the caller still runs afterWeighing, with its
    // automatic pre-label reading.
    if (!ready())
        return Outcome::completed;
    reopenOrderAndProduct();
    if (!checkProductAndOrder())
        return Outcome::refused;
    acceptWeighing();
    if (!takeWeighing())
        return Outcome::refused;
    // A bad print date or a failed variable standard weight check clears validou without ending
    // the run: the label is skipped, yet afterLabel still runs.
    if (preparation_.validou()) {
        confirmWeighing();
        // A multiple-label run answers refused although its copies were handled, so neither
        // afterLabel nor the caller's afterWeighing follows it.
        if (s_.replicar == 1) {
            printCopies();
            return Outcome::refused;
        }
        print();
    }
    afterLabel();
    return Outcome::completed;
}

// The button's enabled state doubles as the answer: a lot confirmation button that can take the
// focus disables BitBtn3 first, and the return then reads false even with a product entered. A
// product field with nothing but spaces counts as empty.
bool WeighingRun::ready() {
    TaresAndStandardWeight::of(s_).clearRealStandardWeight();
    if (canFocus(s_.b_confirmaLote, &s_))
        s_.BitBtn3->setEnabled(false);
    return s_.BitBtn3->isEnabled() && !s_.Edit2->text().trimmed().isEmpty();
}

// The orders are opened first because their current row supplies the item id that the product
// details are opened with. When no order is found, the id already held is kept and used.
void WeighingRun::reopenOrderAndProduct() {
    OrderSelection& orders = OrderSelection::of(s_);
    orders.openOrders(product_.codigo_produto_new);
    if (orders.Q_OrdemProducao().isOpen() && !orders.Q_OrdemProducao().isEmpty())
        product_.id_item_tabela_pcp_new =
            orders.Q_OrdemProducao().field(QStringLiteral("ID_ITEM_TABELA_PCP")).value();
    ProductEntry::of(s_).openProductDetails(orders.currentOrder(), product_.id_item_tabela_pcp_new.toString(),
                                            product_.codigo_produto_new, s_.Origem);
}

// The first check that refuses ends the sequence, so the operator gets one message at a time.
bool WeighingRun::checkProductAndOrder() {
    if (product_.Q_DetalhesProduto.valueOrNull(QStringLiteral("EXIGE_ETIQUETA_INTERNA")).toInt() == 1 &&
        ProductEntry::of(s_).etiquetaInterna().isEmpty()) {
        refuse(QStringLiteral("É necessário informar as etiquetas Internas <F3> "), 18);
        return false;
    }
    // The hook comes last in the condition, so the confirmation is asked for only when the product
    // needs it, the lot panel is not hidden and a hook is installed. Without a hook this check
    // passes.
    if (product_.Q_DetalhesProduto.valueOrNull(QStringLiteral("LOTE_ABATE_ETIQUETA")).toInt() == 1 &&
        !s_.pnlLoteAbate->isHidden() && s_.hooks().confirmBoxSlaughterLots &&
        !s_.hooks().confirmBoxSlaughterLots(s_)) {
        refuse(QStringLiteral("É necessário confirmar os Lotes <F3> "), 18);
        return false;
    }
    if (itemCompleted()) {
        refuse(QStringLiteral("Item já concluído!"), 18);
        return false;
    }
    if (OrderSelection::of(s_).vIdTabelaPcP() <= 0) {
        refuse(QStringLiteral("Ordem de Produção inválida!\rVerifique se a OP existe e foi iniciada "
                              "pelo controle de Produção"),
               18);
        return false;
    }
    return true;
}

// validou has to be set before checkPrintDate, which may clear it; the other way round a refused
// date would be forgotten.
void WeighingRun::acceptWeighing() {
    preparation_.setValidou(true);
    // While the button is disabled ready() answers false, so a command started from a notice's
    // event loop finds nothing to weigh.
    s_.BitBtn3->setEnabled(false);
    ProductEntry::of(s_).VerificaPrateleira();
    checkPrintDate();
}

// The accepted window is today plus or minus the limit, both ends included: with a limit of 2 on
// 10 March, 8 to 12 March pass while 7 and 13 March do not. A date outside it only clears validou,
// whereas a limit of 0 leaves the whole run.
void WeighingRun::checkPrintDate() {
    const int limite = queries::diasLimiteProducao(s_.lineCompany());
    const auto focusDate = [this] {
        if (s_.AdrockDateTimeEdit1->isEnabled())
            s_.AdrockDateTimeEdit1->setFocus();
    };
    if (limite == 0) {
        okCancelNotice(&s_,
                       QStringLiteral("É necessário parametrizar \"Dias Limite de Produção\" no cadastro "
                                      "de parâmetro de produção, aba Pesagem Desossa"));
        focusDate();
        preparation_.setValidou(false);
        // validou is cleared before this because nothing after it runs. WeighAndPrint::run catches
        // the abort, re-arms the weighing and passes it on.
        core::abortSilently();
    }
    // The day comes from the database server, so a wrong workstation clock does not move the
    // window.
    const QDate hoje = core::DataHoraServidor().date();
    const QDate inicio = hoje.addDays(-limite);
    const QDate fim = hoje.addDays(limite);
    const QDate data = s_.AdrockDateTimeEdit1->date();
    if (data >= inicio && data <= fim)
        return;
    // An invalid date sorts before the window and ends up here too; the first date of the message
    // is then left blank.
    okCancelNotice(&s_, QStringLiteral("Data de Impressão não permitida! \r\nSão válidas apenas datas entre "
                                       "%1 e %2 conforme limite de %3 dias configurado nos parametros de "
                                       "produção, aba Pesagem Desossa!")
                            .arg(data.isValid() ? inicio.toString(core::shortDateFormat()) : QString(),
                                 fim.toString(core::shortDateFormat()))
                            .arg(limite));
    focusDate();
    preparation_.setValidou(false);
}

bool WeighingRun::takeWeighing() {
    OrderSelection::of(s_).setP_data(s_.AdrockDateTimeEdit1->date());
    command_.p_quantidade_ = s_.AdrockSpinEdit1->value();
    scale().leitura().Peso_Gravar = labelValue(s_.lblPesoLiq);
    // Zero passes; only a value below zero is refused.
    if (scale().leitura().Peso_Gravar < 0) {
        refuse(QStringLiteral("Peso Líquido inválido!\rVerifique o peso para não ser negativo"), 18, false);
        return false;
    }
    if (product_.vUtilizaPrePesagem && product_.vPreEtiquetasID == 0) {
        refuse(QStringLiteral("É Necessário ler a Pré-Etiqueta!"), 18, false);
        return false;
    }
    TaresAndStandardWeight::of(s_).takeTareShown(labelValue(s_.lblTara));
    // This does not return false: the run goes on without printing and still ends as completed.
    if (!TaresAndStandardWeight::of(s_).checkVariableStandardWeight())
        preparation_.setValidou(false);
    return true;
}

void WeighingRun::confirmWeighing() {
    ProductEntry::of(s_).AdrockSpinEdit1Exit();
    // Peso_Gravar is left alone: it holds the net weight that takeWeighing has just stored for
    // this box.
    if (s_.parametrizado) {
        scale().leitura().nPeso1 = 0;
        scale().leitura().nPeso2 = 0;
        scale().leitura().nPeso3 = 0;
        scale().leitura().Nova_Pesagem = false;
    }
    // Undoes, for this process type, the disabling done by acceptWeighing.
    if (s_.processType() == QLatin1String("T")) {
        s_.BitBtn3->setEnabled(true);
        s_.LedConfirma->setOn(true);
    }
}

void WeighingRun::printCopies() {
    s_.b_Liga->setEnabled(false);
    s_.LedConfirma->setOn(false);
    scale().Desliga();
    // Kept before the flag is lowered, so that the clean-up can put back the value found here.
    const bool pesagemAtiva = s_.pesagemAtiva;
    s_.pesagemAtiva = false;
    command_.replication_ = {.peso_bruto_repl = labelValue(s_.lblPesoBruto),
                             .peso_liq_repl = labelValue(s_.lblPesoLiq),
                             .tara_repl = labelValue(s_.lblTara)};
    // Shared by the normal and the failing path, so an error in the dialog cannot leave the copy
    // weights or the replicar flag behind for the next run.
    const auto depois = [this, pesagemAtiva] {
        s_.BitBtn3->setEnabled(false);
        s_.LedConfirma->setOn(false);
        preparation_.clearClausula_in();
        s_.replicar = 0;
        command_.replication_ = {};
        s_.CheckBox1->setChecked(false);
        s_.pesagemAtiva = pesagemAtiva;
    };
    try {
        // The clean-up below assumes that the command returns once the dialog is done, since it
        // clears the weights the dialog prints with.
        s_.runCommand(CommandKey::multipleLabels);
    } catch (...) {
        depois();
        throw;
    }
    depois();
    if (!s_.CheckBox2->isChecked() && s_.parametrizado && !s_.weightFile().isEmpty()) {
        s_.b_Liga->setEnabled(true);
        scale().switchScale(false);
        scale().switchScale(true);
    }
    if (s_.CheckBox5->isChecked() && s_.parametrizado) {
        scale().switchScale(true);
        TaresAndStandardWeight::of(s_).ndtPesoPadraoExit();
    }
}

void WeighingRun::print() {
    const platform::db::Query& ordem = OrderSelection::of(s_).Q_OrdemProducao();
    // hasField comes before the field is read, so an order query without that column is simply
    // skipped.
    if (ordem.isOpen() && !ordem.isEmpty() && ordem.hasField(QStringLiteral("IMPRIME_ETIQUETA_PALLET")) &&
        ordem.field(QStringLiteral("IMPRIME_ETIQUETA_PALLET")).asInteger() == 1 && s_.hooks().closeFullPallet)
        s_.hooks().closeFullPallet(s_);

    const int pecas = s_.AdrockSpinEdit1->value();
    // One label per piece only when the product asks for it: 5 pieces give 5 labels, while 1
    // piece, or a product without the setting, gives 1.
    const int etiquetas =
        product_.Q_DetalhesProduto.valueOrNull(QStringLiteral("RETORNO_MP_ETIQUETA_POR_PECA")).toInt() == 1 &&
                pecas > 1
            ? pecas
            : 1;
    QString numeroCaixa;
    // The job is only started here; the lines below prepare the scale while it may still be
    // running.
    preparation_.ImprimeEtiqueta(etiquetas, QString(), numeroCaixa, false);

    const bool automatica = s_.CheckBox2->isChecked();
    const bool pesoPadrao = s_.CheckBox5->isChecked();
    if (!automatica && !pesoPadrao) {
        scale().switchScale(false);
        scale().switchScale(true);
    }
    // The standard weight is left out because the block below needs the button enabled for the
    // next box.
    if (scale().model().trimmed().toUpper() == QLatin1String("LIDER") && s_.weightFile().isEmpty() &&
        !pesoPadrao) {
        if (!automatica)
            scale().clearBuffers();
        s_.BitBtn3->setEnabled(false);
        s_.LedConfirma->setOn(false);
    }
    if (pesoPadrao && s_.parametrizado) {
        // the standard weight stays ready for the next box
        scale().switchScale(true);
        s_.ConfirmaPesagemAutomatica();
        s_.LedConfirma->setOn(true);
        s_.BitBtn3->setEnabled(true);
        TaresAndStandardWeight::of(s_).ndtPesoPadraoExit();
    } else if (s_.Edit2->isEnabled()) {
        s_.Edit2->setFocus();
    }
}

// The lot command runs for each call; the rest is for portioned-product barcodes alone.
void WeighingRun::afterLabel() {
    s_.runCommand(CommandKey::lotForOperation);
    if (!product_.leituraEtiquetaPorcionado)
        return;
    s_.Edit2->setFocus();
    s_.Edit2->clear();
    ProductEntry::of(s_).setPiecesQuietly(0, false);
    // The codes and the new item id go together, as reopenOrderAndProduct would otherwise open
    // orders and details for the product just finished.
    product_.codigo_produto_old.clear();
    product_.codigo_produto_new.clear();
    product_.id_item_tabela_pcp_new = QVariant();
    s_.Checkbox_Data->setEnabled(true);
    s_.Checkbox_Data->setChecked(false);
    // labelValue reads these texts back, so they are set to a number and not emptied.
    for (QLabel* peso : {s_.lblPesoBruto, s_.lblTara, s_.lblPesoLiq})
        peso->setText(QStringLiteral("0.000"));
    OrderSelection::of(s_).BuscaResumoProducao(OrderSelection::of(s_).currentOrder());
    s_.cbDataFixa->setChecked(false);
}

ScaleConnection& WeighingRun::scale() const {
    return ScaleConnection::of(s_);
}

} // namespace station
