/*
 * Builds and runs the SQL behind a station's production orders: finding orders that can take a
 * product, measuring an item's progress, concluding it and closing its order. Searches whose rows
 * the caller walks through use the caller's query, closed and cleared first so that it can be
 * reused; single answers use a local query and come back as values, nullopt when there is no row.
 * The order list reads ids that must already be in ORVEX.CLAUSULA_IN. An item is concluded before
 * its order is closed, and the closing call commits.
 */
#include "station_order_queries.h"

#include "platform/db/database.h"

namespace station::queries {

namespace {

// The process rule, the shift rule and the production-control rule the order searches share.
void addOrderRules(Query& q, const char* parametros) {
    // With 0 the column is compared with itself, so every item passes. With 3 only items of
    // process 3 pass, and an item without a process counts as 0 and is left out. The caller's
    // statement must already have its WHERE, name the item i and the order t, and bind
    // :id_processo.
    q.add("   AND nvl(i.id_processo,0) = CASE WHEN :id_processo = 0 THEN nvl(i.id_processo,0)");
    q.add("                                   ELSE :id_processo END");
    // Control switched off, or no value for it, passes without asking the package. The bracket
    // opened here is closed by the last line added; without it the OR would escape the conditions
    // before it and let in rows of other lines and products.
    q.add(QStringLiteral("   AND (nvl(%1.utiliza_controle_producao,0) = 0").arg(QLatin1String(parametros)));
    q.add(QStringLiteral("        OR (%1.utiliza_controle_producao = 1").arg(QLatin1String(parametros)));
    q.add("            AND ORVEX_PCP_PKG_HISTORICO_HORAS_TABELA_PCP.situacao_tabela_pcp(t.id_tabela_pcp) "
          "= 'Iniciada'");
    q.add("            AND ORVEX_PCP_PKG_HISTORICO_HORAS_TABELA_PCP.situacao_historico(t.id_tabela_pcp) "
          "IN ('S','A')))");
}

} // namespace

// With a day starting at "06:00", the time "05:30" gives the day before, while "06:00" itself
// already gives the server's day. The hours need two digits: a start written "6:00" would sort
// after "10:00" and file the whole morning under the day before.
QDate productionDateBase(const QString& horaInicioDia, const QString& horaTransacao,
                         const QDate& hojeServidor) {
    // Both are "HH24:MI", so comparing the texts compares the times.
    if (!horaInicioDia.isEmpty() && horaTransacao < horaInicioDia)
        return hojeServidor.addDays(-1);
    return hojeServidor;
}

// The orders come first and the product's items hang on them through the LEFT JOIN, so an order
// with two open items gives two rows and one with none gives a single row. The list in CLAUSULA_IN
// has to be filled before the call; with an empty list no order is returned.
void openOrdemProducao(Query& q, const QString& codigoProduto) {
    q.close();
    q.clear();
    q.add("SELECT t.id_tabela_pcp, t.id_tabela_pcp || ' - ' ||  nvl(t.descricao,'') descricao, t.operacao,");
    q.add("       it.id_item_tabela_pcp, it.situacao, it.codigo_produto, it.prioridade_producao,");
    q.add("       it.codigo_almoxarifado, it.imprime_etiqueta_pallet, it.id_layout_etiqueta_pallet,");
    q.add(
        "       it.quantidade_produzida_pallet, it.unidade_produzida_pallet, it.enderecar_automaticamente,");
    q.add("       it.id_endereco_almoxarifado, it.pallet_distinto, it.exige_etiqueta_interna");
    q.add("  FROM ORVEX_PCP.TABELA_PCP t");
    q.add("  LEFT JOIN (SELECT x.*");
    q.add("               FROM (SELECT it.id_item_tabela_pcp, it.situacao, pr.codigo_produto,");
    q.add("                            it.prioridade_producao, it.id_tabela_pcp, m.codigo_almoxarifado,");
    q.add("                            it.imprime_etiqueta_pallet, it.id_layout_etiqueta_pallet,");
    q.add("                            it.quantidade_produzida_pallet,");
    q.add("                            CASE it.unidade_produzida_pallet WHEN 'C' THEN 'Cx' ELSE 'Kg' END");
    q.add("                              unidade_produzida_pallet,");
    q.add("                            nvl(it.enderecar_automaticamente,0) enderecar_automaticamente,");
    q.add("                            it.id_endereco_almoxarifado, it.pallet_distinto,");
    q.add("                            da.exige_etiqueta_interna, lp.permite_selecionar_op,");
    // rownum = 1 of the items that remain, in the order they are listed
    q.add("                            row_number() OVER (ORDER BY t.prioridade, it.prioridade_producao,");
    q.add("                                                        it.id_item_tabela_pcp) posicao");
    q.add("                       FROM ORVEX_PCP.ITEM_TABELA_PCP it");
    q.add(
        "                       JOIN ORVEX_VEN.PRODUTO pr ON pr.sequencial_produto = it.sequencial_produto");
    q.add("                       JOIN ORVEX_MAT.MATERIAL m ON m.codigo_material = pr.codigo_material");
    q.add("                       JOIN ORVEX_PCP.TABELA_PCP t ON t.id_tabela_pcp = it.id_tabela_pcp");
    q.add("                       JOIN ORVEX_PCP.LINHA_PRODUCAO lp ON lp.id_linha_producao = "
          "t.id_linha_producao");
    q.add("                       LEFT JOIN ORVEX_VEN.ORDEM_VENDA ov");
    q.add("                         ON ov.id_ordem_venda = nvl(t.id_ordem_venda, it.id_ordem_venda)");
    q.add("                       LEFT JOIN ORVEX_PEC.DESTINO_ABATE da ON da.id_destino_abate = "
          "ov.id_destino_abate");
    q.add("                      WHERE pr.codigo_produto = :codigo_produto");
    q.add("                        AND it.situacao <> 'C'");
    // This 9 is kListaOrdens written out, here and again in the outer WHERE. The constant and both
    // texts must change together, or the search would read another list than the one the screen
    // fills.
    q.add("                        AND it.id_tabela_pcp IN (SELECT c.numero FROM ORVEX.CLAUSULA_IN c");
    q.add("                                                  WHERE c.chave = 9)) x");
    // The position runs over all listed orders together, not per order. If the line does not allow
    // choosing and the product has items on two of its orders, at positions 1 and 2, the second
    // order can still be listed, but its item columns are null.
    q.add("              WHERE x.permite_selecionar_op = 1 OR x.posicao = 1) it");
    q.add("    ON t.id_tabela_pcp = it.id_tabela_pcp");
    q.add(" WHERE t.id_tabela_pcp IN (SELECT c.numero FROM ORVEX.CLAUSULA_IN c WHERE c.chave = 9)");
    // A null data_programacao fails this comparison, so orders without a scheduled day stay out of
    // this list, although the two searches below can return them with generica = 1.
    q.add("   AND t.data_programacao <= trunc(LOCALTIMESTAMP)");
    // A null answer from the package counts as visible, through the nvl to 1.
    q.add(
        "   AND "
        "nvl(ORVEX_PCP_PKG_LINHA_PRODUCAO.visualizaOpTurno(t.id_tabela_pcp,t.id_linha_producao,'I'),1) = 1");
    q.add(" ORDER BY t.prioridade, it.prioridade_producao, it.id_item_tabela_pcp");
    q.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    q.open();
}

// Each half of the UNION tags its rows in the column ordem: 2 for the order named in the company's
// parameters, 1 for orders scheduled on the day. The first half finds the company by the bound
// code, the second through the line. Names used in both halves are bound once.
void openOrdemProducaoDefault(Query& q, qlonglong codigoEmpresa, const QString& codigoProduto,
                              const QDate& data, qlonglong idLinha, qlonglong idProcesso) {
    q.close();
    q.clear();
    q.add("SELECT /*PRG# 4902*/ * FROM (");
    q.add("SELECT to_char(t.id_tabela_pcp,'000000000') id_tabela_pcp, i.id_item_tabela_pcp,");
    q.add("       CASE WHEN t.data_programacao IS NULL THEN 1 ELSE 0 END generica, t.id_linha_producao,");
    q.add("       i.data_etiqueta, t.prioridade, i.prioridade_producao, 2 ordem");
    q.add("  FROM ORVEX_PCP.PARAMETROS p, ORVEX_PCP.TABELA_PCP t, ORVEX_PCP.ITEM_TABELA_PCP i,");
    q.add("       ORVEX_VEN.PRODUTO pr");
    q.add(" WHERE p.id_tabela_pcp = t.id_tabela_pcp");
    q.add("   AND i.id_tabela_pcp = t.id_tabela_pcp");
    q.add("   AND pr.sequencial_produto = i.sequencial_produto");
    q.add("   AND (pr.codigo_produto = :codigo_produto OR :codigo_produto = '0')");
    q.add("   AND i.situacao NOT IN ('C','P') AND i.situacao = 'A'");
    q.add("   AND t.situacao = 'A'");
    q.add("   AND t.id_linha_producao = :id_linha_producao");
    q.add("   AND p.codigo_empresa = :codigo_empresa");
    addOrderRules(q, "p");
    // Because the tag differs, UNION does not merge an order found by both halves: it comes back
    // twice, once with ordem 1 and once with ordem 2. Callers that collect the ids must accept
    // repeats.
    q.add("UNION");
    q.add("SELECT to_char(t.id_tabela_pcp,'000000000') id_tabela_pcp, i.id_item_tabela_pcp,");
    q.add("       CASE WHEN t.data_programacao IS NULL THEN 1 ELSE 0 END generica, t.id_linha_producao,");
    q.add("       i.data_etiqueta, t.prioridade, i.prioridade_producao, 1 ordem");
    q.add("  FROM ORVEX_PCP.LINHA_PRODUCAO lp, ORVEX_PCP.PARAMETROS p, ORVEX_PCP.TABELA_PCP t,");
    q.add("       ORVEX_PCP.ITEM_TABELA_PCP i, ORVEX_VEN.PRODUTO pr");
    q.add(" WHERE lp.id_linha_producao = t.id_linha_producao");
    q.add("   AND p.codigo_empresa = lp.codigo_empresa");
    q.add("   AND i.id_tabela_pcp = t.id_tabela_pcp");
    q.add("   AND pr.sequencial_produto = i.sequencial_produto");
    q.add("   AND (pr.codigo_produto = :codigo_produto OR :codigo_produto = '0')");
    q.add("   AND i.situacao NOT IN ('C','P') AND i.situacao = 'A'");
    q.add("   AND t.situacao = 'A'");
    q.add("   AND t.id_linha_producao = :id_linha_producao");
    // This is an equality on a timestamp, and a date cast to one stands at midnight. An order
    // whose data_programacao carries a time of day, or is null, does not match.
    q.add("   AND t.data_programacao = CAST(:data AS timestamp)");
    addOrderRules(q, "p");
    q.add(") x");
    // The tag outranks the priorities: a scheduled order of priority 5 comes before a default
    // order of priority 1. Callers take the first row as the order to use.
    q.add(" ORDER BY ordem, prioridade, prioridade_producao");
    q.setParam(QStringLiteral("codigo_empresa"), codigoEmpresa);
    q.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    q.setParam(QStringLiteral("data"), data);
    q.setParam(QStringLiteral("id_linha_producao"), idLinha);
    q.setParam(QStringLiteral("id_processo"), idProcesso);
    q.open();
}

// Unlike the default search, this one has no "0" for any product and no condition on the scheduled
// day: the product code must match exactly, and orders for other days or without a day are
// returned too.
void openPrioridadeOP(Query& q, qlonglong idLinha, const QString& codigoProduto, qlonglong idProcesso) {
    q.close();
    q.clear();
    q.add("SELECT /*PRG# 4902*/ to_char(i.id_tabela_pcp,'000000000') id_tabela_pcp, t.prioridade,");
    q.add("       nvl(trunc(i.data_etiqueta),trunc(LOCALTIMESTAMP)) data, i.id_item_tabela_pcp,");
    q.add("       CASE WHEN t.data_programacao IS NULL THEN 1 ELSE 0 END generica, i.data_etiqueta,");
    q.add("       t.descricao");
    q.add("  FROM ORVEX_PCP.TABELA_PCP t");
    q.add("  JOIN ORVEX_PCP.LINHA_PRODUCAO lp ON lp.id_linha_producao = t.id_linha_producao");
    q.add("  JOIN ORVEX_PCP.ITEM_TABELA_PCP i ON i.id_tabela_pcp = t.id_tabela_pcp");
    q.add("  JOIN ORVEX_VEN.PRODUTO pr ON pr.sequencial_produto = i.sequencial_produto");
    // The LEFT JOIN keeps lines whose company has no parameters row. Their control flag is then
    // null, which the shared rules read as 0, so their orders pass.
    q.add("  LEFT JOIN ORVEX_PCP.PARAMETROS p ON p.codigo_empresa = lp.codigo_empresa");
    q.add(" WHERE i.situacao = 'A'");
    q.add("   AND t.situacao = 'A'");
    q.add("   AND pr.codigo_produto = :codigo_produto");
    q.add("   AND t.id_linha_producao = :id_linha_producao");
    q.add(
        "   AND "
        "nvl(ORVEX_PCP_PKG_LINHA_PRODUCAO.visualizaOpTurno(t.id_tabela_pcp,t.id_linha_producao,'I'),1) = 1");
    addOrderRules(q, "p");
    // An item without a label date sorts as if dated today: after one labelled yesterday and
    // before one labelled tomorrow, when both priorities are equal.
    q.add(" ORDER BY t.prioridade, i.prioridade_producao, nvl(trunc(i.data_etiqueta),trunc(LOCALTIMESTAMP))");
    q.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    q.setParam(QStringLiteral("id_linha_producao"), idLinha);
    q.setParam(QStringLiteral("id_processo"), idProcesso);
    q.open();
}

// The code is compared as it is given, without trimming or padding, so the caller has to clean up
// typed text first. If several products carry the code, the row the query stands on after opening
// is the one returned.
std::optional<QString> productOfBarcode(const QString& codigoBarra) {
    Query q;
    q.add("SELECT /*PRG# 4902*/ P.CODIGO_PRODUTO");
    q.add("  FROM ORVEX_VEN.PRODUTO P, ORVEX_VEN.PRODUTO_EAN E");
    q.add(" WHERE P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO");
    q.add("   AND E.CODIGO_EAN = :CODIGO_BARRA");
    q.setParam(QStringLiteral("CODIGO_BARRA"), codigoBarra);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(QStringLiteral("CODIGO_PRODUTO")).asString();
}

// The joins need both the order and an item of the product on it, so an unknown order and an order
// without the product both give nullopt. Items are not filtered by their state: a concluded item
// can be the one that answers.
std::optional<SituacaoOrdemProduto> orderProductStatus(qlonglong idTabelaPcp, const QString& codigoProduto) {
    Query q;
    q.add("SELECT /*PRG# 4902*/ t.situacao, t.operacao, nvl(it.data_abate,LOCALTIMESTAMP) data_abate,");
    q.add("       it.imprimir_data_abate_reprocesso");
    q.add("  FROM ORVEX_PCP.TABELA_PCP t, ORVEX_PCP.ITEM_TABELA_PCP it, ORVEX_VEN.PRODUTO pr");
    q.add(" WHERE t.id_tabela_pcp = it.id_tabela_pcp");
    q.add("   AND it.sequencial_produto = pr.sequencial_produto");
    q.add("   AND t.id_tabela_pcp = :ordem_producao");
    q.add("   AND pr.codigo_produto = :codigo_produto");
    q.add(" ORDER BY it.prioridade_producao");
    q.setParam(QStringLiteral("ordem_producao"), idTabelaPcp);
    q.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return SituacaoOrdemProduto{q.field(QStringLiteral("SITUACAO")).asString(),
                                q.field(QStringLiteral("OPERACAO")).asString(),
                                q.field(QStringLiteral("DATA_ABATE")).asDateTime(),
                                int(q.field(QStringLiteral("IMPRIMIR_DATA_ABATE_REPROCESSO")).asInteger())};
}

// Tries the item as one measured by weight, then as one in units. The two filters on
// tipo_unidade_medida exclude each other, so at most one reading finds the item; for an unknown
// item both statements run before nullopt is returned.
std::optional<QuantidadeItem> itemQuantity(qlonglong idItemTabelaPcp, const QString& codigoProduto) {
    // Items by weight add up the weight of their boxes; items in units count them.
    const auto read = [&](bool porUnidade) -> std::optional<QuantidadeItem> {
        Query q;
        q.add(porUnidade ? "SELECT /*PRG# 4902*/ nvl(i.quantidade_produzir,0) quantidade_produzir,"
                         : "SELECT nvl(i.quantidade_produzir,0) quantidade_produzir,");
        // count(*) gives 0 when there are no boxes, but sum gives null, hence the nvl. Two boxes
        // of 60.5 and 59.5 read as 120 by weight and as 2 in units.
        q.add(porUnidade ? "       (SELECT count(*)" : "       (SELECT nvl(sum(le.peso),0)");
        q.add("          FROM ORVEX_PCP.LOTE_ENTRADA le");
        q.add("         WHERE le.id_item_tabela_pcp = i.id_item_tabela_pcp");
        q.add("           AND le.producao = 1) quantidade_produzida");
        q.add("  FROM ORVEX_PCP.ITEM_TABELA_PCP i, ORVEX_VEN.PRODUTO pr");
        q.add(" WHERE i.sequencial_produto = pr.sequencial_produto");
        q.add("   AND i.id_item_tabela_pcp = :id_item_tabela_pcp");
        q.add("   AND pr.codigo_produto = :codigo_produto");
        // A null unit type is read as 'U' in both filters. Without the nvl such an item would fail
        // both comparisons and look unknown.
        q.add(porUnidade ? "   AND nvl(i.tipo_unidade_medida,'U') = 'U'"
                         : "   AND nvl(i.tipo_unidade_medida,'U') <> 'U'");
        q.setParam(QStringLiteral("id_item_tabela_pcp"), idItemTabelaPcp);
        q.setParam(QStringLiteral("codigo_produto"), codigoProduto);
        q.open();
        if (q.isEmpty())
            return std::nullopt;
        // Both are exact decimals on the server; rounding each to the nearest double keeps their order, so
        // equal quantities stay equal.
        return QuantidadeItem{q.field(QStringLiteral("QUANTIDADE_PRODUZIR")).asFloat(),
                              q.field(QStringLiteral("QUANTIDADE_PRODUZIDA")).asFloat()};
    };
    if (auto porPeso = read(false))
        return porPeso;
    return read(true);
}

// Both ids must match, otherwise no row changes and nothing is reported. The earlier state is not
// checked, so a repeat writes the same 'C' again. Once set, the item drops out of the order
// searches above, which ask for 'A' or refuse 'C'.
void concluiItem(qlonglong idItemTabelaPcp, qlonglong sequencialProduto) {
    Query q;
    q.add(" update /*PRG# 4902*/ orvex_pcp.item_tabela_pcp ");
    q.add("    set situacao = 'C' ");
    q.add("  where id_item_tabela_pcp = :id_item_tabela_pcp ");
    q.add("    and sequencial_produto = :sequencial_produto ");
    q.setParam(QStringLiteral("id_item_tabela_pcp"), idItemTabelaPcp);
    q.setParam(QStringLiteral("sequencial_produto"), sequencialProduto);
    q.exec();
}

// The closing is a database function called through a SELECT and run for its effect; its result is
// not read. The commit must come after it and also ends what the connection had pending, such as
// an item concluded just before. "Data_Base" must be registered, since the result of find is used
// directly.
void closeProductionOrder(qlonglong idTabelaPcp) {
    Query q;
    q.add("SELECT /*PRG# 4902*/ orvex_pcp_pkg_tabela_pcp.encerra_ordem_producao(:id_tabela_pcp)");
    q.setParam(QStringLiteral("id_tabela_pcp"), idTabelaPcp);
    q.exec();
    // The block commits: whatever the session the statement ran on had pending ends with it.
    platform::db::DatabaseRegistry::find(QStringLiteral("Data_Base"))->connection()->commitOpenTransaction();
}

// A company without a chosen layout still gives a row, with both columns null, while a company
// without parameters gives none. A layout id that matches no layout leaves ativo_homogeneo null.
void openLayoutPallet(Query& q, qlonglong codigoEmpresa) {
    q.close();
    q.clear();
    q.add("SELECT p.layout_pallet_homogeneo, lh.ativo ativo_homogeneo");
    q.add("  FROM ORVEX_PCP.PARAMETROS p");
    q.add("  LEFT JOIN ORVEX_VEN.LAYOUT_EXP lh ON lh.id_layout_exp = p.layout_pallet_homogeneo");
    q.add(" WHERE p.codigo_empresa = :codigo_empresa");
    q.setParam(QStringLiteral("codigo_empresa"), codigoEmpresa);
    q.open();
}

// Several items of the same product on the order are added into one row. Items of 100 and 50 with
// 60 and 40 produced give 150 to produce, 100 produced and 50 missing. Producing more than planned
// makes falta_produzir negative, and without a matching item there is no row.
void openSaldoOrdemProduto(Query& q, qlonglong idTabelaPcp, qlonglong sequencialProduto) {
    q.close();
    q.clear();
    q.add("SELECT /*+ rule*/ t.id_tabela_pcp,");
    q.add("       c.id_contrato||' - '||c.descricao contrato,");
    q.add("       cl.codigo_cliente||' - '||cl.razao_social cliente,");
    q.add("       sum(nvl(it.quantidade_produzir,0)) quantidade_produzir,");
    q.add("       sum(pr.produzida) quantidade_produzida,");
    q.add("       sum(nvl(it.quantidade_produzir,0) - pr.produzida) falta_produzir");
    q.add("  FROM ORVEX_PCP.TABELA_PCP t");
    q.add("  JOIN ORVEX_PCP.ITEM_TABELA_PCP it ON it.id_tabela_pcp = t.id_tabela_pcp");
    // The aggregate has no GROUP BY, so it returns one row per item even when no box exists, and
    // joining ON true loses no item. Summing the boxes here also keeps quantidade_produzir from
    // being counted once per box.
    q.add("  JOIN LATERAL (SELECT CASE it.tipo_unidade_medida WHEN 'U' THEN count(le.id_lote_entrada)");
    q.add("                                                   WHEN 'P' THEN nvl(sum(le.peso),0)");
    q.add("                                                   ELSE 0 END produzida");
    q.add("                  FROM ORVEX_PCP.LOTE_ENTRADA le");
    q.add("                 WHERE le.id_item_tabela_pcp = it.id_item_tabela_pcp");
    q.add("                   AND le.producao = 1) pr ON true");
    // LEFT JOINs, so that an order without a contract, or a contract without a client, keeps its
    // balance.
    q.add("  LEFT JOIN ORVEX_PCP.CONTRATO c ON c.id_contrato = t.id_contrato");
    q.add("  LEFT JOIN ORVEX_FIN.CLIENTE cl ON cl.codigo_cliente = c.codigo_cliente");
    q.add(" WHERE t.id_tabela_pcp = :id_tabela_pcp");
    q.add("   AND it.sequencial_produto = :sequencial_produto");
    q.add(" GROUP BY t.id_tabela_pcp, c.id_contrato, c.descricao, cl.codigo_cliente, cl.razao_social");
    q.setParam(QStringLiteral("id_tabela_pcp"), idTabelaPcp);
    q.setParam(QStringLiteral("sequencial_produto"), sequencialProduto);
    q.open();
}

} // namespace station::queries
