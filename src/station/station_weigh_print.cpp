// The weigh-and-print command: what the confirm button (F5), the automatic confirmation and a
// request-driven scale's answer run to turn the weighing on the screen into a box and its label.
//
// The command checks the weighing in a fixed order, each refusal with its message, takes the print date,
// pieces, net weight and tare from the screen and starts the box's label job (ImprimeEtiqueta), which
// returns at once. Every run ends by re-arming the weighing (the finish), so that the next box can be
// weighed; a successful run clears Nova_Pesagem on a workstation with serial devices, so the same load
// is never printed twice: the readers set it again once the scale has been unloaded.

#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "core/texts.h"
#include "devices/scale_readers.h"
#include "frame/message_dialog.h"
#include "order_selection.h"
#include "platform/serial/packet_framer.h"
#include "product_entry.h"
#include "scale_connection.h"
#include "station_form.h"
#include "station_queries.h"
#include "station_widgets.h"
#include "tares_and_standard_weight.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <exception>

namespace station {

namespace {

// How a run of the command ended.
enum class Outcome {
    completed, // the checks ran to their end (the box may still have been refused by one of them)
    refused,   // a refusal or the silent abort ended it early
};

// A warning with OK and Cancel; the answer does not change what follows.
void avisoOkCancelar(QWidget* parent, const QString& texto) {
    QMessageBox caixa(QMessageBox::Warning, QStringLiteral("Advertência"), texto,
                      QMessageBox::Ok | QMessageBox::Cancel, parent);
    caixa.exec();
}

double valorDoRotulo(const QLabel* rotulo) {
    return devices::realValue(rotulo->text()).value_or(0);
}

} // namespace

// One run of the command with its checks; the finish is the caller's.
class WeighingRun {
public:
    explicit WeighingRun(TF_ImpressaoEtiquetas& s)
        : s_(s) {}

    Outcome run();

private:
    // A refusal: the message with the error sound, the product field focused when it can be.
    Outcome refuse(const QString& texto, int tamanho, bool invalida = true);
    bool itemCompleted() const;
    // The print date against the company's day limit; false when the limit is not set (silent abort).
    void checkPrintDate();
    void printCopies();
    void print();
    void afterLabel();
    QVariant detail(const char* coluna) const;

    TF_ImpressaoEtiquetas& s_;
};

QVariant WeighingRun::detail(const char* coluna) const {
    const platform::db::Query& q = s_.Q_DetalhesProduto;
    const QString nome = QString::fromLatin1(coluna);
    if (!q.isOpen() || q.isEmpty() || !q.hasField(nome))
        return {};
    return q.field(nome).value();
}

Outcome WeighingRun::refuse(const QString& texto, int tamanho, bool invalida) {
    frame::MostraMensagem(texto, tamanho, true);
    if (invalida)
        s_.validou = false;
    if (s_.Edit2->isEnabled())
        s_.Edit2->setFocus();
    return Outcome::refused;
}

bool WeighingRun::itemCompleted() const {
    if (!s_.id_item_tabela_pcp_new.toString().isEmpty() && !s_.id_item_tabela_pcp_old.toString().isEmpty())
        return false;
    const auto item = queries::situacaoItem(s_.id_item_tabela_pcp_old);
    return item && item->situacao == QLatin1String("C");
}

void WeighingRun::checkPrintDate() {
    const int limite = queries::diasLimiteProducao(s_.empresaLinha());
    const auto focaData = [this] {
        if (s_.AdrockDateTimeEdit1->isEnabled())
            s_.AdrockDateTimeEdit1->setFocus();
    };
    if (limite == 0) {
        avisoOkCancelar(&s_,
                        QStringLiteral("É necessário parametrizar \"Dias Limite de Produção\" no cadastro "
                                       "de parâmetro de produção, aba Pesagem Desossa"));
        focaData();
        s_.validou = false;
        core::abortSilently();
    }
    const QDate hoje = core::DataHoraServidor().date();
    const QDate inicio = hoje.addDays(-limite);
    const QDate fim = hoje.addDays(limite);
    const QDate data = s_.AdrockDateTimeEdit1->date();
    if (data >= inicio && data <= fim)
        return;
    avisoOkCancelar(&s_, QStringLiteral("Data de Impressão não permitida! \r\nSão válidas apenas datas entre "
                                        "%1 e %2 conforme limite de %3 dias configurado nos parametros de "
                                        "produção, aba Pesagem Desossa!")
                             .arg(data.isValid() ? inicio.toString(core::shortDateFormat()) : QString(),
                                  fim.toString(core::shortDateFormat()))
                             .arg(limite));
    focaData();
    s_.validou = false;
}

Outcome WeighingRun::run() {
    TaresAndStandardWeight::of(s_).clearRealStandardWeight();
    if (canFocus(s_.b_confirmaLote, &s_))
        s_.BitBtn3->setEnabled(false);
    if (!s_.BitBtn3->isEnabled() || s_.Edit2->text().trimmed().isEmpty())
        return Outcome::completed;

    // the order item and the product as they are now
    OrderSelection::of(s_).abreOrdemProducao(s_.codigo_produto_new);
    if (OrderSelection::of(s_).Q_OrdemProducao().isOpen() &&
        !OrderSelection::of(s_).Q_OrdemProducao().isEmpty())
        s_.id_item_tabela_pcp_new =
            OrderSelection::of(s_).Q_OrdemProducao().field(QStringLiteral("ID_ITEM_TABELA_PCP")).value();
    ProductEntry::of(s_).abreDetalhesProduto(OrderSelection::of(s_).ordemAtual(),
                                             s_.id_item_tabela_pcp_new.toString(), s_.codigo_produto_new,
                                             s_.Origem);

    if (detail("EXIGE_ETIQUETA_INTERNA").toInt() == 1 && ProductEntry::of(s_).etiquetaInterna().isEmpty())
        return refuse(QStringLiteral("É necessário informar as etiquetas Internas <F3> "), 18);
    if (detail("LOTE_ABATE_ETIQUETA").toInt() == 1 && !s_.pnlLoteAbate->isHidden() &&
        s_.hooks().confirmaLotesAbate && !s_.hooks().confirmaLotesAbate(s_))
        return refuse(QStringLiteral("É necessário confirmar os Lotes <F3> "), 18);
    if (itemCompleted())
        return refuse(QStringLiteral("Item já concluído!"), 18);
    if (OrderSelection::of(s_).vIdTabelaPcP() <= 0)
        return refuse(QStringLiteral("Ordem de Produção inválida!\rVerifique se a OP existe e foi iniciada "
                                     "pelo controle de Produção"),
                      18);

    s_.validou = true;
    s_.BitBtn3->setEnabled(false);
    ProductEntry::of(s_).VerificaPrateleira();
    checkPrintDate();

    OrderSelection::of(s_).setP_data(s_.AdrockDateTimeEdit1->date());
    s_.p_quantidade = s_.AdrockSpinEdit1->value();
    s_.leitura.Peso_Gravar = valorDoRotulo(s_.lblPesoLiq);
    if (s_.leitura.Peso_Gravar < 0)
        return refuse(QStringLiteral("Peso Líquido inválido!\rVerifique o peso para não ser negativo"), 18,
                      false);
    if (s_.vUtilizaPrePesagem && s_.vPreEtiquetasID == 0)
        return refuse(QStringLiteral("É Necessário ler a Pré-Etiqueta!"), 18, false);
    TaresAndStandardWeight::of(s_).takeTareShown(valorDoRotulo(s_.lblTara));
    if (!TaresAndStandardWeight::of(s_).VerificaPesoPadraoVariavel())
        s_.validou = false;

    if (s_.validou) {
        ProductEntry::of(s_).AdrockSpinEdit1Exit();
        if (s_.parametrizado) {
            s_.leitura.nPeso1 = 0;
            s_.leitura.nPeso2 = 0;
            s_.leitura.nPeso3 = 0;
            s_.leitura.Nova_Pesagem = false;
        }
        if (s_.tipoProcesso() == QLatin1String("T")) {
            s_.BitBtn3->setEnabled(true);
            s_.LedConfirma->setOn(true);
        }
        if (s_.replicar == 1) {
            printCopies();
            return Outcome::refused;
        }
        print();
    }
    afterLabel();
    return Outcome::completed;
}

// The multiple-label quantity dialog prints the copies of this weighing.
void WeighingRun::printCopies() {
    s_.b_Liga->setEnabled(false);
    s_.LedConfirma->setOn(false);
    ScaleConnection::of(s_).Desliga();
    const bool pesagemAtiva = s_.pesagemAtiva;
    s_.pesagemAtiva = false;
    s_.peso_bruto_repl = valorDoRotulo(s_.lblPesoBruto);
    s_.peso_liq_repl = valorDoRotulo(s_.lblPesoLiq);
    s_.tara_repl = valorDoRotulo(s_.lblTara);
    const auto depois = [this, pesagemAtiva] {
        s_.BitBtn3->setEnabled(false);
        s_.LedConfirma->setOn(false);
        s_.clausula_in.clear();
        s_.replicar = 0;
        s_.peso_bruto_repl = 0;
        s_.peso_liq_repl = 0;
        s_.tara_repl = 0;
        s_.CheckBox1->setChecked(false);
        s_.pesagemAtiva = pesagemAtiva;
    };
    try {
        s_.runCommand(CommandKey::multipleLabels);
    } catch (...) {
        depois();
        throw;
    }
    depois();
    if (!s_.CheckBox2->isChecked() && s_.parametrizado && !s_.arquivoBalanca().isEmpty()) {
        s_.b_Liga->setEnabled(true);
        ScaleConnection::of(s_).switchScale(false);
        ScaleConnection::of(s_).switchScale(true);
    }
    if (s_.CheckBox5->isChecked() && s_.parametrizado) {
        ScaleConnection::of(s_).switchScale(true);
        TaresAndStandardWeight::of(s_).ndtPesoPadraoExit();
    }
}

void WeighingRun::print() {
    if (OrderSelection::of(s_).Q_OrdemProducao().isOpen() &&
        !OrderSelection::of(s_).Q_OrdemProducao().isEmpty() &&
        OrderSelection::of(s_).Q_OrdemProducao().hasField(QStringLiteral("IMPRIME_ETIQUETA_PALLET")) &&
        OrderSelection::of(s_)
                .Q_OrdemProducao()
                .field(QStringLiteral("IMPRIME_ETIQUETA_PALLET"))
                .asInteger() == 1 &&
        s_.hooks().encerraPalletCompleto)
        s_.hooks().encerraPalletCompleto(s_);

    const int pecas = s_.AdrockSpinEdit1->value();
    const int etiquetas = detail("RETORNO_MP_ETIQUETA_POR_PECA").toInt() == 1 && pecas > 1 ? pecas : 1;
    QString numeroCaixa;
    s_.ImprimeEtiqueta(etiquetas, QString(), numeroCaixa, false);

    const bool automatica = s_.CheckBox2->isChecked();
    const bool pesoPadrao = s_.CheckBox5->isChecked();
    if (!automatica && !pesoPadrao) {
        ScaleConnection::of(s_).switchScale(false);
        ScaleConnection::of(s_).switchScale(true);
    }
    if (ScaleConnection::of(s_).model().trimmed().toUpper() == QLatin1String("LIDER") &&
        s_.arquivoBalanca().isEmpty() && !pesoPadrao) {
        if (!automatica)
            ScaleConnection::of(s_).clearBuffers();
        s_.BitBtn3->setEnabled(false);
        s_.LedConfirma->setOn(false);
    }
    if (pesoPadrao && s_.parametrizado) {
        // the standard weight stays ready for the next box
        ScaleConnection::of(s_).switchScale(true);
        s_.ConfirmaPesagemAutomatica();
        s_.LedConfirma->setOn(true);
        s_.BitBtn3->setEnabled(true);
        TaresAndStandardWeight::of(s_).ndtPesoPadraoExit();
    } else if (s_.Edit2->isEnabled()) {
        s_.Edit2->setFocus();
    }
}

// Whether the box was printed or not: the lot for the next box, and after a portioned-product barcode
// the product entry starts over.
void WeighingRun::afterLabel() {
    s_.runCommand(CommandKey::lotForOperation);
    if (!s_.leituraEtiquetaPorcionado)
        return;
    s_.Edit2->setFocus();
    s_.Edit2->clear();
    ProductEntry::of(s_).definePecas(0, false);
    s_.codigo_produto_old.clear();
    s_.codigo_produto_new.clear();
    s_.id_item_tabela_pcp_new = QVariant();
    s_.Checkbox_Data->setEnabled(true);
    s_.Checkbox_Data->setChecked(false);
    for (QLabel* peso : {s_.lblPesoBruto, s_.lblTara, s_.lblPesoLiq})
        peso->setText(QStringLiteral("0.000"));
    OrderSelection::of(s_).BuscaResumoProducao(OrderSelection::of(s_).ordemAtual());
    s_.cbDataFixa->setChecked(false);
}

void TF_ImpressaoEtiquetas::pesaEImprime(QObject* sender) {
    const bool balancaPorPedido = parametroPeriferico.protocoloBalancaPrix == 1;
    ScaleConnection& balanca = ScaleConnection::of(*this);
    if (balancaPorPedido && !balanca.isFramer(sender) && !CheckBox5->isChecked()) {
        // the weight is asked for; the scale's answer runs the command again
        leitura.Nova_Pesagem = true;
        balanca.requestWeight();
        depoisDaPesagem();
        return;
    }
    Outcome outcome = Outcome::refused;
    try {
        outcome = WeighingRun(*this).run();
    } catch (...) {
        finalizaPesagem();
        vContinuar = true;
        throw;
    }
    finalizaPesagem();
    if (outcome == Outcome::completed)
        depoisDaPesagem();
    vContinuar = true;
}

void TF_ImpressaoEtiquetas::finalizaPesagem() {
    ScaleConnection::of(*this).clearBuffers();
    if (parametroPeriferico.protocoloBalancaPrix == 1 && !CheckBox5->isChecked() &&
        !Edit2->text().trimmed().isEmpty()) {
        // The next weighing may be asked for once the scale has had its time; meanwhile nothing is read.
        pesagemAtiva = false;
        const quint64 espera = ++esperaBalancaPorPedido;
        // the wait is the confirmation panel's: TimerEtiquetaLida's interval
        QTimer::singleShot(TimerEtiquetaLida->interval(), this, [this, espera] {
            if (espera != esperaBalancaPorPedido || CheckBox5->isChecked() ||
                Edit2->text().trimmed().isEmpty())
                return;
            ScaleConnection::of(*this).showAwaitingWeighing();
            pesagemAtiva = true;
        });
        return;
    }
    pesagemAtiva = true;
}

void TF_ImpressaoEtiquetas::depoisDaPesagem() {
    if (Q_Parametros.isOpen() && !Q_Parametros.isEmpty() &&
        Q_Parametros.field(QStringLiteral("CONFIRMAR_PRODUTO_SAIDA_PROD")).asInteger() == 1)
        Edit2->clear();
    vContinuar = true;
    if (leituraAutomaticaPreEtiqueta)
        runCommand(CommandKey::readPreLabel);
}

} // namespace station
