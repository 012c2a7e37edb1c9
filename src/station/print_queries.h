#pragma once

// The statements of the station's print preparation, named for what they ask: whether a product (and
// the process) prints a label, the layouts of the order item or of the product's material, the lot's
// flags, the process's grouping and the traced reception of the order's raw material. Like
// station_queries.h, each open* function writes the statement into the given query (forgetting what the
// query held), binds the values and opens it; the screen reads the fields by column name. No widget here.

#include "platform/db/query.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace station::queries {

using platform::db::Query;

// IMPRIMIR_ETIQUETA_PRODUCAO of the product; nullopt when there is no such product (or the value is
// not set).
std::optional<int> printsProductionLabel(const QString& codigoProduto);

// The login's process on the line (Q_Processo of the print preparation): IMPRIMIR_ETIQUETA, AGRUPAR,
// ID_PROCESSO and POSSUI_PROCESSO_IRMAO (how many processes of the line share its grouping).
void openProcessoLinha(Query& q, qlonglong idProcesso, qlonglong idLinhaProducao);

// The layout of the order's item of the product (Q_Layout_Ordem): ID_LAYOUT_EXP with its layout's
// ATIVO. layoutReprocesso "S" asks for the item's reprocessing layout, anything else for its box layout.
// An item without that layout gives no row, so that the material's layout applies.
void openLayoutOrdem(Query& q, const QString& layoutReprocesso, const QString& codigoProduto,
                     const QVariant& idTabelaPcp);

// The layout of the product's material (Q_Layout): ID_LAYOUT_EXP with its layout's ATIVO.
void openLayoutMaterial(Query& q, const QString& codigoProduto);

// The secondary layout of the order's item of the product (Q_Layout_Secundario):
// ID_LAYOUT_EXP_SECUNDARIO with its layout's ATIVO; no row when the item has none.
void openLayoutSecundario(Query& q, const QString& codigoProduto, const QVariant& idTabelaPcp);

// The flags of a lot number of the company (Q_ParametroLote): id_parametro_lote, descricao, valida_peso,
// operacao_lote, amostra, valida_qtde_peca, sobra_producao, retorno_materia_prima; no row when the
// company has no such lot.
void openLotParameters(Query& q, qlonglong codigoEmpresa, qlonglong numeroLote);

// The reception the order's raw material came from, and its traced item (0 or null when none).
struct RecepcaoOrigem {
    QVariant idRecepcaoProduto;
    QVariant idRecepcaoItemRastreado;
};
// nullopt when no production order of the order has a reception.
std::optional<RecepcaoOrigem> recepcaoOrigem(const QVariant& idTabelaPcp);

// One internal label read for a box.
struct EtiquetaInternaLida {
    QString codigoBarra;
    double id = 0;
    double codigoProduto = 0;
};
// The internal labels read for a box as rows a label job reads (qEtq): CODBAR_ETIQUETA, ID and
// CODIGO_PRODUTO, in reading order.
void openEtiquetasInternas(Query& q, const QList<EtiquetaInternaLida>& etiquetas);

} // namespace station::queries
