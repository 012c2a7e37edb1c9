#pragma once

// The production lot of the station: the lot of the operation or of the order item, unless the operator
// chose one (gerandoCaixaEmLoteEspecificadoPeloUsuario): Label22 and Label16 show it, blue for the automatic
// lot, red for a chosen one. The station runs it through the commands lotForOperation and changeLot (Alt+F9).
//
// One per station screen, a child of it, created the first time the station needs it. The lot's flags
// (parametro_lote, valida_qtde_peca, validaPesoMinimoMaximo, operacao_lote, loteSobra) are the entered
// product's (station/entered_product.h), which the station prints with; reclassifica is the screen's mode.

#include "station/station_part.h"

#include <QObject>
#include <QString>

namespace station {
class EnteredProduct;
class TF_ImpressaoEtiquetas;
} // namespace station

namespace lots {

class ProductionLot : public QObject {
    Q_OBJECT
public:
    // The station's production lot, created on first use.
    static ProductionLot& of(station::TF_ImpressaoEtiquetas& station);
    // The station's production lot when it has one.
    static ProductionLot* find(const station::TF_ImpressaoEtiquetas& station);

    // Finds the lot in force and shows it, unless the operator chose one.
    void BuscaLote();
    // The flags of the lot number in Label22: parametro_lote, valida_qtde_peca, validaPesoMinimoMaximo,
    // operacao_lote, loteSobra and reclassifica ("RC").
    void CarregaParametroLote();
    // The lot change of B_Lote (Alt+F9).
    void AlteraLote();

private:
    // Created on first use (of()).
    explicit ProductionLot(station::TF_ImpressaoEtiquetas& station);
    template <class Part, class Station>
    friend Part& station::partOrNew(Station& station);

    station::TF_ImpressaoEtiquetas& station_;
    station::EnteredProduct& product_;
    // The two lot search statements, taken at the first search.
    QString sqlBuscaLote;
    QString sqlBuscaLoteOP;
};

} // namespace lots
