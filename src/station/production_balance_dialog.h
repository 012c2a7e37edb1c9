#pragma once

// The production balance window: what the order is to make of the product on the station, what has been
// made and what is missing, refreshed every two seconds while it is shown. Modeless, so the operator
// keeps weighing while it is open.

#include "platform/db/query.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QTimer;

namespace station {

// The order and product whose balance the window shows.
struct BalanceSubject {
    qlonglong idTabelaPcp = 0;
    qlonglong sequencialProduto = 0;
};

class TF_ImpressaoEtiquetaSaldoProducao : public QDialog {
    Q_OBJECT
public:
    // `subject` is asked on every refresh, since the operator may change product or order while the
    // window is open; nullopt leaves the figures empty.
    using SubjectSource = std::function<std::optional<BalanceSubject>()>;
    explicit TF_ImpressaoEtiquetaSaldoProducao(SubjectSource subject, QWidget* parent = nullptr);

    QLabel* ID_TABELA_PCP;
    QLabel* CONTRATO;
    QLabel* CLIENTE;
    QLabel* QUANTIDADE_PRODUZIR;
    QLabel* QUANTIDADE_PRODUZIDA;
    QLabel* FALTA_PRODUZIR;
    QTimer* TimerSaldo;
    platform::db::Query Q_SaldoProducao;

    void FormShow();
    void FormClose();
    void TimerSaldoTimer();
    void Q_SaldoProducaoAfterOpen();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    SubjectSource subject_;
};

} // namespace station
