/*
 * Polls the balance of one order and product and shows it in six labels. Showing the window starts
 * a timer and hiding it stops it, so ticks run only in between. Each tick asks the subject source
 * for the current order and product, opens the query for them or closes it when there is none, and
 * then rewrites all six labels from the query's state.
 */
#include "production_balance_dialog.h"

#include "core/guard.h"
#include "frame/num_edit_rules.h"
#include "station_order_queries.h"

#include <QFormLayout>
#include <QLabel>
#include <QTimer>

namespace station {

namespace {

QLabel* valueLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// "###,###,###,##0.000" in the number format in force.
QString quantityText(const platform::db::Field& field) {
    return frame::NumEditRules::DisplayText(field.asFloat(), 3, true, frame::NumberFormatInForce());
}

} // namespace

TF_ImpressaoEtiquetaSaldoProducao::TF_ImpressaoEtiquetaSaldoProducao(SubjectSource subject, QWidget* parent)
    : QDialog(parent)
    , subject_(std::move(subject)) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetaSaldoProducao"));
    setWindowTitle(QStringLiteral("Saldo Produção"));
    setModal(false);
    auto* form = new QFormLayout(this);
    ID_TABELA_PCP = valueLabel("ID_TABELA_PCP", this);
    CONTRATO = valueLabel("CONTRATO", this);
    CLIENTE = valueLabel("CLIENTE", this);
    QUANTIDADE_PRODUZIR = valueLabel("QUANTIDADE_PRODUZIR", this);
    QUANTIDADE_PRODUZIDA = valueLabel("QUANTIDADE_PRODUZIDA", this);
    FALTA_PRODUZIR = valueLabel("FALTA_PRODUZIR", this);
    form->addRow(QStringLiteral("Ordem de Produção"), ID_TABELA_PCP);
    form->addRow(QStringLiteral("Contrato"), CONTRATO);
    form->addRow(QStringLiteral("Cliente"), CLIENTE);
    form->addRow(QStringLiteral("Quantidade Estimada"), QUANTIDADE_PRODUZIR);
    form->addRow(QStringLiteral("Produzida"), QUANTIDADE_PRODUZIDA);
    form->addRow(QStringLiteral("Falta Produzir"), FALTA_PRODUZIR);

    TimerSaldo = new QTimer(this);
    TimerSaldo->setObjectName(QStringLiteral("TimerSaldo"));
    TimerSaldo->setInterval(2000);
    core::guardedConnect(TimerSaldo, &QTimer::timeout, this,
                         &TF_ImpressaoEtiquetaSaldoProducao::TimerSaldoTimer);
}

void TF_ImpressaoEtiquetaSaldoProducao::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    core::guarded(this, [this] { FormShow(); });
}

void TF_ImpressaoEtiquetaSaldoProducao::hideEvent(QHideEvent* event) {
    core::guarded(this, [this] { FormClose(); });
    QDialog::hideEvent(event);
}

void TF_ImpressaoEtiquetaSaldoProducao::FormShow() {
    // QTimer waits a full interval before its first timeout, so the labels keep their present text
    // for two seconds after the window appears: blank on the first showing, the last figures on a
    // later one.
    TimerSaldo->start();
}

void TF_ImpressaoEtiquetaSaldoProducao::FormClose() {
    TimerSaldo->stop();
}

void TF_ImpressaoEtiquetaSaldoProducao::TimerSaldoTimer() {
    // An empty source counts as no subject, since calling an empty std::function would throw.
    const std::optional<BalanceSubject> atual = subject_ ? subject_() : std::nullopt;
    if (!atual) {
        Q_SaldoProducao.close();
    } else {
        // A failing refresh stops the timer first, so that the error is presented once, not every tick.
        TimerSaldo->stop();
        queries::openSaldoOrdemProduto(Q_SaldoProducao, atual->idTabelaPcp, atual->sequencialProduto);
        // Reached only when the query opened without throwing; otherwise polling stays off until
        // FormShow runs again. The two seconds count from here, so a slow query is not followed at
        // once by another.
        TimerSaldo->start();
    }
    Q_SaldoProducaoAfterOpen();
}

void TF_ImpressaoEtiquetaSaldoProducao::Q_SaldoProducaoAfterOpen() {
    // Without a row both lambdas below give an empty string, so a missing subject or an empty
    // result clears the old figures instead of leaving them on the screen.
    const bool comLinha = Q_SaldoProducao.isOpen() && !Q_SaldoProducao.isEmpty();
    const auto text = [&](const char* column) {
        return comLinha ? Q_SaldoProducao.field(QLatin1String(column)).asString() : QString();
    };
    const auto quantity = [&](const char* column) {
        return comLinha ? quantityText(Q_SaldoProducao.field(QLatin1String(column))) : QString();
    };
    ID_TABELA_PCP->setText(text("ID_TABELA_PCP"));
    CONTRATO->setText(text("CONTRATO"));
    CLIENTE->setText(text("CLIENTE"));
    QUANTIDADE_PRODUZIR->setText(quantity("QUANTIDADE_PRODUZIR"));
    QUANTIDADE_PRODUZIDA->setText(quantity("QUANTIDADE_PRODUZIDA"));
    FALTA_PRODUZIR->setText(quantity("FALTA_PRODUZIR"));
}

} // namespace station
