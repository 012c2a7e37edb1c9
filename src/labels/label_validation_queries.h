#pragma once

// The statements of a label's validation, one function per statement, named by what it asks or does.
// Each runs on the session it is given and throws platform::db::DbError when the server refuses it; the
// validation decides what a failure means for its check.

#include "core/session.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform::db {
class Query;
}

namespace labels {

// The balance of a traced reception item: what the boxes that entered by reception weigh, what the boxes
// produced from it weigh, and what is still to produce (kg).
struct TRastreioOrigem {
    double idOrdemRecebimento = 0;
    QDateTime dataRecebimento;
    double idRastreioOrigem = 0;
    double pesoRecepcionado = 0;
    double pesoProduzido = 0;
    double saldoProduzir = 0;
    QString unidadeMedida;
};

} // namespace labels

namespace labels::validation_queries {

// The pieces the order item may still take of the product `codigoProduto`: the heads of raw material
// that entered the item's order, times the item's traceability factor, less the pieces its boxes of
// the product, of the other products of its group (by their own items' factors) and of its composition
// already took; two decimals. Null (an item without a factor, or no such item) reads as none.
std::optional<double> remainingPieces(const core::Session& session, const QString& codigoProduto,
                                      const QVariant& idItemTabelaPcp);
// The same statement in a query of the caller's (the station's traceability panel keeps it open): sets
// the text; the caller binds CODIGO_PRODUTO and ID_ITEM_TABELA_PCP. Column QUANTIDADE_PC_RESTANTE.
void prepareRemainingPieces(platform::db::Query& q);

// The order item's state and its manually posted production; none when the item is not of the product.
struct OrderItemState {
    QString situacao;
    double quantidadeProduzida = 0;
};
std::optional<OrderItemState> orderItemState(const core::Session& session, const QVariant& idItemTabelaPcp,
                                             const QString& codigoProduto);

// What the order item's boxes of the product add up to, against its programmed quantity raised by its
// tolerance; none while the item has no box. `quantidadeProgramada` is Null when the item has none.
struct ProgrammedQuantity {
    qlonglong quantidade = 0;
    double peso = 0;
    QString situacao;
    QVariant quantidadeProgramada;
};
std::optional<ProgrammedQuantity> programmedQuantity(const core::Session& session,
                                                     const QVariant& idTabelaPcp, double sequencialProduto,
                                                     const QVariant& idItemTabelaPcp);

// Marks the order item concluded.
void closeOrderItem(const core::Session& session, const QVariant& idItemTabelaPcp, double sequencialProduto);

// How many days ahead of today a production date may lie, by the materials parameters of the company
// that owns the product's stock room; none when there are no such parameters.
std::optional<int> futureStockDays(const core::Session& session, double sequencialProduto);

// The production state of the order as the server words it ("Iniciada" when started); empty for an
// unknown order.
QString orderState(const core::Session& session, const QVariant& idTabelaPcp);

// Whether the product reaches, through its group and family, a raw material of the family that some
// product is made of: its yield parameter.
bool hasYieldParameter(const core::Session& session, double sequencialProduto);

// The balance of the traced reception item; none when it has no boxes or is left out of balances.
std::optional<TRastreioOrigem> tracedBalance(const core::Session& session, const QVariant& idRastreioOrigem);

// The largest return balance among the production orders of the order: the weight that entered each of
// them in piece types that the product takes back (by the session company's parameters), less what was
// already returned from it; none when the order has no production orders.
std::optional<double> largestReturnBalance(const core::Session& session, const QVariant& idTabelaPcp,
                                           double sequencialProduto);

} // namespace labels::validation_queries
