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
// The scale's connection, its frames and its lamp are station/scale_connection.h, a child of the screen.
//
// Commands of the correction, lot, pallet, label and line subsystems sit in libraries above this one;
// they register by key (station/station_commands.h), and what the station asks of them while it works
// plugs into `hooks()`. A key runs its button's command; the commands that belong to a button first
// check that the button is enabled, so a key does nothing while its button is disabled.

#include "devices/peripheral_parameters.h"
#include "devices/scale_decoder.h"
#include "devices/scale_readers.h"
#include "frame/form_bases.h"
#include "labels/label_worker.h"
#include "platform/db/query.h"
#include "station/station_commands.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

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
class QTimer;
class QToolBar;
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

// What the station asks of the subsystems above it while it works (the slaughter-lot grid, the pallets,
// the internal-label conference): each is set by its subsystem where the library wires the station, and
// the station does without it while it is unset. The commands of buttons and keys are registered by key
// instead (station/station_commands.h).
struct StationHooks {
    // The stop control follows the line chosen on the station (its ID_LINHA_PRODUCAO).
    std::function<void(TF_ImpressaoEtiquetas&, qlonglong idLinha)> atualizaLinhaProducao;
    std::function<void(TF_ImpressaoEtiquetas&, bool)> habilitarPallet; // pallet mode on or off
    std::function<void(TF_ImpressaoEtiquetas&, qlonglong)>
        loadOrderSlaughterLots; // the order's slaughter lots
    std::function<bool(TF_ImpressaoEtiquetas&, const QString& etiquetaPendente)> openLabelConference;
    // The slaughter lots of the box at print time: false (nothing changed) when the grid has no row;
    // otherwise the rows without pieces are dropped.
    std::function<bool(TF_ImpressaoEtiquetas&)> confirmBoxSlaughterLots;
    // The slaughter lots of the box for its label job (rows without pieces too), each also added to the
    // lot summary.
    std::function<std::vector<labels::TLoteAbate>(TF_ImpressaoEtiquetas&)> boxSlaughterLots;
    // The lot summary (pnlResumoLote) shows the slaughter lots of a box (Null: none).
    std::function<void(TF_ImpressaoEtiquetas&, const QVariant& idLoteEntrada)> showLotSummary;
    // Before a box of a pallet item: a full pallet is closed, labelled and followed by the next one.
    std::function<bool(TF_ImpressaoEtiquetas&)> closeFullPallet;
    // A box of the station's label job closed the pallet: its label is printed and the next one taken.
    std::function<void(TF_ImpressaoEtiquetas&, qlonglong idPallet)> palletClosedByBox;
    // What the station's keys ask of the slaughter-lot grid; unset, the keys only move the focus.
    // postSlaughterLot posts the row being edited and answers false when the row was refused (it stays in
    // edit); moveSlaughterLot(-1 or +1) is Up or Down: the row is posted (cancelled when its pieces are
    // empty) and the grid moves, past the last row onto a new one.
    std::function<bool(TF_ImpressaoEtiquetas&)> postSlaughterLot;
    std::function<void(TF_ImpressaoEtiquetas&, int direcao)> moveSlaughterLot;
    // The open pallet of the item, which the label job reopens after each label (null: no pallet panel).
    std::function<platform::db::Query*(TF_ImpressaoEtiquetas&)> palletQuery;
};

class TF_ImpressaoEtiquetas : public frame::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetas(QWidget* owner = nullptr);
    ~TF_ImpressaoEtiquetas() override;

    static StationHooks& hooks();
    // Runs the command registered for the key (nothing when none is); commandRun tells it ran.
    void runCommand(CommandKey key);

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
    QTableWidget* grdResumoLote; // the slaughter lots of the selected box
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
    QLabel* Label22; // lot number
    QLabel* Label16; // lot description
    QLabel* Label17; // "Lote Abate"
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
    // Hides the print confirmation panel pnlEtiquetaExpedida and stops itself, 4000 ms after a label job
    // showed the panel: the panel goes even when the job's own hiding never comes (its screen calls
    // were dropped while it paused on the panel).
    QTimer* TimerEtiquetaLida;
    devices::ScaleHealth* readerHealth; // whether barcode reader 1's port is open, and its reopening
    // barcode reader 1
    QSerialPort* ComPortLeitor;
    platform::serial::PacketFramer* DataPacketLeitor;

    // -- data sets ---------------------------------------------------------------------------------
    platform::db::Query Q_Parametros;
    platform::db::Query Q_ParametroNumeroEtiqueta;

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

    // the session's fields, which the start-up and the line and process switches reset: the label
    // language, piece control, the tare check, the pre-label read by itself, the last lot's pieces, the
    // last GTIN-13 entered and the weight-read flag
    int idioma = 0;
    bool pieceControl = false;
    bool tareCheck = false;
    bool automaticPreLabelReading = false;
    int lastLotPieces = 0;
    QString lastGtin13;
    bool weightRead = false;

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
    void applyReversalRights();
    void AjustaPainelLoteAbate();
    // The station's height with the slaughter-lot panel shown.
    static constexpr int heightWithSlaughterLots = 757;
    void fitHeight(int altura);
    bool LoteAbateNaTesteira(const QVariant& idOrdemVenda);
    // Barcode reader 1, when the workstation has a serial one. A reader that is missing or goes away
    // is opened again by itself, quietly, every second, until the station closes it on purpose
    // (closeReaderPort).
    void AbrePortaLeitorEstacao();
    void closeReaderPort();
    bool productRequiresInternalLabels() const;
    // Automatic weighing by the line's process type, from the company's parameters: for a process type
    // without a flag, CheckBox2 as it is.
    bool automaticWeighingByProcessType() const;

    void AtualizaLeituraPreEtiqueta();

    // the commands of the buttons (each checks its button, then runs the subsystem's command)
    void B_ProducaoClick();
    // `sender`: the scale's packet framer when a request-driven scale answered.
    void BitBtn31Click(QObject* sender = nullptr);
    void B_SegundaViaClick();
    void B_UltimaEtiquetaClick();
    void B_EstornoClick();
    void b_EstornaUltimaEtiquetaClick();
    void B_LoteClick();
    void ConfirmaPesagemAutomatica();

signals:
    // The station ran the command of a key, whether a subsystem registered one or not.
    void commandRun(station::CommandKey key);
    // The weigh-and-print command ran (BitBtn31Click); `sender` as BitBtn31Click got it.
    void weighAndPrintRun(QObject* sender);

public:
    // The station's parts, each a child of the screen found with its of() (station/station_part.h):
    // EnteredProduct (the product, its details, lot and pallet, which the others share), ProductEntry and
    // ProductConfirmation, OrderSelection, TaresAndStandardWeight, ScaleConnection (serial, TCP or weight
    // file, with the weighing loop), WeighAndPrint with one WeighingRun per run, PrintPreparation,
    // PieceTraceability, LineSetup and LineAndProcessSwitch; the lots' and pallets' parts come with their
    // library (src/lots).

    // What the login hands over, for the station's whole life: a column of the chosen line, the line's
    // company, its process type (D, E, M, I or T), the chosen process, the weight file another program
    // writes (empty: none) and the user's reversal right (TIPO_PERMISSAO_ESTORNO, empty when none).
    QVariant lineValue(const QString& coluna) const;
    qlonglong lineCompany() const;
    QString processType() const;
    qlonglong loginProcess() const;
    QString weightFile() const;
    QString reversalRight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildScreen();
    void buildTopBar(QToolBar* toolBar);
    QWidget* buildLeftColumn(QWidget* parent);
    QWidget* buildCentre(QWidget* parent);
    QWidget* buildWeights(QWidget* parent);
    void buildBottomBar(QWidget* parent);
    void connectHandlers();

    login::TF_ImpressaoEtiquetasLogin* login_ = nullptr;
    bool formDestroyed_ = false;
};

} // namespace station
