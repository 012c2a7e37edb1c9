/*
 * Shows in the station's group box how many pieces may still be taken. The constructor adds the
 * label and hooks the query's after-open handler, so an opening by a label job rewrites the text
 * just as one from here does. AtualizaRastreabilidade therefore only sets the parameters and opens
 * the query; the handler writes the count.
 */
#include "piece_traceability.h"

#include "labels/label_validation_queries.h"
#include "station_form.h"
#include "station_part.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <exception>

namespace station {

PieceTraceability& PieceTraceability::of(TF_ImpressaoEtiquetas& station) {
    return partOrNew<PieceTraceability>(station);
}

PieceTraceability::PieceTraceability(TF_ImpressaoEtiquetas& station)
    : QObject(&station) {
    namePart(*this);
    QGroupBox* grupo = station.gbRastreabilidadePc;
    auto* layout = qobject_cast<QVBoxLayout*>(grupo->layout());
    if (!layout)
        layout = new QVBoxLayout(grupo);
    pecasRestantes_ = new QLabel(grupo);
    pecasRestantes_->setObjectName(QStringLiteral("pecasRestantes"));
    layout->addWidget(pecasRestantes_);
    labels::validation_queries::prepareRemainingPieces(Q_Rastreabilidade);
    Q_Rastreabilidade.afterOpen = [this] { Q_RastreabilidadeAfterOpen(); };
}

void PieceTraceability::AtualizaRastreabilidade(const QString& codigoProduto,
                                                const QVariant& idItemTabelaPcp) {
    // Closed and cleared before the new parameters are set, so that a failed open leaves no count
    // of the previous product on show.
    Q_Rastreabilidade.close();
    pecasRestantes_->clear();
    Q_Rastreabilidade.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
    Q_Rastreabilidade.setParam(QStringLiteral("ID_ITEM_TABELA_PCP"), idItemTabelaPcp);
    try {
        Q_Rastreabilidade.open();
    } catch (const std::exception&) {
        // The panel only informs; the label job checks the count itself.
    }
}

void PieceTraceability::Q_RastreabilidadeAfterOpen() {
    const QString coluna = QStringLiteral("QUANTIDADE_PC_RESTANTE");
    // No row and a null count both blank the label; a count of zero is a real answer and is shown
    // as 0.
    if (Q_Rastreabilidade.isEmpty() || Q_Rastreabilidade.field(coluna).isNull()) {
        pecasRestantes_->clear();
        return;
    }
    // Two decimals at most, as the count is kept; written as the job's refusal writes it.
    pecasRestantes_->setText(QStringLiteral("Peças restantes: ") +
                             QString::number(Q_Rastreabilidade.field(coluna).asFloat(), 'g', 15));
}

} // namespace station
