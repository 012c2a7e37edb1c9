#pragma once

// The statements of the station's tares, named for what they ask. As in station_queries.h, an open*
// function writes its statement into the screen's query, binds and opens it; the others return the
// answer. All read, none writes.

#include "platform/db/query.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace station::queries {

using platform::db::Query;

// The packaging of a product for an order item (one row, none for an unknown product):
// utiliza_embalagem_plastica, peso_embalagem_plastica, peso_embalagem, quantidade_embalagem,
// embalagem_individual, embalagem_coletiva, tara_embalagem_prg, tara_embalagem and tara_total. `pecas`
// null counts the product's pieces per package.
void openTara(Query& q, const QVariant& pecas, const QVariant& idItemTabelaPcp, const QString& codigoProduto);

// The industrial containers (codigo, descricao, peso, id_recipiente_industrial) by code.
void openRecipienteIndustrial(Query& q);

// Whether the product is weighed in an industrial container, and the tare of one rod.
struct UsoRecipiente {
    int utilizaRecipienteIndustrial = 0;
    double taraVara = 0;
};
std::optional<UsoRecipiente> industrialContainerUse(const QString& codigoProduto);

// The container and rods of the newest box of the product made today on an order of the line; nullopt
// when there is no such box. The container is null when the box recorded none.
struct RecipienteAnterior {
    QVariant idRecipienteIndustrial;
    qlonglong qtdeVara = 0;
};
std::optional<RecipienteAnterior> lastContainerOfDay(qlonglong idLinhaProducao, const QString& codigoProduto);

// The product's registered net weight; nullopt when there is no such product. Throws on a database error.
std::optional<double> productNetWeight(const QString& codigoProduto);

} // namespace station::queries
