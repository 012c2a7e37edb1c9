/*
 * Connects the station screen to the slaughter-lot grid and summary by filling in its command
 * registry and hooks. Handlers that use of() create the part when the station lacks it; those that
 * use find() leave a station without a grid as it is. installSlaughterLotCommands() has to run
 * before the station can reach either part through these hooks.
 */
#include "lot_commands.h"
#include "slaughter_lot_grid.h"
#include "slaughter_lot_summary.h"
#include "station/station_form.h"

namespace lots {

void installSlaughterLotCommands() {
    using station::TF_ImpressaoEtiquetas;
    station::StationCommandRegistry::instance().add(
        station::CommandKey::confirmSlaughterLots,
        [](TF_ImpressaoEtiquetas& station) { SlaughterLotGrid::of(station).b_confirmaLoteClick(); });
    station::StationHooks& hooks = TF_ImpressaoEtiquetas::hooks();
    hooks.loadOrderSlaughterLots = [](TF_ImpressaoEtiquetas& station, qlonglong idTabelaPcp) {
        SlaughterLotGrid::of(station).loadOrderSlaughterLots(idTabelaPcp);
    };
    hooks.confirmBoxSlaughterLots = [](TF_ImpressaoEtiquetas& station) {
        return SlaughterLotGrid::of(station).confirmForPrinting();
    };
    // Besides returning the list, each call appends its lots to the summary, so calling it twice
    // for one box would show them twice.
    hooks.boxSlaughterLots = [](TF_ImpressaoEtiquetas& station) {
        std::vector<labels::TLoteAbate> lista;
        const SlaughterLotGrid* grade = SlaughterLotGrid::find(station);
        if (!grade)
            return lista;
        SlaughterLotSummary& resumo = SlaughterLotSummary::of(station);
        for (const SlaughterLotRow& linha : grade->Q_LoteAbate().rows()) {
            // Same filter as forLabel(), repeated because the summary also needs the lot number
            // and sequence. Rows of lot A with 5 pieces, no lot with 3, and lot B with none give A
            // 5 and B 0.
            if (linha.idLoteAbate.isNull())
                continue;
            const int pecas = linha.quantidadePeca.value_or(0);
            lista.push_back({linha.idLoteAbate, pecas});
            resumo.acrescenta({linha.idLoteAbate, linha.numeroLote,
                               linha.sequencia ? QVariant(*linha.sequencia) : QVariant(), pecas});
        }
        return lista;
    };
    // The keys act on a grid the station has opened; before that they only move the focus.
    hooks.postSlaughterLot = [](TF_ImpressaoEtiquetas& station) {
        SlaughterLotGrid* grade = SlaughterLotGrid::find(station);
        // Without a grid there is no row to refuse, so the answer is true.
        return !grade || grade->post();
    };
    hooks.moveSlaughterLot = [](TF_ImpressaoEtiquetas& station, int direcao) {
        if (SlaughterLotGrid* grade = SlaughterLotGrid::find(station))
            grade->move(direcao);
    };
    hooks.showLotSummary = [](TF_ImpressaoEtiquetas& station, const QVariant& idLoteEntrada) {
        SlaughterLotSummary::of(station).openForBox(idLoteEntrada);
    };
}

} // namespace lots
