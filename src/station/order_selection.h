#pragma once

// The station's production orders and their progress: which order of the line receives the product
// entered, the production date, the last boxes of this workstation (DBCtrlGrid1), the products of the
// process (ctrlProdutos) and the production balance window.
//
// One per station screen, a child of it, created with it. The screen keeps the order combo, the grids
// and the panels; the order selection owns the order searches, their state and handlers. It never runs
// the product entry: where an order search or the progress grid hands a product over, it says so with a
// signal, which the screen connects to the product entry.

#include "platform/db/query.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <exception>

class QDialog;

namespace station {

class EnteredProduct;
class TF_ImpressaoEtiquetas;

class OrderSelection : public QObject {
    Q_OBJECT
public:
    explicit OrderSelection(TF_ImpressaoEtiquetas& station);

    // The station's order selection.
    static OrderSelection& of(const TF_ImpressaoEtiquetas& station);

    void LocalizaOrdemProducao(const QString& codigoProduto);
    void LocalizaProximaOrdem();
    void VerificaQuantidadeProduzida();
    void CalculaDataProducao();
    void CarregaLotesAbateOP(qlonglong idTabelaPcp);
    void BuscaResumoProducao(qlonglong idTabelaPcp);
    void Q_ResumoAfterOpen();
    // The lot summary follows the box selected in the last boxes.
    void Q_ResumoAfterScroll();
    void DBCtrlGrid1CurrentRowChanged(int linha);
    void atualizarGridProdutosProcessos();
    void Q_SaldoProducaoAfterOpen();
    void B_SaldoProducaoClick();
    // The order of Q_OrdemProducao's current row; 0 when there is none.
    qlonglong currentOrder() const;
    // Opens the order list (Q_OrdemProducao, the orders of list 9 for the product) and shows it in
    // cmbPrioridadeOP, on its first row.
    void openOrders(const QString& codigoProduto);
    void Q_OrdemProducaoAfterOpen();
    void Q_OrdemProducaoAfterScroll();
    void cmbPrioridadeOPEnter();
    void cmbPrioridadeOPClick();
    void cmbPrioridadeOPCloseUp();
    // A row of the progress grid was clicked: its product is entered as if typed (productChosen).
    void ctrlProdutosClick(const QString& codigoProduto);

    // The order list of cmbPrioridadeOP; its current row is the order item the box is recorded on.
    platform::db::Query& Q_OrdemProducao() { return Q_OrdemProducao_; }
    const platform::db::Query& Q_OrdemProducao() const { return Q_OrdemProducao_; }
    // The last boxes of this workstation; the label job reopens it after each label.
    platform::db::Query& Q_Resumo() { return Q_Resumo_; }
    // The products of the process; the label job reopens it after each label.
    platform::db::Query& Q_SaldoProducao() { return Q_SaldoProducao_; }
    // The company's homogeneous pallet layout, opened when an item without its own layout asks for one.
    platform::db::Query& Q_LayoutPallet() { return Q_LayoutPallet_; }
    // The production balance window (TF_ImpressaoEtiquetaSaldoProducao), created on first use.
    QDialog* F_ImpressaoEtiquetaSaldoProducao() const { return F_ImpressaoEtiquetaSaldoProducao_; }
    qlonglong vIdTabelaPcP() const { return vIdTabelaPcP_; } // the order found; -1 while searching
    // The day production is filed under (null until the production date was worked out).
    const QVariant& data_producao() const { return data_producao_; }
    // The print date.
    QDate p_data() const { return p_data_; }
    void setP_data(const QDate& data) { p_data_ = data; }

    // A hand-over (productFound, productChosen, orderPicked, noOrderForProduct) is part of the order
    // operation that made it: whatever its receiver throws is given back here, and the operation rethrows
    // it once the signal has returned, as a call would have ended it. The screen's connections catch
    // it and hand it back, so that nothing unwinds through the signal.
    void handOverFailed(std::exception_ptr error) { handOverError_ = std::move(error); }

public slots:
    // The product entry got past its guard and confirms the product in the field: an order search that
    // handed a product over knows the entry did the work.
    void productConfirmationStarted() { ++productConfirmations_; }

signals:
    // The order search found the product of the GTIN in the product field: the product entry confirms
    // it, from inside the confirmation that started the search.
    void productFound(const QString& codigoProduto);
    // A row of the progress grid was clicked while the product field is enabled: its product is entered
    // as if the operator had typed it.
    void productChosen(const QString& codigoProduto);
    // The operator picked an order in the combo: the product entry takes the field as entered anew,
    // before the product details are reopened for the order.
    void orderPicked();
    // No order receives the product: the internal label remembered for it is dropped.
    void noOrderForProduct();

private:
    // Connects the order combo and the progress grid; once, from the constructor.
    void connectHandlers();
    // Emits a hand-over and rethrows what its receiver threw.
    template <typename Emit>
    void handOver(Emit&& emitSignal);

    TF_ImpressaoEtiquetas& station_;
    EnteredProduct& product_;
    platform::db::Query Q_OrdemProducao_;
    platform::db::Query Q_Resumo_;
    platform::db::Query Q_SaldoProducao_;
    platform::db::Query Q_OrdemProducaoDefault;
    platform::db::Query Q_Prioridade_OP;
    platform::db::Query Q_LayoutPallet_;
    QPointer<QDialog> F_ImpressaoEtiquetaSaldoProducao_;
    qlonglong vIdTabelaPcP_ = 0;
    bool data_etiqueta_informada_op = false;
    QString id_tabela_pcp_old;
    bool v_imprime_data_abate_reprocesso = false;
    QVariant data_producao_;
    QDate p_data_;
    // Product confirmations the product entry started so far.
    int productConfirmations_ = 0;
    std::exception_ptr handOverError_;
};

} // namespace station
