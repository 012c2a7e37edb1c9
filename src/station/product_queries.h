#pragma once

// The statements of the station's product entry, named for what they ask. Values are always bound.
// The open* functions write the statement into the given query (forgetting what it held), bind and open
// it, so that the screen keeps the query as its data set; the others answer with a value. All run on
// "Data_Base". No widget here.

#include "platform/db/query.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace station::product_queries {

using platform::db::Query;

// The product's details with its order item (Q_DetalhesProduto): the product of code codigoProduto whose
// order item's origin, or else its product line's origin, is `origem`, with the item idItemTabelaPcp of
// order ordemProducao when there is one (outer join). DATA_ETIQUETA is the item's own label date (null
// when the order gives none).
void openDetalhesProduto(Query& q, const QVariant& ordemProducao, const QVariant& idItemTabelaPcp,
                         const QString& codigoProduto, const QString& origem);

// The product code of a GTIN-13 registered for the company with PADRAO "13"; nullopt when there is none.
std::optional<QString> productOfGtin13(qlonglong codigoEmpresa, const QString& codigoEan);

// Whether the product has a GTIN row, and its UTILIZA_PRE_PESAGEM (nullopt: no GTIN row).
std::optional<int> preWeighingOfGtinProduct(const QString& codigoProduto);

// Whether the latest block history entry of the product's material blocks it.
bool productBlocked(const QString& codigoProduto);

// Piece control and production date = slaughter date of the slaughter destination: the sales order's
// destination, or the domestic one when the order has no sales order. nullopt when there is no row.
struct DestinoAbate {
    bool utilizaControlePeca = false;
    bool dataProducaoDataAbate = false;
};
std::optional<DestinoAbate> slaughterDestination(const QVariant& idOrdemVenda);

// PERMITE_ALTERAR_DATA_IMPRESSA = 1 for the employee of this user name (any case).
bool permiteAlterarDataImpressa(const QString& username);

// The product search's statement for the lookup dialog (which takes a text): the products of the
// running items of the company's default order and of the line's orders, with a GTIN of the company,
// restricted to the process when filtraProcesso, not blocked, by item priority. Columns "Código",
// "Descrição", "Código de Barra", "Prioridade Produção". Only the given numbers go into the text.
QString productSearchText(qlonglong codigoEmpresa, qlonglong idLinhaProducao, bool filtraProcesso,
                          qlonglong idProcesso);

// The shelves of the product (Q_VerificaPrateleira).
void openVerificaPrateleira(Query& q, const QVariant& sequencialProduto);
// The free positions of the product's shelves (Q_PrateleiraProduto), by aisle, shelf, level and position.
void openPrateleiraProduto(Query& q, const QVariant& sequencialProduto);

} // namespace station::product_queries
