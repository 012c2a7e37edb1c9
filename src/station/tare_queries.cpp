/*
 * Builds the read statements behind the station's tares and hands their rows to the caller. Two
 * functions fill a query the caller owns and leave it open on the result, so the caller reads the
 * columns from it; the other three run a query of their own and return values, with nullopt when
 * no row is found. Values from the caller are bound as named parameters, never joined into the
 * text. No function here catches anything, so a failing statement is left to the caller.
 */
#include "tare_queries.h"

namespace station::queries {

void openTara(Query& q, const QVariant& pecas, const QVariant& idItemTabelaPcp,
              const QString& codigoProduto) {
    // The caller uses the same query object again for each product, and add() appends, so the old
    // text has to go before the new statement is written.
    q.close();
    q.clear();
    // The outer packaging is the order item's tare when it has one, else the packaging's weight.
    q.add("SELECT /*PRG# 4902*/ nvl(emb.utiliza_embalagem_plastica, 0) utiliza_embalagem_plastica,");
    q.add("       nvl(emb.peso_embalagem_plastica, 0) peso_embalagem_plastica,");
    // With tara_ordem_producao 0.350 and emb.peso 0.500 this gives 0.350; with 0 or null it gives
    // 0.500, and with no packaging row either it gives 0.
    q.add("       nvl(CASE WHEN nvl(i.tara_ordem_producao, 0) <> 0 THEN i.tara_ordem_producao");
    q.add("                ELSE emb.peso END, 0) peso_embalagem,");
    q.add("       nvl(p.quantidade_embalagem, 0) quantidade_embalagem,");
    q.add("       nvl(p.embalagem_individual, 0) embalagem_individual,");
    q.add("       nvl(p.embalagem_coletiva, 0) embalagem_coletiva,");
    q.add("       nvl(i.tara_embalagem, 0) + nvl(i.tara_ordem_producao, 0) tara_embalagem_prg,");
    // An item tare that is set wins, even when it is 0. Otherwise the result of peso_bruto_produto
    // is reduced by the outer packaging, so this CASE must stay the same as the one for
    // peso_embalagem.
    q.add("       nvl(i.tara_embalagem,");
    q.add("           orvex_ven.peso_bruto_produto(p.sequencial_produto, 0, CAST(:p_qtd_pc AS numeric), 1,");
    q.add("                                        i.tara_ordem_producao)");
    q.add("           - nvl(CASE WHEN nvl(i.tara_ordem_producao, 0) <> 0 THEN i.tara_ordem_producao");
    q.add("                      ELSE emb.peso END, 0)) tara_embalagem,");
    q.add("       orvex_ven.peso_bruto_produto(p.sequencial_produto, 0, CAST(:p_qtd_pc AS numeric), 1, 0)");
    q.add("           tara_total");
    q.add("  FROM orvex_ven.produto p");
    q.add("  LEFT JOIN orvex_ven.embalagem emb ON emb.id_embalagem = p.id_embalagem");
    q.add("  LEFT JOIN orvex_pcp.item_tabela_pcp i ON i.sequencial_produto = p.sequencial_produto");
    // The item id belongs in the join and not in WHERE: with a null or unknown id the product row
    // still comes back, only with the columns of i null.
    q.add("        AND i.id_item_tabela_pcp = CAST(:id_item_tabela_pcp AS numeric)");
    q.add(" WHERE p.codigo_produto = :codigo_produto");
    q.setParam(QStringLiteral("p_qtd_pc"), pecas);
    q.setParam(QStringLiteral("id_item_tabela_pcp"), idItemTabelaPcp);
    q.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    q.open();
}

void openRecipienteIndustrial(Query& q) {
    q.close();
    q.clear();
    q.add("SELECT codigo, descricao, peso, id_recipiente_industrial");
    q.add("  FROM orvex_pcp.recipiente_industrial");
    q.add(" ORDER BY codigo");
    q.open();
}

std::optional<UsoRecipiente> industrialContainerUse(const QString& codigoProduto) {
    Query q;
    q.add("Select  p.utiliza_recipiente_industrial , p.tara_vara from orvex_ven.produto p");
    q.add(" Where p.codigo_produto = :codigo_produto ");
    q.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return UsoRecipiente{int(q.field(QStringLiteral("UTILIZA_RECIPIENTE_INDUSTRIAL")).asInteger()),
                         q.field(QStringLiteral("TARA_VARA")).asFloat()};
}

std::optional<RecipienteAnterior> lastContainerOfDay(qlonglong idLinhaProducao,
                                                     const QString& codigoProduto) {
    Query q;
    q.add("SELECT le.id_recipiente_industrial, le.qtde_vara");
    q.add("  FROM orvex_pcp.lote_entrada le, orvex_pcp.tabela_pcp t, orvex_ven.produto pr");
    q.add(" WHERE le.id_tabela_pcp      = t.id_tabela_pcp");
    q.add("   AND t.id_linha_producao   = :id_linha_producao");
    q.add("   AND le.sequencial_produto = pr.sequencial_produto");
    // The day is that of the database session's clock, not the station's.
    q.add("   AND le.data_producao      = trunc(LOCALTIMESTAMP)");
    q.add("   AND pr.codigo_produto     = :codigo_produto");
    // The highest id_lote_entrada counts as the newest box; without this order LIMIT 1 could
    // return any box of the day.
    q.add(" ORDER BY le.id_lote_entrada DESC");
    q.add(" LIMIT 1");
    q.setParam(QStringLiteral("id_linha_producao"), idLinhaProducao);
    q.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return RecipienteAnterior{q.field(QStringLiteral("ID_RECIPIENTE_INDUSTRIAL")).value(),
                              q.field(QStringLiteral("QTDE_VARA")).asInteger()};
}

std::optional<double> productNetWeight(const QString& codigoProduto) {
    Query q;
    q.add("SELECT /*PRG# 4902*/ P.PESO_LIQUIDO        FROM ORVEX_VEN.PRODUTO P  WHERE CODIGO_PRODUTO = "
          ":CODIGO_PRODUTO");
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(QStringLiteral("PESO_LIQUIDO")).asFloat();
}

} // namespace station::queries
