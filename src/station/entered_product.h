#pragma once

// The product the station is working on and the lot its boxes are made in, as the station's parts share
// them: the product entry and the order search set the product and its order item, the product entry
// and the lot change (src/lots) the lot, and the weigh-and-print command, the print preparation, the
// tares and the scale read them.
//
// One per station screen, a child of it, created with it. A record, not a behaviour: its fields keep
// the names the rest of the system knows them by, and each says who writes it.

#include "platform/db/query.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace station {

class TF_ImpressaoEtiquetas;

class EnteredProduct : public QObject {
    Q_OBJECT
public:
    explicit EnteredProduct(TF_ImpressaoEtiquetas& station);

    // The station's entered product.
    static EnteredProduct& of(const TF_ImpressaoEtiquetas& station);

    // -- the product (product entry, order search) -----------------------------------------------------
    // The product code being confirmed, and the code the field held when it was entered ("0" when empty).
    QString codigo_produto_new;
    QString codigo_produto_old;
    // The product's order item (ID_ITEM_TABELA_PCP), and the one before.
    QVariant id_item_tabela_pcp_new;
    QVariant id_item_tabela_pcp_old;
    // The product's details for its order, order item and origin (station/product_queries.h).
    platform::db::Query Q_DetalhesProduto;
    bool vProdutoExigeLeituraEtiqueta = false; // the product requires internal labels
    bool vUtilizaPrePesagem = false;           // the product uses pre-weighing
    bool leituraEtiquetaPorcionado = false;    // the product came from a portioned-product barcode
    bool DataProducaoDataAbate = false;        // the production date is the slaughter date
    qlonglong vPreEtiquetasID = 0;             // the pre-label read for the box (0: none)
    // The open pallet of the order item, carried by every label job of the item: the order search clears
    // it, the pallet panel (src/lots/pallet_panel.h) finds or opens it.
    qlonglong nId_Pallet = 0;

    // -- the lot in force (product entry: the order item's lot; src/lots: the operation's or a chosen one)
    double parametro_lote = 0; // its ID_PARAMETRO_LOTE
    double valida_qtde_peca = 0;
    QString operacao_lote; // upper case
    bool validaPesoMinimoMaximo = false;
    bool loteSobra = false; // a leftover lot (its SOBRA_PRODUCAO is not 0)
    // An operator-chosen lot is in force: the product entry keeps it.
    bool gerandoCaixaEmLoteEspecificadoPeloUsuario = false;
};

} // namespace station
