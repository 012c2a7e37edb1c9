// The station's print preparation: the label job's record filled from what the screen shows (product,
// weights and tares, order, lot, dates, slaughter lots, process, pallet), the first box number drawn,
// and the job started. The station does not wait for the job; it is ready for the next weighing at once.

#include "print_preparation.h"

#include "core/shared_routines.h"
#include "entered_product.h"
#include "frame/num_edit.h"
#include "frame/num_edit_rules.h"
#include "labels/box_number.h"
#include "login/login_form.h"
#include "order_selection.h"
#include "piece_traceability.h"
#include "print_queries.h"
#include "product_entry.h"
#include "scale_connection.h"
#include "station_form.h"
#include "station_part.h"
#include "station_prompts.h"
#include "station_queries.h"
#include "station_widgets.h"
#include "tare_calculation.h"
#include "tares_and_standard_weight.h"
#include "weigh_and_print.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <stdexcept>

namespace station {

namespace {

using platform::db::Query;

// A weight rounded to three decimals, halves away from zero (through whole grams, as the station's tare
// arithmetic keeps every weight).
double roundedWeight(double kg) {
    // Passing through whole thousandths cuts the tail a division leaves: 7.25 kg shared by 3 is
    // 2.41666... and becomes 2.417.
    return tares::toKg(tares::toThousandths(kg));
}

QDateTime inicioDoDia(const QDate& dia) {
    return dia.startOfDay();
}

// An empty text is no value, as the database holds it.
bool semValor(const QVariant& valor) {
    return valor.isNull() || valor.toString().isEmpty();
}

// The line's factory code read as a whole number. A code that is none is a conversion error, which
// reaches the error presenter like any error that escapes the weigh-and-print command: no job starts.
qlonglong codigoFabricaComoNumero(const QString& codigo) {
    // toLongLong returns 0 on failure and reports it only through this flag; without the test a
    // code such as 12A would pass as 0.
    bool numero = false;
    const qlonglong valor = codigo.trimmed().toLongLong(&numero);
    if (!numero)
        throw std::invalid_argument(("'" + codigo + "' is not a valid integer value").toStdString());
    return valor;
}

// A number read into the record: "0" or an empty text are no identifier.
QVariant nuloQuandoZero(const QVariant& valor) {
    return valor.isNull() || valor.toDouble() == 0 ? QVariant() : valor;
}

} // namespace

PrintPreparation::PrintPreparation(TF_ImpressaoEtiquetas& station)
    : QObject(&station)
    , station_(station)
    , product_(EnteredProduct::of(station)) {
    namePart(*this);
}

PrintPreparation::~PrintPreparation() = default;

PrintPreparation* PrintPreparation::find(const TF_ImpressaoEtiquetas& station) {
    return findPart<PrintPreparation>(station);
}

PrintPreparation& PrintPreparation::of(const TF_ImpressaoEtiquetas& station) {
    return partOf<PrintPreparation>(station);
}

// A job reaches its list of internal labels through a plain pointer, so a job still running is
// ended and waited for here, before the queries in lists_ are freed. lock() also keeps the job
// alive for the length of the two calls.
PrintPreparation::InternalLabelsOfJobs::~InternalLabelsOfJobs() {
    for (const List& list : lists_) {
        if (const auto job = list.job.lock(); job && !job->processoTerminado()) {
            job->Terminate();
            job->WaitFor();
        }
    }
}

// Takes ownership of the list read for one job, after dropping the lists whose job has finished or
// is gone. The job itself is not kept alive by its entry: a list is held for the job, not the job
// for the list.
void PrintPreparation::InternalLabelsOfJobs::keep(std::unique_ptr<platform::db::Query> etiquetas,
                                                  const std::shared_ptr<labels::TGeraEtiquetaTesteira>& job) {
    std::erase_if(lists_, [](const List& list) {
        const auto owner = list.job.lock();
        return !owner || owner->processoTerminado();
    });
    lists_.push_back({job, std::move(etiquetas)});
}

// Decides whether the box gets a printed label. The product's own flag must be 1; after that a
// hidden process panel or a line without a process row means yes, and otherwise the process's
// IMPRIMIR_ETIQUETA decides.
bool PrintPreparation::ImprimirEtiqueta(const QString& codigoProduto) {
    // No value counts as 0, so a product without the setting prints nothing.
    if (queries::printsProductionLabel(codigoProduto).value_or(0) != 1)
        return false;
    // isHidden asks about the panel itself. isVisible would also be false while a parent is not on
    // show, and the process would then be passed over.
    if (station_.pnlProcesso->isHidden())
        return true;
    queries::openProcessoLinha(Q_Processo, station_.loginProcess(),
                               station_.lineValue(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong());
    if (Q_Processo.isEmpty())
        return true;
    return Q_Processo.valueOrNull(QStringLiteral("IMPRIMIR_ETIQUETA")).toInt() == 1;
}

// Picks the main layout: the one held in layout_impressao_ when layout_padrao is 0, else the
// order's, else the material's. An inactive material layout is still returned once the operator
// has been told.
double PrintPreparation::buscaLayoutImpressaoPrincipal() {
    if (station_.layout_padrao == 0)
        return layout_impressao_;
    const QString codigoProduto =
        product_.Q_DetalhesProduto.valueOrNull(QStringLiteral("CODIGO_PRODUTO")).toString();
    queries::openLayoutOrdem(Q_Layout_Ordem, QStringLiteral("N"), codigoProduto,
                             product_.Q_DetalhesProduto.valueOrNull(QStringLiteral("ID_TABELA_PCP")));
    // A row for the order settles the matter; the material is asked only when the order has no row
    // at all.
    if (!Q_Layout_Ordem.isEmpty())
        return Q_Layout_Ordem.valueOrNull(QStringLiteral("ID_LAYOUT_EXP")).toDouble();

    queries::openLayoutMaterial(Q_Layout, codigoProduto);
    const QVariant layout = Q_Layout.valueOrNull(QStringLiteral("ID_LAYOUT_EXP"));
    // The job reports the layout itself when it comes to print; here the operator is only told.
    if (!layout.isNull() && Q_Layout.valueOrNull(QStringLiteral("ATIVO")).toInt() == 0)
        showStationPrompt(&station_,
                          QStringLiteral("Layout (") + layout.toString() +
                              QStringLiteral(") encontra-se Inativo! Alterar o layout no Produto Origem "
                                             "para prosseguir com a copia!"),
                          15, PromptButtons::ok, PromptText::label, true);
    // A null layout comes out as 0, without a prompt.
    return layout.toDouble();
}

// Unlike the main layout, an inactive secondary one is dropped without telling the operator: the
// result is 0, the same as when there is no row.
double PrintPreparation::buscaLayoutImpressaoSecundario() {
    queries::openLayoutSecundario(
        Q_Layout_Secundario,
        product_.Q_DetalhesProduto.valueOrNull(QStringLiteral("CODIGO_PRODUTO")).toString(),
        product_.Q_DetalhesProduto.valueOrNull(QStringLiteral("ID_TABELA_PCP")));
    if (Q_Layout_Secundario.isEmpty() ||
        Q_Layout_Secundario.valueOrNull(QStringLiteral("ATIVO")).toInt() != 1)
        return 0;
    return Q_Layout_Secundario.valueOrNull(QStringLiteral("ID_LAYOUT_EXP_SECUNDARIO")).toDouble();
}

// Fills one label record from the screen and the open queries, starts the job with it, then resets
// the screen for the next box. A number passed in numeroCaixa is used as it is, an empty one makes
// the method draw a new number, and either way the number comes back in numeroCaixaSaida. Without
// a product code it returns at once and leaves numeroCaixaSaida untouched. somenteImpressao
// switches off the validation and the shelf fields.
void PrintPreparation::ImprimeEtiqueta(int qtdEtq, const QString& numeroCaixa, QString& numeroCaixaSaida,
                                       bool somenteImpressao) {
    const QString codigoProduto = station_.Edit2->text().trimmed();
    if (codigoProduto.isEmpty())
        return;

    labels::TEtiqueta etiqueta;
    const auto detalhe = [this](const char* coluna) {
        return product_.Q_DetalhesProduto.valueOrNull(QLatin1String(coluna));
    };
    const QString origemLinha = station_.processType();
    // The line's company has precedence; the current company stands in only when the line names
    // none.
    const QVariant empresaDaLinha = station_.lineValue(QStringLiteral("CODIGO_EMPRESA"));
    const qlonglong empresa =
        empresaDaLinha.isNull() ? qlonglong(core::EmpresaAtual()) : empresaDaLinha.toLongLong();

    // The company's option, read once for the station.
    if (semValor(station_.utiliza_rendimento)) {
        const QVariant rendimento = core::BuscaConfiguracao(QStringLiteral("utiliza_rendimento"));
        // A missing option is stored as 0 and not as null, so that the test above finds a value
        // for the next box and the option is not read again.
        station_.utiliza_rendimento = rendimento.isNull() ? QVariant(0) : rendimento;
    }

    etiqueta.geraLoteEntrada = true;
    // A pre-label counts for one box only: vPreEtiquetasID goes back to 0 at the end of this
    // method.
    if (product_.vPreEtiquetasID > 0) {
        etiqueta.geraProducaoAutomatica = true;
        etiqueta.PreEtiquetaID = double(product_.vPreEtiquetasID);
        etiqueta.PreEtiquetasLeitura = vPreEtiquetasEtiqueta_;
        etiqueta.PreEtiquetaQtdePecas = vPreEtiquetasQtdePecas_;
    }
    etiqueta.validaTesteira = !somenteImpressao;
    etiqueta.imprimeTesteira = ImprimirEtiqueta(codigoProduto);
    TaresAndStandardWeight& taras = TaresAndStandardWeight::of(station_);
    etiqueta.pesoPadraoReal = taras.vPesoPadraoReal();
    etiqueta.qtdEtiquetas = qtdEtq;

    // The lot shown on the screen, with its flags.
    bool numeroValido = false;
    // Text that is not a whole number, empty text included, gives lot 0, and the lot parameters
    // are then opened for lot 0.
    const qlonglong numeroLote = station_.Label22->text().trimmed().toLongLong(&numeroValido);
    etiqueta.numeroLote = numeroValido ? double(numeroLote) : 0;
    queries::openLotParameters(Q_ParametroLote, empresa, qlonglong(etiqueta.numeroLote));

    // Weights. The box's tare is the total tare without the carcass trolley, the hook rack and the plastic
    // packaging, with the packaging added back to the gross weight shown; each part rounded to grams
    // first, so the sum is exact.
    const double pesoGravar = ScaleConnection::of(station_).leitura().Peso_Gravar;
    const TaresAndStandardWeight::Weights& pesos = taras.weights();
    // Worked in whole thousandths: a total of 2.500, trolley 0.300, rack 0.200, packaging 0.150
    // and added tare 0.120 give 2500 - 300 - 200 - 150 + 120 = 1970, so 1.970 kg.
    const double tara = tares::toKg(
        tares::toThousandths(pesos.p_tara) - tares::toThousandths(pesos.p_pesoCarretilha) -
        tares::toThousandths(pesos.p_pesoGancheira) - tares::toThousandths(pesos.peso_embalagem_agregado) +
        tares::toThousandths(pesos.taraAgregada));
    const int pecas = station_.AdrockSpinEdit1->value();
    // Sharing needs the product's flag, the lot's flag and more than one piece. The last test also
    // keeps the divisions below away from zero.
    if (detalhe("RETORNO_MP_ETIQUETA_POR_PECA").toInt() == 1 &&
        Q_ParametroLote.valueOrNull(QStringLiteral("RETORNO_MATERIA_PRIMA")).toInt() == 1 && pecas > 1) {
        // A raw-material return: one label per piece, the weighing shared among them.
        etiqueta.pesoLiquido = roundedWeight(pesoGravar / pecas);
        // The added tare joins the net weight before the division: 10 kg net with 0.6 kg added
        // over 4 pieces gives 2.500 net and 2.650 gross on each label.
        etiqueta.pesoBruto = roundedWeight((pesoGravar + pesos.taraAgregada) / pecas);
        etiqueta.tara = roundedWeight(tara / pecas);
        etiqueta.taraEmbalagem = roundedWeight(pesos.tara_embalagem / pecas);
        etiqueta.taraCaixa = roundedWeight(pesos.peso_embalagem_externa / pecas);
        etiqueta.qtdPC = 1;
        // The undivided weight goes along because the rounded shares need not add up to it: 10 kg
        // over 3 pieces is 3.333 each, 9.999 in all.
        etiqueta.pesoRetornoMateriaPrima = pesoGravar;
        etiqueta.etiquetaRetornoMateriaPrima = true;
        // The number of labels is still the caller's qtdEtq; the piece count only divides the
        // weights here.
        etiqueta.qtdeEtiquetaRetorno = etiqueta.qtdEtiquetas;
    } else {
        etiqueta.pesoLiquido = pesoGravar;
        etiqueta.pesoBruto = pesoGravar + pesos.taraAgregada;
        etiqueta.tara = tara;
        etiqueta.taraEmbalagem = pesos.tara_embalagem;
        etiqueta.taraCaixa = pesos.peso_embalagem_externa;
        // Here the pieces come from the weigh-and-print command, while the sharing above takes
        // them from the spin box.
        etiqueta.qtdPC = int(WeighAndPrint::of(station_).p_quantidade());
    }

    // The first label's box number; the job draws the others.
    queries::openParametroNumeroEtiqueta(station_.Q_ParametroNumeroEtiqueta, empresa);
    QString numero = numeroCaixa;
    // Only a call without a number draws from the sequence. The parameters above are opened in
    // both cases, because the bar code setting and the SIF are read from them further down.
    if (numero.isEmpty()) {
        const qlonglong n = core::ProximoValorSequencia(QStringLiteral("ORVEX_PCP.SQ_NUMERO_CAIXA"));
        QString formato =
            station_.Q_ParametroNumeroEtiqueta.valueOrNull(QStringLiteral("FORMATO_NUMERO_CAIXA")).toString();
        // A picture made only of blanks counts as none, and the nine-digit picture is used
        // instead.
        if (formato.trimmed().isEmpty())
            formato = QStringLiteral("000000000");
        numero = labels::formatNumberPicture(n, formato);
        // The factory code is appended as text and not added up: 000001234 followed by 012 gives
        // 000001234012. A code that is not a number throws here, before the job is created.
        if (station_.Q_ParametroNumeroEtiqueta.valueOrNull(QStringLiteral("IMPRIME_EMPRESA")).toInt() == 1)
            numero += labels::formatNumberPicture(codigoFabricaComoNumero(station_.vEmpresaEtiqueta),
                                                  QStringLiteral("000"));
    }
    etiqueta.numeroCaixa = numero;
    numeroCaixaSaida = numero;

    // Dates and shelves.
    OrderSelection::of(station_).CalculaDataProducao();
    etiqueta.sqlFixaImpressao.clear();
    etiqueta.atualizaPrateleira = false;
    if (!somenteImpressao) {
        // Line types D and E follow UTILIZA_ESTOCAGEM_PRODUCAO, type M follows
        // UTILIZA_ESTOCAGEM_MIUDOS. For another type atualizaPrateleira stays false, though the
        // shelf type is still passed on.
        const bool estocagem =
            ((origemLinha == QLatin1String("D") || origemLinha == QLatin1String("E")) &&
             station_.Q_Parametros.valueOrNull(QStringLiteral("UTILIZA_ESTOCAGEM_PRODUCAO")).toInt() == 1) ||
            (origemLinha == QLatin1String("M") &&
             station_.Q_Parametros.valueOrNull(QStringLiteral("UTILIZA_ESTOCAGEM_MIUDOS")).toInt() == 1);
        if (estocagem)
            etiqueta.atualizaPrateleira = ProductEntry::of(station_).controla_prateleira();
        etiqueta.tipoPrateleira = ProductEntry::of(station_).tipo_prateleira();
    }

    etiqueta.imprimeCodigoFabricaCodBar =
        station_.Q_ParametroNumeroEtiqueta.valueOrNull(QStringLiteral("IMPRIME_EMPRESA")).toInt() == 1;
    // The bar code takes the line's CODIGO_FABRICA, while the suffix of the box number above is
    // made from vEmpresaEtiqueta.
    etiqueta.codigoFabricaCodBar = station_.lineValue(QStringLiteral("CODIGO_FABRICA")).toString();
    etiqueta.codigoCliente = QVariant();
    etiqueta.codigoProdutoSimilar = QVariant();
    etiqueta.sequencialProdutoSimilar = QVariant();
    // Read only after CalculaDataProducao has run above. A missing production date stays an
    // invalid QDateTime instead of turning into the start of some day.
    etiqueta.dataProducao = OrderSelection::of(station_).data_producao().isNull()
                                ? QDateTime()
                                : inicioDoDia(OrderSelection::of(station_).data_producao().toDate());
    etiqueta.dataImpressa = inicioDoDia(OrderSelection::of(station_).p_data());
    // Mind the sense of the test: it is the value 0 in generica that turns this on.
    etiqueta.OrdemProducaoGenerica = station_.generica == 0;
    etiqueta.utilizaRendimento = station_.utiliza_rendimento.toInt() == 1;
    etiqueta.origemProcessoLinha = origemLinha;
    etiqueta.operacaoProcessoTela = station_.Operacao;
    etiqueta.validaPeso = true;

    // Product, language, layouts and printer.
    etiqueta.qtdPcMinima = detalhe("QTD_MINIMA_PECAS").toInt();
    etiqueta.qtdPcMaxima = detalhe("QTD_MAXIMA_PECAS").toInt();
    etiqueta.unidadeMedidaProduto = detalhe("TIPO_UNIDADE_MEDIDA").toString();
    // A language set on the station, which is any value but 0, wins over the default of the
    // product entry.
    etiqueta.idIdioma = station_.idioma != 0 ? QVariant(station_.idioma)
                                             : QVariant(ProductEntry::of(station_).idioma_padrao());
    // This call may put a prompt about an inactive layout on the screen, while the job does not
    // exist yet.
    etiqueta.idLayoutImpressao = buscaLayoutImpressaoPrincipal();
    etiqueta.idLayoutImpressaoSecundaria = buscaLayoutImpressaoSecundario();
    // Without a login form there is no printer choice to read, and the name stays empty.
    etiqueta.portaImpressora =
        station_.login() ? station_.login()->ComboBox1->currentText().trimmed() : QString();

    // Lot limits.
    product_.validaPesoMinimoMaximo = Q_ParametroLote.valueOrNull(QStringLiteral("VALIDA_PESO")).toInt() == 1;
    etiqueta.validaPesoMinimoMaximo = product_.validaPesoMinimoMaximo;
    // One switch, valida_qtde_peca, turns both piece limits on or off together.
    etiqueta.validaQtdMinima = product_.valida_qtde_peca == 1;
    etiqueta.validaQtdMaxima = product_.valida_qtde_peca == 1;
    etiqueta.pesoMinimo = ProductEntry::of(station_).peso_minimo();
    etiqueta.pesoMaximo = ProductEntry::of(station_).peso_maximo();
    etiqueta.codigoSif = station_.Q_ParametroNumeroEtiqueta.valueOrNull(QStringLiteral("SIF")).toString();
    etiqueta.idParametroLote = product_.parametro_lote;
    etiqueta.tipoEmbalagem = 1;
    // A starting value: the reprocessing and reclassification branches below replace it only when
    // the parameters hold a movement type for them.
    etiqueta.tipoMovimento = station_.tipo_movimento.toDouble();
    etiqueta.validaTara = true;
    etiqueta.idLinhaProducao = station_.lineValue(QStringLiteral("ID_LINHA_PRODUCAO")).toDouble();

    // Movement of the box: production, reprocessing or reclassification.
    etiqueta.producao = 1;
    etiqueta.reimpressao = 0;
    etiqueta.reprocessamento = 0;
    etiqueta.reclassificacao = station_.reclassifica ? 1 : 0;
    etiqueta.idLoteAnteriorRep = QVariant();
    // The default species are written back to the station, so they are in force for the following
    // boxes too.
    if (station_.v_especieReprocessamento.isEmpty())
        station_.v_especieReprocessamento = QStringLiteral("REP");
    if (station_.v_especieReclassificacao.isEmpty())
        station_.v_especieReclassificacao = QStringLiteral("RCL");
    // RP is tested first, so such a lot takes the reprocessing species even while the station is
    // set to reclassify.
    if (product_.operacao_lote == QLatin1String("RP")) {
        etiqueta.especieMovimento = station_.v_especieReprocessamento;
        const QVariant tipo = station_.Q_Parametros.valueOrNull(QStringLiteral("REPROCESSAMENTO"));
        if (!semValor(tipo))
            etiqueta.tipoMovimento = tipo.toDouble();
    } else if (station_.reclassifica || product_.operacao_lote == QLatin1String("RC")) {
        etiqueta.especieMovimento = station_.v_especieReclassificacao;
        const QVariant tipo = station_.Q_Parametros.valueOrNull(QStringLiteral("RECLASSIFICACAO"));
        if (!semValor(tipo))
            etiqueta.tipoMovimento = tipo.toDouble();
    } else {
        etiqueta.especieMovimento = station_.v_especieMovimento;
    }

    // Expiry, slaughter and freezing dates, and the animal's sex.
    const QDateTime impressa = inicioDoDia(OrderSelection::of(station_).p_data());
    const int diasValidade = detalhe("DIAS_VALIDADE").toInt();
    // Outside origin T the expiry falls back in steps: the date of the detail row, then its
    // DIAS_VALIDADE, then the days in the product table. A printed date of 10 March with 30 days
    // gives 9 April. Origin T uses the days of the detail row alone, so 0 days there makes the
    // expiry equal to the printed date.
    if (station_.Origem != QLatin1String("T")) {
        const QVariant validade = detalhe("DATA_VALIDADE");
        if (!validade.isNull())
            etiqueta.dataValidade = validade.toDateTime();
        else if (diasValidade > 0)
            etiqueta.dataValidade = impressa.addDays(diasValidade);
        else
            etiqueta.dataValidade = impressa.addDays(
                core::BuscaValorCampo(QStringLiteral("ORVEX_VEN.PRODUTO"), QStringLiteral("DIAS_VALIDADE"),
                                      QStringLiteral("CODIGO_PRODUTO"), {}, codigoProduto)
                    .toInt());
    } else {
        etiqueta.dataValidade = impressa.addDays(diasValidade);
    }
    etiqueta.dataAbate = detalhe("DATA_ABATE");
    const int diasCongelamento = detalhe("DIAS_CONGELAMENTO").toInt();
    // Without freezing days, or for origin T, the date is left null, so the printed date is not
    // passed off as a freezing date.
    etiqueta.dataCongelamento = station_.Origem != QLatin1String("T") && diasCongelamento > 0
                                    ? QVariant(impressa.addDays(diasCongelamento))
                                    : QVariant();
    etiqueta.sexo = station_.Origem != QLatin1String("T") ? detalhe("SEXO") : QVariant();

    // Order, production place, product and terminal.
    etiqueta.idOrdemVenda = detalhe("ID_ORDEM_VENDA");
    etiqueta.idTabelaPcp = detalhe("ID_TABELA_PCP");
    etiqueta.idItemTabelaPcp = detalhe("ID_ITEM_TABELA_PCP");
    // The production place is passed only when the login works with one; otherwise the field is
    // null and not some leftover number.
    etiqueta.idLocalProducao = station_.login() && station_.login()->UsandoLocalProducao
                                   ? QVariant(station_.login()->ID_Local_Producao)
                                   : QVariant();
    etiqueta.sequencialProduto = detalhe("SEQUENCIAL_PRODUTO").toDouble();
    etiqueta.codigoProduto = detalhe("CODIGO_PRODUTO").toString();
    etiqueta.validaPcPrdRastreabilidade = ProductEntry::of(station_).utilizaControlePC();
    etiqueta.nomeTerminal = station_.nomeTerminal;

    // What the job refreshes on the screen after each label.
    if (ProductEntry::of(station_).utilizaControlePC())
        etiqueta.Q_Rastreabilidade = &PieceTraceability::of(station_).Q_Rastreabilidade;
    // The record carries only the address of this query, as it does for the other screen queries.
    // They stay owned by the station's parts and must not be destroyed while a job can still use
    // them.
    etiqueta.Q_Resumo = &OrderSelection::of(station_).Q_Resumo();
    if (OrderSelection::of(station_)
            .Q_OrdemProducao()
            .valueOrNull(QStringLiteral("IMPRIME_ETIQUETA_PALLET"))
            .toInt() == 1) {
        // The hooks are optional: each is tested before use, and a station without them still
        // prints its box.
        if (station_.hooks().palletQuery)
            etiqueta.Q_BuscaPallet = station_.hooks().palletQuery(station_);
        if (EnteredProduct::of(station_).nId_Pallet > 0)
            etiqueta.idPallet = EnteredProduct::of(station_).nId_Pallet;
        // The box that fills its pallet closes it as it is recorded; this station prints the label.
        if (station_.hooks().palletClosedByBox)
            etiqueta.palletEncerrado = [this](qlonglong idPallet) {
                // The callback goes through this object, so it has to be alive for as long as the
                // job may close a pallet.
                station_.hooks().palletClosedByBox(station_, idPallet);
            };
    }
    // A multiple-label run shows its progress in the quantity dialog that started it.
    if (station_.replicar == 1) {
        // Dialog, gauge and status bar are found by object name. If one is renamed, findChild
        // gives null and the run loses its progress display without an error.
        if (auto* dialogo = station_.findChild<QWidget*>(QStringLiteral("TF_ImpressaoEtiquetaQuantidade"))) {
            etiqueta.BarraProgressao = dialogo->findChild<QProgressBar*>(QStringLiteral("Gauge1"));
            etiqueta.BarraStatus = dialogo->findChild<QStatusBar*>(QStringLiteral("BarEtiquetas"));
        }
    }

    // The box's slaughter lots (rows without pieces too), which the job owns from here.
    if (detalhe("LOTE_ABATE_ETIQUETA").toInt() == 1 && !station_.pnlLoteAbate->isHidden()) {
        etiqueta.atualizaLoteAbate = 1;
        if (station_.hooks().boxSlaughterLots)
            etiqueta.listaLoteAbate = station_.hooks().boxSlaughterLots(station_);
        // Reset only at this point, because the piece count for sharing the weight was read from
        // this spin box further up.
        station_.AdrockSpinEdit1->setValue(0);
    }

    // The process of the login.
    if (!station_.pnlProcesso->isHidden()) {
        // Opened here even though ImprimirEtiqueta opens the same query: that method returns early
        // for a product that prints no label, and the rows would then be missing or belong to an
        // earlier box.
        queries::openProcessoLinha(Q_Processo, station_.loginProcess(),
                                   station_.lineValue(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong());
        etiqueta.agruparProcesso = Q_Processo.valueOrNull(QStringLiteral("AGRUPAR")).toString();
        etiqueta.idProcesso = Q_Processo.valueOrNull(QStringLiteral("ID_PROCESSO")).toDouble();
        // The column is compared as a count: a value of 1 is not enough, it takes 2 or more.
        etiqueta.utilizaProcessoProducao =
            Q_Processo.valueOrNull(QStringLiteral("POSSUI_PROCESSO_IRMAO")).toInt() > 1;
        etiqueta.Q_SaldoProducao = &OrderSelection::of(station_).Q_SaldoProducao();
        station_.edtEtiqueta->clear();
    }

    // The confirmation panel with the timer that hides it, the industrial container and its rods.
    etiqueta.TimerConfirmaPesagem = station_.TimerEtiquetaLida;
    etiqueta.pnlConfirmaPesagem = station_.pnlEtiquetaExpedida;
    // With no container selected, the record's container fields are not touched.
    if (const auto recipiente = taras.selectedContainer()) {
        etiqueta.idRecipienteIndustrial = recipiente->idRecipienteIndustrial;
        etiqueta.pesoRecipiente = recipiente->peso;
    }
    etiqueta.taraTotalVara = taras.vTaraTotalVara();
    etiqueta.qtdeVara = taras.rods();
    // The internal labels read for the box go with the job, which links them to the box it records.
    std::unique_ptr<Query> etiquetasInternas;
    // A reference to the product entry's own list, so the clear() after the job's creation empties
    // the list at its source.
    QList<ProductEntry::TEtiquetaInterna>& etiquetaInterna = ProductEntry::of(station_).etiquetaInterna();
    if (!etiquetaInterna.isEmpty()) {
        QList<queries::EtiquetaInternaLida> lidas;
        for (const ProductEntry::TEtiquetaInterna& lida : std::as_const(etiquetaInterna))
            lidas.append({lida.CODIGO_BARRA, lida.ID, lida.CODIGO_PRODUTO});
        // Owned by this method until the job exists, so an exception before that point frees the
        // query.
        etiquetasInternas = std::make_unique<Query>();
        queries::openEtiquetasInternas(*etiquetasInternas, lidas);
        // This address stays good when the unique_ptr is moved into internalLabelsOfJobs_ below,
        // since the move changes the owner and not the place of the query.
        etiqueta.Q_EtiquetaInterna = etiquetasInternas.get();
    }

    // The reception the order's raw material came from.
    if (station_.lineValue(QStringLiteral("OBRIGA_ORDEM_RECEBIMENTO_OP")).toInt() == 1) {
        // An order with no reception found is no obstacle: the two origin fields are not set and
        // the job starts all the same.
        if (const auto recepcao = queries::recepcaoOrigem(etiqueta.idTabelaPcp)) {
            etiqueta.idRecepcaoOrigem = recepcao->idRecepcaoProduto;
            etiqueta.idRastreioOrigem = nuloQuandoZero(recepcao->idRecepcaoItemRastreado);
        }
    }

    // Tests vPreEtiquetasID, so it has to stand before the reset at the end of the method.
    if (product_.vPreEtiquetasID > 0)
        station_.Edit2->setReadOnly(false);

    // The record has to be complete by now. The assignment lets go of the previous job without
    // calling Terminate on it, so endLastJob reaches only the newest one.
    v_gera_etiqueta_ = labels::TGeraEtiquetaTesteira::CriarEtq(etiqueta, false);
    validou_ = false;
    if (etiquetasInternas) {
        // Done once the job exists, since the list is tied to it. Had the creation thrown, the
        // labels read would still be in the product entry's list.
        internalLabelsOfJobs_.keep(std::move(etiquetasInternas), v_gera_etiqueta_);
        // The job has them: the next box starts a list of its own.
        etiquetaInterna.clear();
    }

    // The station is ready for the next box.
    product_.vProdutoExigeLeituraEtiqueta = detalhe("EXIGE_ETIQUETA_INTERNA").toInt() == 1;
    if (product_.vProdutoExigeLeituraEtiqueta) {
        ProductEntry::of(station_).dropInternalLabels();
    }
    // A failure in this refresh is swallowed because the job has already started: an exception
    // leaving here would skip the resets below and make a box that is under way look refused.
    try {
        OrderSelection::of(station_).BuscaResumoProducao(OrderSelection::of(station_).currentOrder());
        // The new box heads the last boxes until the job's refresh shows it as recorded.
        const QSignalBlocker semSelecao(station_.DBCtrlGrid1);
        // The signals stay blocked to the end of the try block, so that filling the new row does
        // not set off the grid's handlers as a selection by the operator would.
        station_.DBCtrlGrid1->insertRow(0);
        const QStringList celulas = {
            numero,
            frame::NumEditRules::DisplayText(etiqueta.pesoLiquido, 3, true, frame::NumberFormatInForce()),
            core::DataHoraServidor().toString(QStringLiteral("HH:mm")),
            etiqueta.codigoProduto,
        };
        // The cells follow the order of the grid's columns, and a grid with fewer columns takes
        // just the first ones. The table owns each item once it is set.
        for (int coluna = 0; coluna < celulas.size() && coluna < station_.DBCtrlGrid1->columnCount();
             ++coluna)
            station_.DBCtrlGrid1->setItem(0, coluna, new QTableWidgetItem(celulas.at(coluna)));
    } catch (const std::exception&) {
        validou_ = false;
    }
    station_.segunda_via = false;
    numero_caixa_.clear();
    ScaleConnection::of(station_).leitura().habilita_botao = 0;
    station_.LedConfirma->setOn(false);
    if (station_.replicar == 1) {
        if (!clausula_in_.isEmpty())
            clausula_in_ += QStringLiteral(" , ");
        // Each box of a multiple run adds its number in quotes, giving text such as '000000101' ,
        // '000000102'. Nothing in this method empties it, so it grows until it is cleared
        // elsewhere.
        clausula_in_ += u'\'' + numero + u'\'';
    }
    // With the station hidden or the field disabled, the focus is left where it is.
    if (station_.isVisible() && station_.Edit2->isEnabled())
        station_.Edit2->setFocus();
    ProductEntry::of(station_).AtualizaDireitoDataImpressao();
    // Cleared last, after the steps above that test it, so the next box starts without a
    // pre-label.
    product_.vPreEtiquetasID = 0;
}

// Ends the newest job and returns only after waiting for it. The pointer is released after the
// wait, which is made through it, and a second call then finds nothing to do. Earlier jobs are not
// touched here; those with internal labels are ended by the destructor of InternalLabelsOfJobs.
void PrintPreparation::endLastJob() {
    if (!v_gera_etiqueta_)
        return;
    v_gera_etiqueta_->Terminate();
    v_gera_etiqueta_->WaitFor();
    v_gera_etiqueta_.reset();
}

} // namespace station
