#pragma once

// The production-output station: the screen on which each box is identified, weighed and labelled.
//
// The login creates it (owning it) and shows it modally; the station reads line, process, reversal
// rights, weight file, origin and printer port from the login for its whole life, and shares the
// login's line and process lists with its own combos.
//
// The screen holds the state the station's commands share (mode flags, the weighing loop's fields, the
// selected scale's record) and its handlers. The decisions that need no widget live below it:
// devices/scale_readers.h (what a frame means), devices/scale_decoder.h (the generic decoder),
// devices/scale_health.h (whether frames are arriving), station/station_queries.h (the statements).
//
// Commands of the correction, lot, pallet, label and line subsystems sit in libraries above this one;
// they plug into `commands()`. A key runs its button's command; the commands that belong to a button
// first check that the button is enabled, so a key does nothing while its button is disabled.

#include "devices/peripheral_parameters.h"
#include "devices/scale_decoder.h"
#include "devices/scale_readers.h"
#include "frame/form_bases.h"
#include "platform/db/query.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSerialPort;
class QSpinBox;
class QTableWidget;
class QTcpSocket;
class QTimer;
class QToolButton;

namespace platform::serial {
class PacketFramer;
}
namespace frame {
class TNumEdit;
class TF_ImpressaoEtiquetasMensagem;
} // namespace frame
namespace devices {
class ScaleHealth;
}
namespace login {
class TF_ImpressaoEtiquetasLogin;
}

namespace station {

// The station prompt the station and its dialogs share; the station creates it when there is none.
extern QPointer<frame::TF_ImpressaoEtiquetasMensagem> F_ImpressaoEtiquetasMensagem;

class Lamp;
class ProductProgressGrid;
class TF_ImpressaoEtiquetas;

// The station's commands that other subsystems provide. An empty command does nothing.
struct StationCommands {
    using Command = std::function<void(TF_ImpressaoEtiquetas&)>;
    Command B_ProducaoClick;              // back to production (F1)
    Command BitBtn31Click;                // weigh and print (F5, the confirm button)
    Command B_SegundaViaClick;            // second copy (F10)
    Command B_UltimaEtiquetaClick;        // last label again (F8)
    Command B_EstornoClick;               // reverse a label (F11)
    Command b_EstornaUltimaEtiquetaClick; // reverse the last label (Alt+F11)
    Command B_LoteClick;                  // change the lot (Alt+F9)
    Command b_confirmaLoteClick;          // confirm the slaughter lots (F5 in the lot grid)
    Command btnLerPreEtiquetaClick;       // read a pre-label (F9)
    Command b_palletClick;                // close the pallet (F4)
    Command b_reabrirpalletClick;         // reopen a pallet (F6)
    Command btnEtqPalletClick;
    Command btnCarregarGRFClick;
    Command BuscaLote;       // the lot for the operation
    Command gerenciarParada; // start the stop control for the line's exit of production
    Command b_pararClick;    // register a stop (F12)
    Command lineSwitch;      // DBLookupComboBox2CloseUp
    Command processSwitch;   // cmbProcessoDetalheCloseUp
};

class TF_ImpressaoEtiquetas : public frame::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetas(QWidget* owner = nullptr);
    ~TF_ImpressaoEtiquetas() override;

    static StationCommands& commands();

    // The login that opened the station (its owner).
    login::TF_ImpressaoEtiquetasLogin* login() const { return login_; }

    // -- components --------------------------------------------------------------------------------
    // top tool bar
    QPushButton* B_SaldoProducao;
    QPushButton* btnEtqPallet;
    QPushButton* btnCarregarGRF;
    QPushButton* btnLerPreEtiqueta;
    // summary of the last boxes
    QFrame* PnlResumo;
    QTableWidget* DBCtrlGrid1;
    QFrame* pnlResumoLote;
    QFrame* PnlPallet;
    QPushButton* b_pallet;
    QPushButton* b_reabrirpallet;
    // products of the process
    QFrame* pnlProdutosProcessos;
    QComboBox* cmbItens;
    QComboBox* cmbClassificar;
    ProductProgressGrid* ctrlProdutos;
    // line, process and order
    QFrame* Panel3;
    QComboBox* DBLookupComboBox2;
    QFrame* pnlProcesso;
    QComboBox* cmbProcessoDetalhe;
    QFrame* pnlSaidaProducao;
    QComboBox* cmbPrioridadeOP;
    QLabel* lblBalanca;
    QComboBox* cmbBalanca;
    Lamp* StatusBalanca;
    QFrame* pnlEtiqueta;
    QLineEdit* edtEtiqueta;
    QFrame* Panel9;
    QLabel* Label22; // lot
    QLabel* Label14; // user
    QLabel* Label15; // origin
    // product entry
    QLineEdit* Edit2;
    QToolButton* SpeedButton1;
    QLabel* Label5; // description of the product entered
    QSpinBox* AdrockSpinEdit1;
    QLabel* lblDataImpressao;
    QDateEdit* AdrockDateTimeEdit1;
    QCheckBox* Checkbox_Data;
    QLabel* lblFixar;
    QCheckBox* cbDataFixa;
    QGroupBox* GroupBox2; // "Taras"
    QFrame* pnlDataAbate;
    QDateEdit* cxDataAbateRep;
    QGroupBox* gbRastreabilidadePc;
    // weights
    QFrame* PnlPesos;
    QLabel* lblPesoBruto;
    QLabel* lblTara;
    QLabel* lblPesoLiq;
    QCheckBox* CheckBox5;
    QCheckBox* cbPesoPadraoVariavel;
    frame::TNumEdit* ndtPesoPadrao;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox1;
    QPushButton* BitBtn3;
    QPushButton* b_Liga;
    Lamp* LedConfirma;
    QFrame* pnlEtiquetaExpedida;
    QLabel* lblConfirmaPesagem;
    // slaughter lots
    QFrame* pnlLoteAbate;
    QTableWidget* DBCtrlGrid3;
    QLineEdit* dbeNumeroLote;
    QLineEdit* dbeQuantidadePecas;
    QPushButton* b_confirmaLote;
    // bottom tool bar
    QPushButton* B_Producao;
    QPushButton* btnProduto;
    QPushButton* B_UltimaEtiqueta;
    QPushButton* B_SegundaVia;
    QPushButton* B_Estorno;
    QPushButton* b_EstornaUltimaEtiqueta;
    QPushButton* B_Tara;
    QPushButton* B_Lote;
    QPushButton* B_Reprocessamento;
    QFrame* pnlParar;
    QPushButton* b_parar;
    // scale connection
    QTimer* Timer1;                        // the status lamp, 500 ms
    QTimer* Timer2;                        // the weight file, 500 ms
    QSerialPort* ComPortBalanca = nullptr; // the selected serial scale's port, from FListaDeBalanca
    platform::serial::PacketFramer* ComDataPacketBalanca;
    QTcpSocket* ssClientBalanca = nullptr; // the selected TCP scale's socket, from FListaDeBalanca
    devices::ScaleHealth* saudeBalanca;
    // barcode reader 1
    QSerialPort* ComPortLeitor;
    platform::serial::PacketFramer* DataPacketLeitor;

    // -- data sets ---------------------------------------------------------------------------------
    platform::db::Query Q_Parametros;
    platform::db::Query qryBalanca;
    platform::db::Query Q_ListaBalanca;
    platform::db::Query Q_ParametroNumeroEtiqueta;
    platform::db::Query Q_OrdemProducao;
    platform::db::Query Q_DetalhesProduto;
    platform::db::Query Q_Resumo;
    platform::db::Query Q_SaldoProducao;

    // -- state ---------------------------------------------------------------------------------------
    QString Operacao;
    QString Origem;
    bool producao = false;
    bool segunda_via = false;
    bool ultima_etiqueta = false;
    bool Estorno = false;
    bool reclassifica = false;
    bool reimpressao = false;
    bool reprocessa = false;
    bool pesagemAtiva = false;
    bool AbortaProcesso = true;
    int replicar = 0;
    bool parametrizado = false;
    QVariant tipo_movimento;
    QString v_especieMovimento;
    QString v_especieReprocessamento;
    QString v_especieReclassificacao;
    QVariant utiliza_rendimento;
    bool v_permite_data_abate_impres_etq = false;
    bool vHabilitado_UE = false;
    QString vEmpresaEtiqueta;
    QString nomeTerminal;
    qint16 teclaPressionada = 0;
    int layout_padrao = 1;
    int generica = 1;
    devices::TParametrizacaoPeriferico parametroPeriferico;
    devices::TBalanca objBalanca;
    QList<QObject*> FListaDeBalanca; // one serial port or socket per distinct scale port

    // the weighing loop (Nova_Pesagem, ligou, the rings, Peso_Gravar, habilita_botao)
    devices::ScaleReadingState leitura;
    bool validaPesoMinimoMaximo = false;
    double p_tara = 0;
    double taraAgregada = 0;
    double vUtilizaEmbalagemPlastica = 0;
    bool Gravou = false;

    // product entry, pre-labels, lots (their commands come with their subsystems)
    QString codigo_produto_new;
    QString codigo_produto_old;
    QVariant id_item_tabela_pcp_new;
    QVariant id_item_tabela_pcp_old;
    bool vProdutoExigeLeituraEtiqueta = false;
    bool vUtilizaPrePesagem = false;
    bool leituraEtiquetaPorcionado = false;
    bool loteSobra = false;
    qlonglong vPreEtiquetasID = 0;
    bool loteEscolhidoPeloUsuario = false;
    int idioma = 0;
    double p_pesoCarretilha = 0;
    double p_pesoGancheira = 0;
    bool controlaPecas = false;
    bool DataProducaoDataAbate = false;
    bool verificaTara = false;
    bool leituraAutomaticaPreEtiqueta = false;
    int quantidadePecasUltimoLote = 0;
    QString ultimoEan13;
    bool pesoLido = false;
    QVariant numeroCaixa;

    // -- handlers and methods ------------------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormClose();
    void FormDestroy() override;
    void FormResize();
    bool FormKeyDown(QKeyEvent* event) override;
    bool FormKeyPress(QKeyEvent* event) override;
    void Q_ParametrosAfterOpen();
    void CheckBox1Click();
    void Checkbox_DataClick();
    void lblDataImpressaoClick();
    void lblFixarClick();
    void AdrockDateTimeEdit1PropertiesChange();
    void AdrockDateTimeEdit1Exit();
    void b_pararClick();
    void btnProdutoClick();

    void Habilita_Desabilita_Botoes(int habilita);
    void AjustaOpcoesPesagem(bool daEntradaProduto);
    bool PesoPadraoAutomaticoSobra() const;
    bool ProdutoPorCodigoBarras();
    // The reversal buttons by the login user's TIPO_PERMISSAO_ESTORNO: "T" both, "U" the last label
    // only, anything else neither.
    void AplicaDireitosEstorno();
    void AjustaPainelLoteAbate();
    bool LoteAbateNaTesteira(const QVariant& idOrdemVenda);
    // Barcode reader 1, when the workstation has a serial one.
    void AbrePortaLeitorEstacao();
    bool produtoExigeLeituraEtiqueta() const;
    // Rule A: automatic weighing by the line's process type, from the company's parameters.
    bool regraA() const;

    void AtualizaLeituraPreEtiqueta();

    // the commands of the buttons (each checks its button, then runs the subsystem's command)
    void B_ProducaoClick();
    void BitBtn31Click();
    void B_SegundaViaClick();
    void B_UltimaEtiquetaClick();
    void B_EstornoClick();
    void b_EstornaUltimaEtiquetaClick();
    void B_LoteClick();
    void ConfirmaPesagemAutomatica();

    // the scale (serial, TCP or weight file)
    void CriaListaPortasBalanca();
    void AjustaSeletorBalanca();
    void ConfiguraDecodificadorBalanca();
    void AbreBalancaSelecionada();
    void cmbBalancaClick();
    void ComDataPacketBalancaPacket(const QByteArray& packet);
    void ssClientBalancaRead();
    void Timer1Timer();
    void Timer2Timer();
    void Liga();
    void Desliga();
    // The scale item and model of the selected scale (qryBalanca's row shown in cmbBalanca).
    QVariant balancaSelecionada(const QString& coluna) const;
    // What the readers know of the screen right now.
    devices::ScaleReadingContext contextoLeitura() const;
    // Shows a reader's outcome: labels, lamp, button, automatic confirmation.
    void aplicaLeitura(const devices::ScaleReading& leitura);
    // The weighing is waiting for a request-driven scale's answer: "Aguardando pesagem..." shown.
    void mostraAguardandoPesagem();
    // Switches the weight-file switch b_Liga on (Liga runs) or off.
    void ligaBalanca(bool ligada);
    void LeituraGenerica(const QString& frame);
    // Detaches the scale's packet framer from its port: no packet reaches the readers until the scale
    // is opened again.
    void detachScaleFramer();

signals:
    // A reader put a weight on the screen.
    void weightShown();

public:
    // -- orders and progress (station_orders.cpp) -----------------------------------------------------
    void LocalizaOrdemProducao(const QString& codigoProduto);
    void LocalizaProximaOrdem();
    void VerificaQuantidadeProduzida();
    void CalculaDataProducao();
    void CarregaLotesAbateOP(qlonglong idTabelaPcp);
    void BuscaResumoProducao(qlonglong idTabelaPcp);
    void atualizarGridProdutosProcessos();
    void B_SaldoProducaoClick();
    // The order of Q_OrdemProducao's current row; 0 when there is none.
    qlonglong ordemAtual() const;
    // -- end of orders and progress ------------------------------------------------------------------

    // -- product entry (station_product.cpp) ----------------------------------------------------------
    // Reopens Q_DetalhesProduto for an order, an order item, a product code and an origin.
    void abreDetalhesProduto(const QVariant& ordemProducao, const QVariant& idItemTabelaPcp,
                             const QString& codigoProduto, const QString& origem);
    void Edit2Exit();
    void SpeedButton1Click();
    // Reads the internal labels of the box when the product requires them; false when that does not
    // apply. `abrirAgora`: open the reading dialog now.
    bool LeEtiquetasInternas(bool abrirAgora);
    void AtualizaDireitoDataImpressao();
    // -- end of product entry --------------------------------------------------------------------------

    // -- tares and standard weight (station_tares.cpp) ------------------------------------------------
    void Atualiza_Tara();
    void CarregaRecipienteIndustrial(const QString& codigoProduto);
    void SugereRecipienteAnterior();
    void CalculaTaraRecipiente();
    void B_TaraClick();
    // -- end of tares and standard weight -------------------------------------------------------------

    // login hand-over
    QVariant linha(const QString& coluna) const;
    qlonglong empresaLinha() const;
    QString tipoProcesso() const;
    qlonglong processoLogin() const;
    QString arquivoBalanca() const;
    QString direitoEstorno() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildScreen();
    void buildTopBar(QWidget* parent);
    QWidget* buildLeftColumn(QWidget* parent);
    QWidget* buildCentre(QWidget* parent);
    QWidget* buildWeights(QWidget* parent);
    void buildBottomBar(QWidget* parent);
    void connectHandlers();
    void runCommand(const StationCommands::Command& command);
    // The scale connection was lost or came back (devices/scale_health.h).
    void scaleLost();
    void scaleReopened();
    bool reabreBalanca();
    void vigiaBalanca(QObject* conexao);
    // "Peso Padrão" is ticked or the weights come from the weight file: the scale's frames are not read.
    bool leiturasIgnoradas() const;
    void dispatchFrame(const QString& frame);
    void limpaBufferBalanca();
    QString modeloBalanca() const;

    login::TF_ImpressaoEtiquetasLogin* login_ = nullptr;
    bool formDestroyed_ = false;
    bool listaBalancasCriada_ = false;
};

} // namespace station
