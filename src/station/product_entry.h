#pragma once

// The station's product entry: what the operator or a reader puts into the product field (Edit2), the
// checks it passes, the product details and the pieces (AdrockSpinEdit1).
//
// One per station screen, a child of it, created with it. The screen keeps the field and the pieces; the
// product entered, its details query Q_DetalhesProduto and its lot, which the order search, the tares, the
// scale, the print preparation and the lots share, are station/entered_product.h.
// What a typed or read text is comes from station/product_codes.h; the statements are
// station/product_queries.h. Nothing here writes to the database.
//
// The product entry calls the order selection (station/order_selection.h); the order selection hands
// products back through its signals, which the screen connects here.

#include "platform/db/query.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QKeyEvent;
class QTimer;

namespace station {

class OrderSelection;
class ProductConfirmation;
class EnteredProduct;
class ScaleConnection;
class TF_ImpressaoEtiquetas;

class ProductEntry : public QObject {
    Q_OBJECT
public:
    // A portioned-product barcode's fields (product code, weights in kg, pieces, production day).
    struct TEtiquetaPorcionado {
        qlonglong codigoProduto = 0;
        double pesoBruto = 0;
        double pesoLiquido = 0;
        int quantidadePeca = 0;
        QDate dataProducao;
    };
    // An internal label read for the box.
    struct TEtiquetaInterna {
        double ID = 0;
        double CODIGO_PRODUTO = 0;
        QString CODIGO_BARRA;
    };

    // Creates the product entry's timer and connects its handlers and the order selection's hand-overs.
    explicit ProductEntry(TF_ImpressaoEtiquetas& station);

    // The station's product entry.
    static ProductEntry& of(const TF_ImpressaoEtiquetas& station);

    // Reopens Q_DetalhesProduto for an order, an order item, a product code and an origin.
    void openProductDetails(const QVariant& ordemProducao, const QVariant& idItemTabelaPcp,
                            const QString& codigoProduto, const QString& origem);
    void Edit2Enter();
    void Edit2Change();
    // True when the key was handled (swallowed).
    bool Edit2KeyDown(QKeyEvent* event);
    bool Edit2KeyPress(QKeyEvent* event);
    // Confirms the product in the field with every check, in order (station/product_confirmation.h); a
    // refusal tells the operator.
    void Edit2Exit();
    // Edit2Exit run again from inside itself, on purpose (the order search found the product of a GTIN);
    // one level deep at most.
    void confirmNestedProduct();
    void SpeedButton1Click();
    void AdrockSpinEdit1Enter();
    void AdrockSpinEdit1Change();
    bool AdrockSpinEdit1KeyDown(QKeyEvent* event);
    bool AdrockSpinEdit1KeyPress(QKeyEvent* event);
    void AdrockSpinEdit1Exit();
    // Looks a GTIN-13 up for the line's company and enters its product, or tells that there is none.
    void LocalizaProdutoEAN(const QString& codigo);
    // Reads the internal labels of the box when the product requires them; false when that does not
    // apply. `abrirAgora`: open the reading dialog now. The dialog is hooks().openLabelConference
    // (given the pending label, it fills etiquetaInterna and answers whether the operator confirmed);
    // without it nothing opens.
    bool LeEtiquetasInternas(bool abrirAgora);
    void AtualizaDireitoDataImpressao();
    // Shelf control for the product entered: controla_prateleira and tipo_prateleira.
    void VerificaPrateleira();
    // The keyboard reader's burst is over: in barcode mode what was typed by hand is discarded.
    void TimerLeitorUSBTimer();
    // A code from the serial barcode reader 1 replaces whatever product was entered.
    void DataPacketLeitorPacket(const QByteArray& packet);
    // Hands DadosEntrada to the product entry: a GTIN-13 in barcode mode, else the field's own code.
    void TrataLeituraLeitor();
    // The pieces without running their change handler, read-only or editable with its colours.
    void setPiecesQuietly(int pecas, bool somenteLeitura);

    // 200 ms, single burst of a keyboard-type reader.
    QTimer* TimerLeitorUSB() const { return TimerLeitorUSB_; }
    // The GTIN-13 digits a keyboard reader typed so far.
    const QString& codigoEAN13Lido() const { return codigoEAN13Lido_; }
    // The internal label (or QR payload) read into the field and not used yet.
    const QString& codigoProtudoEtiquetaInterna() const { return codigoProtudoEtiquetaInterna_; }
    // The internal labels read for the box; the print preparation hands them to the box's label job.
    QList<TEtiquetaInterna>& etiquetaInterna() { return etiquetaInterna_; }
    // The box's labels went to its job: the labels read and the label pending are dropped.
    void dropInternalLabels();
    // The portioned barcode read last; the standard weight proposes its weights.
    TEtiquetaPorcionado& etiquetaPorcionado() { return etiquetaPorcionado_; }
    // The weight limits of the product entered, for its label job.
    double peso_minimo() const { return peso_minimo_; }
    double peso_maximo() const { return peso_maximo_; }
    // The language of the order item's product.
    double idioma_padrao() const { return idioma_padrao_; }
    // The destination controls pieces (the traceability panel shows, the label job checks them).
    bool utilizaControlePC() const { return utilizaControlePC_; }
    void setUtilizaControlePC(bool utiliza) { utilizaControlePC_ = utiliza; }
    bool controla_prateleira() const { return controla_prateleira_; }
    const QString& tipo_prateleira() const { return tipo_prateleira_; }
    void setTipoPrateleira(const QString& tipo) { tipo_prateleira_ = tipo; }
    // The pieces of the slaughter lots entered so far for the box (the slaughter-lot grid keeps it).
    int qtdePecaLoteOld() const { return qtdePecaLoteOld_; }
    void setQtdePecaLoteOld(int pecas) { qtdePecaLoteOld_ = pecas; }

signals:
    // A confirmation got past its guard: the order search that handed a product over learns that the
    // product entry did the work.
    void confirmationStarted();

private:
    // The station's scale connection (its readings, switch and buffers).
    ScaleConnection& scale() const;
    friend class ProductConfirmation;

    // Label5 with the description, its font by the length.
    void showDescription(const QString& descricao);
    // The pieces proposed for the product entered.
    void proposePieces();
    // The lot of the order item on the screen; an item lot without description ends the operation.
    void showOrderItemLot();
    // Connects the field, the pieces, the timer, reader 1 and the order selection; once.
    void connectHandlers();
    OrderSelection& orders() const;

    TF_ImpressaoEtiquetas& station_;
    EnteredProduct& product_;
    QTimer* TimerLeitorUSB_ = nullptr;
    platform::db::Query Q_VerificaPrateleira;
    platform::db::Query Q_PrateleiraProduto;

    QString DadosEntrada; // the serial reader's packet being handled, trimmed
    QString codigo_produto_new_pecas;
    QString codigo_produto_old_pecas;
    QVariant id_tabela_pcp_new;
    QString codigoEAN13Lido_;
    QString codigoEAN13LidoOld;
    QString codigoProtudoEtiquetaInterna_;
    QString codigoProtudoEtiquetaInternaOLD;
    bool v_lerQRCODE = false;
    bool v_utilizaQRCODE = false;
    TEtiquetaPorcionado etiquetaPorcionado_;
    QList<TEtiquetaInterna> etiquetaInterna_;
    double peso_maximo_ = 0;
    double peso_minimo_ = 0;
    double idioma_padrao_ = 0;
    bool utilizaControlePC_ = false;
    bool permite_alterar_data_impressa = false;
    bool controla_prateleira_ = false;
    QString tipo_prateleira_;
    int qtdePecaLoteOld_ = 0;
    // Edit2Exit is running: the focus moves of its own messages do not confirm the field again.
    bool confirmingProduct = false;
    // confirmNestedProduct is running its one inner Edit2Exit.
    bool confirmingNested = false;
    // Runs of Edit2Exit that got past its guard: an Edit2Exit that sees it change knows the product
    // entry ran inside it (from its order search) and did the work, so it stops.
    int productConfirmations = 0;
};

} // namespace station
