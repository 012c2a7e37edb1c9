#pragma once

// The statements the station screen opens when it starts and when it refreshes its progress displays,
// named for what they ask. Each open* function writes the statement into the given query (forgetting
// what the query held), binds the values and opens it, so that the screen keeps the query as its data
// set and reads the fields by column name. Queries reach the database through their own database name
// ("Data_Base" unless the screen chose another); the functions that return a value use "Data_Base".
//
// No widget here: the screen decides what the answers mean to the operator.

#include "platform/db/query.h"

#include <QString>
#include <optional>

namespace station::queries {

using platform::db::Query;

// The company's production parameters (one row, none when the company has no parameters): movement
// types PRODUCAO, REPROCESSAMENTO, RECLASSIFICACAO (texts, empty when not set), the day's start and the
// server's time as "HH24:MI" texts, automatic weighing and the other switches, and habilitado_ue of the
// slaughter module's parameters (0 when the company has none).
void openParametros(Query& q, qlonglong codigoEmpresa);

// The scales of the workstation in the company, the default scale first. INDICE is the position of the
// scale's connection in the port list: the workstation's distinct connection keys (the item's port, or
// "ip:port" for a scale on the network) numbered from 0.
void openBalancas(Query& q, qlonglong codigoEmpresa, const QString& estacao);

// The port list: one row per distinct port of the workstation's scales, numbered from 0 (INDICE), with the
// lowest scale item of each port.
void openListaBalanca(Query& q, qlonglong codigoEmpresa, const QString& estacao);

// UTILIZA_PESO_PADRAO of the employee whose user name this is (any case); nullopt when there is no such
// employee, 0 when the value is not set.
std::optional<int> standardWeightUse(const QString& username);

// Whether the employee is allowed the standard weight (UTILIZA_PESO_PADRAO = 1).
bool userUsesStandardWeight(const QString& username);

// The company's box numbering (formato_numero_caixa, imprime_empresa) with its SIF number (sif).
void openParametroNumeroEtiqueta(Query& q, qlonglong codigoEmpresa);

// Whether the sales order's slaughter destination prints the slaughter lot on the label front; without
// a sales order (or a destination), the domestic market's destination decides.
bool loteAbateNaTesteira(const QVariant& idOrdemVenda);

// Whether products are assigned to this workstation as a production output workstation.
bool workstationHasProducts(const QString& nomeComputador);

// The boxes this workstation produced for the order, newest first (id_lote_entrada, codigo_produto, hora,
// numero_caixa, peso). With filtraProcesso 1 only the boxes of process idProcesso; with 0 all.
void openResumo(Query& q, qlonglong idTabelaPcp, const QString& nomeTerminal, int filtraProcesso,
                qlonglong idProcesso);

// Orderings of the products-of-the-process grid, in the order of the screen's ordering combo.
enum class TOrdemProdutosProcesso { DESCRICAO, CODIGO_PRODUTO, MAIS_PRODUZIDO };

// The products of the order's process with what was produced of each (peso_produzido, caixas,
// percentual_produzido, descricao_percentual), while the order is active and running. With
// filtroMinhaEstacao 1 only the products assigned to the workstation nomeComputador; with 0 all.
void openSaldoProducao(Query& q, const QString& nomeComputador, TOrdemProdutosProcesso ordem,
                       int filtroMinhaEstacao, qlonglong idProcesso, qlonglong idTabelaPcp);

// The state ("A", "P", "C") and the manually produced quantity of an order item; nullopt when there is no
// such item.
struct SituacaoItem {
    QString situacao;
    double quantidadeProduzida = 0;
};
std::optional<SituacaoItem> itemStatus(const QVariant& idItemTabelaPcp);

// The days around today a print date may lie (the company's production parameters; 0 when not set or
// when the company has none).
int diasLimiteProducao(qlonglong codigoEmpresa);

} // namespace station::queries
