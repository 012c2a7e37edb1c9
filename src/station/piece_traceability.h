#pragma once

// The piece traceability panel of the station (gbRastreabilidadePc): on an order whose slaughter
// destination controls pieces (utilizaControlePC), how many pieces the order item may still take of the
// product, counted from the raw material that entered its order, the count each label job checks its box
// against. Q_Rastreabilidade holds that count for the product entered; whoever reopens it (the product
// entry, the print preparation, each label of a job) refreshes what the panel shows.
//
// One per station screen, a child of it, created the first time the station needs it.

#include "platform/db/query.h"

#include <QObject>

class QLabel;

namespace station {

class TF_ImpressaoEtiquetas;

class PieceTraceability : public QObject {
    Q_OBJECT
public:
    static PieceTraceability& of(TF_ImpressaoEtiquetas& station);

    // Reopens Q_Rastreabilidade for the product and its order item; errors leave the panel empty.
    void AtualizaRastreabilidade(const QString& codigoProduto, const QVariant& idItemTabelaPcp);

    // A label job reopens it from the user-interface thread after each label.
    platform::db::Query Q_Rastreabilidade;

private:
    // Created on first use (of()).
    explicit PieceTraceability(TF_ImpressaoEtiquetas& station);
    template <class Part, class Station>
    friend Part& partOrNew(Station& station);
    void Q_RastreabilidadeAfterOpen();

    QLabel* pecasRestantes_;
};

} // namespace station
