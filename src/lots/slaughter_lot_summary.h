#pragma once

// The slaughter-lot summary of the station (pnlResumoLote): the slaughter lots of the box selected among
// the last boxes, read from the box's links, and then the lots of every box sent to print, added as the
// box's label job starts (before the job has written them).
//
// One per station screen, a child of it, created on first use.

#include "platform/db/query.h"
#include "station/station_part.h"

#include <QObject>
#include <QVariant>
#include <vector>

namespace station {
class TF_ImpressaoEtiquetas;
}

namespace lots {

struct ResumoLoteLinha {
    QVariant idLoteAbate;
    QVariant numeroLote;
    QVariant sequencia;
    QVariant quantidadePeca;
};

class SlaughterLotSummary : public QObject {
    Q_OBJECT
public:
    static SlaughterLotSummary& of(station::TF_ImpressaoEtiquetas& station);

    // Q_ResumoLote reopened for a box (Null: no box, the summary is empty).
    void openForBox(const QVariant& idLoteEntrada);
    // A lot of the box being printed.
    void acrescenta(const ResumoLoteLinha& linha);
    const std::vector<ResumoLoteLinha>& rows() const { return linhas_; }

private:
    // Created on first use (of()).
    explicit SlaughterLotSummary(station::TF_ImpressaoEtiquetas& station);
    template <class Part, class Station>
    friend Part& station::partOrNew(Station& station);
    void refresh();

    station::TF_ImpressaoEtiquetas& station_;
    platform::db::Query Q_ResumoLote;
    std::vector<ResumoLoteLinha> linhas_;
};

} // namespace lots
