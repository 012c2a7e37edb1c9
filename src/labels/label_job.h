#pragma once

// The label job record: everything one label job needs, filled by the command that asks for labels and
// copied into the job, which then owns its copy. Fields keep the record's order. Widgets and queries are
// the station's, borrowed and never owned; the job touches them only on the user-interface thread.

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QProgressBar;
class QStatusBar;
class QTimer;
class QWidget;

namespace platform::db {
class Query;
}

namespace labels {

// The pieces of a box taken from one slaughter lot.
struct TLoteAbate {
    QVariant idLoteAbate;
    QVariant quantidadePeca;
};

struct TEtiqueta {
    QPointer<QProgressBar> BarraProgressao;
    QPointer<QStatusBar> BarraStatus;
    platform::db::Query* Q_Rastreabilidade = nullptr;
    platform::db::Query* Q_Resumo = nullptr;
    platform::db::Query* Q_BuscaPallet = nullptr;
    platform::db::Query* Q_SaldoProducao = nullptr;
    int iteracaoEtiquetas = 0;
    bool geraLoteEntrada = false;
    bool geraProducaoAutomatica = false;
    bool validaTesteira = false;
    bool seta2ViaImpressa = false;
    QVariant idMotivoSegundaVia;
    bool validaPcPrdRastreabilidade = false;
    bool atualizaPrateleira = false;
    bool usaSpoolImpressora = false;
    bool imprimeTesteira = false;
    bool utilizaRendimento = false;
    bool OrdemProducaoGenerica = false;
    bool retornoValidacaoTesteira = false;
    int qtdEtiquetas = 0;
    bool validaQtdMinima = false;
    int qtdPcMinima = 0;
    bool validaQtdMaxima = false;
    int qtdPcMaxima = 0;
    bool validaPesoMinimoMaximo = false;
    double pesoMinimo = 0;
    double pesoMaximo = 0;
    bool ImprimePallet = false;
    double PreEtiquetaID = 0;
    double PreEtiquetaQtdePecas = 0;
    QString PreEtiquetasLeitura;
    QVariant idLoteEntradaGerado;
    QString origemProcessoLinha;
    QString operacaoProcessoTela;
    double sequencialProduto = 0;
    QString codigoProduto;
    QString unidadeMedidaProduto;
    QString tipoPrateleira;
    QString portaImpressora;
    int qtdPC = 0;
    bool validaTara = false;
    double tara = 0;
    double taraEmbalagem = 0;
    double taraCaixa = 0;
    bool validaPeso = false;
    double pesoLiquido = 0;
    double pesoBruto = 0;
    QDateTime dataProducao;
    QDateTime dataImpressa;
    bool validarDataValidade = false;
    QDateTime dataValidade;
    QVariant dataAbate;
    QVariant dataCongelamento;
    QVariant sexo;
    int producao = 0;
    int reimpressao = 0;
    int reprocessamento = 0;
    int reclassificacao = 0;
    double tipoMovimento = 0;
    QString especieMovimento;
    QString numeroCaixa;
    QString codigoSif;
    double numeroLote = 0;
    double idParametroLote = 0;
    QVariant idLocalProducao;
    QVariant tipoEmbalagem;
    QVariant idOrdemVenda;
    QVariant idTabelaPcp;
    QVariant idItemTabelaPcp;
    QVariant idLoteAnteriorRep;
    QString cracha;
    QVariant idCarcacaPesagem;
    QVariant idLoteEntrada;
    int banda = 0;
    double idLinhaProducao = 0;
    QVariant codigoEmpresa;
    bool validaIdiomaProduto = false;
    QVariant idIdioma;
    double idLayoutImpressao = 0;
    double idLayoutImpressaoSecundaria = 0;
    bool imprimeCodigoFabricaCodBar = false;
    QString codigoFabricaCodBar;
    QString sqlFixaImpressao;
    QVariant codigoCliente;
    QVariant codigoProdutoSimilar;
    QVariant sequencialProdutoSimilar;
    QVariant idPallet;
    QVariant idGancheira;
    qint16 atualizaLoteAbate = 0;
    QString nomeTerminal;
    // The box's slaughter lots; the job's copy is consumed by the first label that writes them.
    std::vector<TLoteAbate> listaLoteAbate;
    double pesoPadraoReal = 0;
    bool utilizaProcessoProducao = false;
    double idProcesso = 0;
    QString agruparProcesso;
    QPointer<QWidget> pnlConfirmaPesagem;
    // The station's timer that hides pnlConfirmaPesagem; the job starts it when it shows the panel.
    QPointer<QTimer> TimerConfirmaPesagem;
    double qtdeVara = 0;
    double idRecipienteIndustrial = 0;
    double taraTotalVara = 0;
    double pesoRecipiente = 0;
    // Internal labels read for this box (column ID), or none. The job reads it from its own thread, so
    // the caller hands over a query it does not use while the job runs.
    platform::db::Query* Q_EtiquetaInterna = nullptr;
    QString rastreabilidade;
    platform::db::Query* Q_ParametrosAdicionais = nullptr;
    bool etiquetaInterna = false;
    bool atualizarQuantidadeEtiquetasInternasImpressas = false;
    QString dataBaseName;
    bool setaImpressaoClassificacaoFinalRastreabilidade = false;
    QString codigoBarrasEtiquetaInterna;
    QVariant idRecepcaoOrigem;
    QVariant idRastreioOrigem;
    bool etiquetaRetornoMateriaPrima = false;
    double pesoRetornoMateriaPrima = 0;
    double qtdeEtiquetaRetorno = 0;
    // The pallets the current label's box closed, each because it was full when the box came or because
    // the box filled it (box_pallet.h); empty when the box closed none or was rolled back. A box undone
    // because its label did not print keeps only those still closed: the pallet it filled is open again
    // unless another pallet of the item was opened meanwhile. The station prints their labels.
    std::vector<qlonglong> palletsEncerrados;
    // The station's: prints the label of a pallet a box of the job closed and takes the next pallet.
    // Called on the user-interface thread by the pallet refresh after each label.
    std::function<void(qlonglong idPallet)> palletEncerrado;
};

} // namespace labels
