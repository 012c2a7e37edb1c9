#pragma once

// The statements of the station's production orders, named for what they ask: which orders of the line
// may receive a product and in what order, the order list of the order combo, the item's progress and
// its closing, and the balance of an order's product. Like station_queries.h, each open* function writes
// the statement into the given query, binds the values and opens it; the screen reads the fields by
// column name. No widget here.

#include "platform/db/query.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace station::queries {

using platform::db::Query;

// The list of ORVEX.CLAUSULA_IN that holds the orders the order combo offers.
constexpr int kListaOrdens = 9;

// The day production is filed under: the server's day, or the day before while the company's production
// day has not started yet (the server's time, "HH24:MI", sorts before the day's start). No start
// configured (empty text) means the day starts at midnight.
QDate productionDateBase(const QString& horaInicioDia, const QString& horaTransacao,
                         const QDate& hojeServidor);

// The orders of list kListaOrdens scheduled up to today and visible in the current shift, by priority,
// each with the items of the product that are not concluded (only the first of them when the line does
// not let the operator choose an order; an order without such an item is listed with empty item
// columns).
void openOrdemProducao(Query& q, const QString& codigoProduto);

// The open items of the product (any product for "0") on the line's orders, as text ids
// (ID_TABELA_PCP): first the orders scheduled on `data` (ORDEM 1), then the company's default orders
// (ORDEM 2), each by order priority and item priority. idProcesso 0 takes every process. Under
// production control only orders running now count.
void openOrdemProducaoDefault(Query& q, qlonglong codigoEmpresa, const QString& codigoProduto,
                              const QDate& data, qlonglong idLinha, qlonglong idProcesso);

// The active orders of the line with an open item of the product, by order priority, item priority and
// label date; the same process, shift and production-control rules as above.
void openPrioridadeOP(Query& q, qlonglong idLinha, const QString& codigoProduto, qlonglong idProcesso);

// The product whose GTIN this is, in any company; nullopt when it is no GTIN of a product.
std::optional<QString> productOfBarcode(const QString& codigoBarra);

// The order's state and the item's slaughter date (the server's time when none) for the product, of the
// first item by item priority.
struct SituacaoOrdemProduto {
    QString situacao;
    QString operacao;
    QDateTime dataAbate;
    int imprimirDataAbateReprocesso = 0;
};
std::optional<SituacaoOrdemProduto> orderProductStatus(qlonglong idTabelaPcp, const QString& codigoProduto);

// What the item is to produce and what its boxes that count as production add up to: their weight for
// an item measured by weight, their number for one measured in units. nullopt for an unknown item or
// another product.
struct QuantidadeItem {
    double produzir = 0;
    double produzida = 0;
};
std::optional<QuantidadeItem> itemQuantity(qlonglong idItemTabelaPcp, const QString& codigoProduto);

// Marks the item concluded ('C').
void concluiItem(qlonglong idItemTabelaPcp, qlonglong sequencialProduto);

// The server closes the order when every item of it is concluded; committed at once.
void closeProductionOrder(qlonglong idTabelaPcp);

// The company's homogeneous pallet layout (LAYOUT_PALLET_HOMOGENEO) and whether it is active
// (ATIVO_HOMOGENEO).
void openLayoutPallet(Query& q, qlonglong codigoEmpresa);

// The balance of the product on the order: QUANTIDADE_PRODUZIR, QUANTIDADE_PRODUZIDA (boxes for items in
// units, weight for items by weight), FALTA_PRODUZIR, with ID_TABELA_PCP, CONTRATO and CLIENTE.
void openSaldoOrdemProduto(Query& q, qlonglong idTabelaPcp, qlonglong sequencialProduto);

} // namespace station::queries
