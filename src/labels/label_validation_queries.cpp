/*
 * Builds the SQL behind a label's checks and turns each answer into a plain value or small struct.
 * Each function opens its own query on the session it is given, adds the text line by line, binds
 * the parameters by name and then opens or executes it, so no state survives between calls. An
 * empty result becomes an empty optional, an empty string or false, leaving the caller to decide
 * what a missing row means. The remaining-pieces text stands apart from its execution so that a
 * caller can keep such a query open itself. Closing an order item is the one statement here that
 * writes.
 */
#include "label_validation_queries.h"

#include "platform/db/query.h"

namespace labels::validation_queries {

using platform::db::Query;

// The text first narrows everything to one row, `item`, then derives three sets from it
// (weighings, carcasses, boxes) and finally counts heads in, multiplies by the factor and
// subtracts the pieces taken. Parameters must be bound after this call and before the query is
// opened.
void prepareRemainingPieces(Query& q) {
    // The query may be one the caller has already used: it is closed and its old text dropped,
    // since add() only appends and the new statement would otherwise follow the previous one.
    q.close();
    q.sql().clear();
    q.add("WITH /*PRG# 8214*/ item AS (");
    q.add("  SELECT i.id_item_tabela_pcp, i.id_tabela_pcp, i.id_ordem_venda,");
    q.add("         i.fator_rastreabilidade_desossa fator, t.data_programacao, lt.tipo_processo,");
    q.add("         lt.codigo_empresa, p.sequencial_produto, p.id_grupo_produto");
    q.add("    FROM orvex_pcp.item_tabela_pcp i");
    q.add("    JOIN orvex_pcp.tabela_pcp t ON t.id_tabela_pcp = i.id_tabela_pcp");
    // An outer join, so an order without a production line still gives a row; its tipo_processo is
    // then Null and the carcass set stays empty.
    q.add("    LEFT JOIN orvex_pcp.linha_producao lt ON lt.id_linha_producao = t.id_linha_producao");
    // The product comes from the parameter alone and is not compared with the item's own product.
    // It decides which group and which boxes count below; an unknown code leaves `item` empty and
    // the whole statement without a row.
    q.add("    JOIN orvex_ven.produto p ON p.codigo_produto = :CODIGO_PRODUTO");
    q.add("   WHERE i.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP");
    q.add("),");
    // The deboning weighings of the order's production orders made on deboning lines.
    q.add("pesagens AS (");
    q.add("  SELECT pd.id_pesagem_desossa, pd.sequencial_produto");
    q.add("    FROM item x");
    q.add("    JOIN orvex_pcp.ordem_producao op ON op.id_tabela_pcp = x.id_tabela_pcp");
    q.add("    JOIN orvex_pcp.linha_producao lo ON lo.id_linha_producao = op.id_linha_producao");
    q.add("    JOIN orvex_pec.pesagem_desossa pd ON pd.id_ordem_producao = op.id_ordem_producao");
    // The process type tested here is that of each production order's own line, while the
    // carcasses below look at the line of the order itself. The two may differ, so both sets can
    // contribute to the same item.
    q.add("   WHERE lo.tipo_processo = 'D'");
    q.add("),");
    // The carcasses slaughtered for the item on the order's day and company, on offal lines.
    q.add("carcacas AS (");
    q.add("  SELECT cp.id_carcaca_pesagem");
    q.add("    FROM item x");
    q.add("    JOIN orvex_pec.carcaca_pesagem cp ON cp.id_item_tabela_pcp = x.id_item_tabela_pcp");
    q.add("    JOIN orvex_pec.lote_abate la ON la.id_lote_abate = cp.id_lote_abate");
    q.add("    JOIN orvex_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = la.id_ordem_compra_gado");
    q.add("    JOIN orvex_pec.registro_abate ra ON ra.id_registro_abate = cp.id_registro_abate");
    q.add("   WHERE x.tipo_processo = 'M'");
    q.add("     AND oc.data_abate = x.data_programacao");
    q.add("     AND oc.codigo_empresa = x.codigo_empresa");
    q.add("),");
    // The order's boxes, with their product's group and their own item's factor.
    q.add("caixas AS (");
    q.add("  SELECT l.sequencial_produto, l.quantidade, pl.id_grupo_produto,");
    q.add("         li.fator_rastreabilidade_desossa fator_item");
    q.add("    FROM item x");
    q.add("    JOIN orvex_pcp.lote_entrada l ON l.id_tabela_pcp = x.id_tabela_pcp");
    q.add("    JOIN orvex_ven.produto pl ON pl.sequencial_produto = l.sequencial_produto");
    // Boxes without an order item must stay in the set, because they have taken pieces too; their
    // fator_item is Null and is read as 1 further down.
    q.add("    LEFT JOIN orvex_pcp.item_tabela_pcp li ON li.id_item_tabela_pcp = l.id_item_tabela_pcp");
    q.add(")");
    // Worked example: factor 2 and 13 heads give 26 pieces. With 8 pieces in boxes of the product,
    // 6 pieces of another product of the group whose item factor is 3 (6 / 3 = 2 heads, times 2 =
    // 4 pieces), 5 from the composition groups and 1 from the composition products, 26 - (8 + 4 +
    // 5 + 1) leaves 8. The result goes negative when more was taken than entered, and a Null
    // factor makes all of it Null.
    q.add("SELECT round(x.fator * (");
    // Weighings of products listed as raw material of the group, counted once per matching row of
    // grupo_materia_prima. The next count takes the weighings with no such row, so between them no
    // weighing of the order is left out.
    q.add("         (SELECT count(*) FROM pesagens w");
    q.add(
        "            JOIN orvex_pcp.grupo_materia_prima gm ON gm.sequencial_produto = w.sequencial_produto");
    q.add("           WHERE gm.id_grupo_produto = x.id_grupo_produto)");
    q.add("       + (SELECT count(*) FROM pesagens w");
    q.add("           WHERE NOT EXISTS (SELECT 1 FROM orvex_pcp.grupo_materia_prima gm");
    q.add("                              WHERE gm.sequencial_produto = w.sequencial_produto");
    q.add("                                AND gm.id_grupo_produto = x.id_grupo_produto))");
    // Carcasses of an item with a sales order: the order's slaughter destination decides by its
    // traceability model and classification whether they count. Without a sales order the join
    // finds nothing and this term is 0.
    q.add("       + (SELECT count(*) FROM carcacas c");
    q.add("            JOIN orvex_ven.ordem_venda ov ON ov.id_ordem_venda = x.id_ordem_venda");
    q.add("            JOIN orvex_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate");
    q.add("           WHERE (da.modelo_rastreabilidade = 'N' AND da.classificacao IN ('EX', 'NR'))");
    q.add("              OR (da.modelo_rastreabilidade IN ('S', 'B') AND da.classificacao = 'EX'))");
    // The counterpart for items without a sales order, so at most one of the two carcass terms is
    // above zero. The cross join counts each carcass once per matching destination: 40 carcasses
    // give 40 with one such row and 0 with none.
    q.add("       + (SELECT count(*) FROM carcacas c CROSS JOIN orvex_pec.destino_abate da");
    q.add("           WHERE x.id_ordem_venda IS NULL");
    q.add("             AND da.mercado_interno = 1");
    q.add("             AND da.tipo_destino = 'D'))");
    q.add("       - ((SELECT nvl(sum(c.quantidade), 0) FROM caixas c");
    q.add("            WHERE c.sequencial_produto = x.sequencial_produto)");
    // Pieces of the group's other products are turned back into heads by their own item's factor
    // and then into pieces by this item's factor. A factor of 0 takes the quantity undivided,
    // which avoids a division by zero.
    q.add("         + round(x.fator * (SELECT nvl(sum(CASE WHEN c.fator_item = 0 THEN c.quantidade");
    q.add("                                               ELSE c.quantidade / nvl(c.fator_item, 1) END), 0)");
    q.add("                              FROM caixas c");
    q.add("                             WHERE c.id_grupo_produto = x.id_grupo_produto");
    // The product's own boxes were already subtracted in full above; without this condition they
    // would be taken off twice.
    q.add("                               AND c.sequencial_produto <> x.sequencial_produto), 2)");
    // Of the composition groups only the product with the largest total is subtracted, not the
    // sum: totals of 4 and 7 take off 7. The outer nvl is needed because max over no rows is Null
    // and would turn the whole balance into Null.
    q.add("         + nvl((SELECT max(s.quantidade)");
    q.add("                  FROM (SELECT sum(c.quantidade) quantidade FROM caixas c");
    q.add("                         WHERE c.id_grupo_produto IN");
    q.add("                               (SELECT fc.id_grupo_composicao");
    q.add("                                  FROM orvex_pcp.familia_composicao_produto fc");
    q.add("                                 WHERE fc.id_grupo_produto = x.id_grupo_produto)");
    q.add("                         GROUP BY c.sequencial_produto) s), 0)");
    // Products named one by one in the composition are added up in full, unlike the groups above,
    // where only the largest total counts.
    q.add("         + (SELECT nvl(sum(c.quantidade), 0) FROM caixas c");
    q.add("             WHERE c.sequencial_produto IN");
    q.add("                   (SELECT fc.sequencial_produto");
    q.add("                      FROM orvex_pcp.familia_composicao_produto fc");
    q.add("                     WHERE fc.id_grupo_produto = x.id_grupo_produto))), 2)");
    q.add("       QUANTIDADE_PC_RESTANTE");
    q.add("  FROM item x");
}

std::optional<double> remainingPieces(const core::Session& session, const QString& codigoProduto,
                                      const QVariant& idItemTabelaPcp) {
    Query q(session);
    prepareRemainingPieces(q);
    q.setParam("CODIGO_PRODUTO", codigoProduto);
    q.setParam("ID_ITEM_TABELA_PCP", idItemTabelaPcp);
    q.open();
    // The two cases differ in the server's answer but not for the caller: no row means the item or
    // the product code was not found, a Null column means the item has no factor. Neither may be
    // read as a balance of 0.
    if (q.isEmpty() || q.field("QUANTIDADE_PC_RESTANTE").isNull())
        return std::nullopt;
    return q.field("QUANTIDADE_PC_RESTANTE").asFloat();
}

std::optional<OrderItemState> orderItemState(const core::Session& session, const QVariant& idItemTabelaPcp,
                                             const QString& codigoProduto) {
    Query q(session);
    q.add("SELECT /*PRG #8214*/ i.situacao, i.quantidade_produzida");
    q.add("  FROM orvex_pcp.item_tabela_pcp i, orvex_ven.produto p");
    // This join ties the item to the product code: an item that exists but belongs to another
    // product gives no row.
    q.add(" WHERE i.sequencial_produto = p.sequencial_produto");
    q.add("   AND i.id_item_tabela_pcp = :id_item_tabela_pcp");
    q.add("   AND p.codigo_produto = :codigo_produto");
    q.setParam("id_item_tabela_pcp", idItemTabelaPcp);
    q.setParam("codigo_produto", codigoProduto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return OrderItemState{q.field("situacao").asString(), q.field("quantidade_produzida").asFloat()};
}

std::optional<ProgrammedQuantity> programmedQuantity(const core::Session& session,
                                                     const QVariant& idTabelaPcp, double sequencialProduto,
                                                     const QVariant& idItemTabelaPcp) {
    Query q(session);
    q.add("SELECT /*PRG #8214*/ COUNT(1) quantidade, SUM(l.peso) peso, i.situacao,");
    // The tolerance is a percentage on top of the programmed quantity: 200 with a tolerance of 5
    // gives 210. A Null tolerance counts as 0, while a Null quantity stays Null.
    q.add("       i.quantidade_produzir + (i.quantidade_produzir * nvl(i.tolerancia, 0) / 100)");
    q.add("         quantidade_produzir");
    q.add("  FROM orvex_pcp.lote_entrada l, orvex_pcp.item_tabela_pcp i");
    q.add(" WHERE l.id_item_tabela_pcp = i.id_item_tabela_pcp");
    q.add("   AND l.id_tabela_pcp = :id_tabela_pcp");
    q.add("   AND l.sequencial_produto = :sequencial_produto");
    q.add("   AND i.id_item_tabela_pcp = :id_item_tabela_pcp");
    // Grouping also decides the empty case: without it the count would come back as a row with 0,
    // with it an item without boxes gives no row at all.
    q.add(" GROUP BY i.situacao, i.quantidade_produzir, i.tolerancia");
    q.setParam("id_tabela_pcp", idTabelaPcp);
    q.setParam("sequencial_produto", sequencialProduto);
    q.setParam("id_item_tabela_pcp", idItemTabelaPcp);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // The programmed quantity is passed on as a QVariant, so that Null stays distinct from a
    // programmed quantity of 0.
    return ProgrammedQuantity{q.field("quantidade").asInteger(), q.field("peso").asFloat(),
                              q.field("situacao").asString(), q.value("quantidade_produzir")};
}

// Both keys must match; otherwise no row changes, and as the affected count is not read the caller
// is not told. Repeating the call on a closed item sets the same state again.
void closeOrderItem(const core::Session& session, const QVariant& idItemTabelaPcp, double sequencialProduto) {
    Query q(session);
    q.add("UPDATE /*PRG #8214*/ orvex_pcp.item_tabela_pcp");
    q.add("   set situacao = 'C'");
    q.add(" where id_item_tabela_pcp = :id_item_tabela_pcp");
    q.add("   and sequencial_produto = :sequencial_produto");
    q.setParam("id_item_tabela_pcp", idItemTabelaPcp);
    q.setParam("sequencial_produto", sequencialProduto);
    q.exec();
}

std::optional<int> futureStockDays(const core::Session& session, double sequencialProduto) {
    Query q(session);
    // A parameter row whose days are Null gives 0, which is a real limit; only a missing row gives
    // an empty optional.
    q.add("SELECT /*PRG #8214*/ NVL(pm.dias_futuros_estoque,0) dias_futuros_estoque");
    q.add("  FROM orvex_ven.produto p, orvex_mat.almoxarifado a,");
    q.add("       orvex_mat.parametro_materiais pm");
    q.add(" WHERE p.codigo_almoxarifado = a.codigo_almoxarifado");
    q.add("   AND a.codigo_empresa = pm.codigo_empresa");
    q.add("   AND p.sequencial_produto = :sequencial_produto");
    q.setParam("sequencial_produto", sequencialProduto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return static_cast<int>(q.field("dias_futuros_estoque").asInteger());
}

QString orderState(const core::Session& session, const QVariant& idTabelaPcp) {
    Query q(session);
    q.add("SELECT /*PRG #8214*/");
    // The server function words the state and only its first 30 characters are kept, so a
    // comparison must use the text as cut.
    q.add("       substr(orvex_pcp_pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(:id_tabela_pcp),1,30)");
    q.add("         situacao");
    q.add("  FROM dual");
    q.setParam("id_tabela_pcp", idTabelaPcp);
    q.open();
    return q.isEmpty() ? QString() : q.field("situacao").asString();
}

bool hasYieldParameter(const core::Session& session, double sequencialProduto) {
    Query q(session);
    q.add("SELECT /*PRG #8214*/ 1 rendimento");
    q.add("  FROM orvex_ven.produto p, orvex_ven.grupo_produto g,");
    q.add("       orvex_pcp.familia_materia_prima fm, orvex_mat.material m,");
    q.add("       orvex_ven.produto pm");
    q.add(" WHERE p.id_grupo_produto = g.id_grupo_produto");
    q.add("   AND g.id_familia_produto = fm.id_familia_produto");
    q.add("   AND fm.codigo_material = m.codigo_material");
    q.add("   AND pm.codigo_material = m.codigo_material");
    q.add("   AND p.sequencial_produto = :sequencial_produto");
    // Only existence matters, and the joins may match many materials and products, so one row is
    // enough.
    q.add(" LIMIT 1");
    q.setParam("sequencial_produto", sequencialProduto);
    q.open();
    return !q.isEmpty();
}

std::optional<TRastreioOrigem> tracedBalance(const core::Session& session, const QVariant& idRastreioOrigem) {
    Query q(session);
    q.add("SELECT /*PRG #8214*/ x.id_ordemRecebimento, x.id_recepcao_item_rastreado, x.data_recepcao,");
    // The balance is computed in an outer select because the two sums can only be used by name
    // once the inner one has produced them.
    q.add("       x.Recepcionado, x.Produzido, x.Recepcionado - x.Produzido Saldo, x.codigo_unidade_medida");
    q.add("  FROM (SELECT i.id_ordemrecebimento id_ordemRecebimento, i.id_recepcao_item_rastreado,");
    q.add("               i.data_recepcao, i.codigo_unidade_medida,");
    // Each box falls on one side at most. One with a reception item counts as received even if it
    // also has an order; one with an order but neither a reception nor a return item counts as
    // produced. Received boxes of 100 and 50 and a produced box of 60 give 150, 60 and a balance
    // of 90.
    q.add("               nvl(sum(CASE WHEN l.id_item_recepcao_produto IS NOT NULL THEN l.peso END), 0)");
    q.add("                 Recepcionado,");
    q.add("               nvl(sum(CASE WHEN l.id_tabela_pcp IS NOT NULL");
    q.add("                             AND l.id_item_recepcao_produto IS NULL");
    q.add("                             AND l.id_item_lote_devolucao IS NULL THEN l.peso END), 0) Produzido");
    q.add("          FROM orvex_pcp.lote_entrada l, orvex_mat.recepcao_item_rastreado i");
    q.add("         WHERE l.id_rastreio_origem = i.id_recepcao_item_rastreado");
    q.add("           AND i.id_recepcao_item_rastreado = :id_rastreio_origem");
    // A Null flag counts as not ignored. A flagged reception gives no row, the same as one without
    // boxes.
    q.add("           AND nvl(i.ignorar_recepcao,0) = 0");
    q.add("         GROUP BY i.id_ordemrecebimento, i.id_recepcao_item_rastreado, i.data_recepcao,");
    q.add("                  i.codigo_unidade_medida) x");
    q.setParam("id_rastreio_origem", idRastreioOrigem);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    TRastreioOrigem r;
    r.idOrdemRecebimento = q.field("id_ordemRecebimento").asFloat();
    r.idRastreioOrigem = q.field("id_recepcao_item_rastreado").asFloat();
    r.dataRecebimento = q.field("data_recepcao").asDateTime();
    r.pesoRecepcionado = q.field("Recepcionado").asFloat();
    r.pesoProduzido = q.field("Produzido").asFloat();
    r.saldoProduzir = q.field("Saldo").asFloat();
    r.unidadeMedida = q.field("codigo_unidade_medida").asString();
    return r;
}

std::optional<double> largestReturnBalance(const core::Session& session, const QVariant& idTabelaPcp,
                                           double sequencialProduto) {
    Query q(session);
    q.add("SELECT /*PRG #8214*/ op.id_ordem_producao,");
    // Either side may be missing for a production order and then counts as 0. This also keeps Null
    // out of the sort below, where PostgreSQL would place it first in descending order.
    q.add("       nvl(e.peso_entrada, 0) - nvl(r.peso_retorno, 0) SALDO_RETORNO");
    q.add("  FROM orvex_pcp.ordem_producao op");
    // Entries and returns are each summed per production order before they are joined. Joined
    // directly, 3 weighings and 2 returns would make 6 rows and inflate both sums.
    q.add("  LEFT JOIN (SELECT pd.id_ordem_producao, sum(pd.peso) peso_entrada");
    q.add("               FROM orvex_pec.pesagem_desossa pd, orvex_ven.produto pp");
    q.add("              WHERE pp.sequencial_produto = pd.sequencial_produto");
    q.add("                AND pp.id_tipo_peca IN");
    q.add("                    (SELECT ppr.id_tipo_peca");
    q.add("                       FROM orvex_pcp.parametros_produto_retorno ppr, orvex_pcp.parametros pa");
    q.add("                      WHERE ppr.id_parametros = pa.id_parametros");
    q.add("                        AND pa.codigo_empresa = orvex_pkg_orvex.get_empresa()");
    q.add("                        AND ppr.sequencial_produto = :SEQUENCIAL_PRODUTO)");
    q.add("              GROUP BY pd.id_ordem_producao) e ON e.id_ordem_producao = op.id_ordem_producao");
    q.add("  LEFT JOIN (SELECT d.id_ordem_producao, sum(d.peso) peso_retorno");
    // Returns are summed per production order without regard to product, whereas the entries above
    // are limited to the piece types set for this product.
    q.add("               FROM orvex_pec.entrada_desossa_retorno d");
    q.add("              GROUP BY d.id_ordem_producao) r ON r.id_ordem_producao = op.id_ordem_producao");
    q.add(" WHERE op.id_tabela_pcp = :ID_TABELA_PCP");
    // Balances of separate production orders are not added together: 30 and 50 give 50. If every
    // order has returned more than entered, the largest is still negative and is handed back as it
    // is.
    q.add(" ORDER BY SALDO_RETORNO DESC");
    q.add(" LIMIT 1");
    q.setParam("SEQUENCIAL_PRODUTO", sequencialProduto);
    q.setParam("ID_TABELA_PCP", idTabelaPcp);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field("SALDO_RETORNO").asFloat();
}

} // namespace labels::validation_queries
