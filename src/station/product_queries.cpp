/*
 * Composes the SQL behind product entry, binds its parameters and runs it through Query. Functions
 * that take the caller's query rewrite it and leave it open, so the rows are read there
 * afterwards; the others use a local query and reduce its first row, or the lack of one, to a
 * value. The product search is the exception: it only collects lines in a query, never opens it
 * and returns finished text. Nothing is kept between calls, so each result depends on the
 * arguments and the database.
 */
#include "product_queries.h"

namespace station::product_queries {

namespace {

// The caller's query is used again and again, and add() appends lines. Without this reset a second
// opening would put its SELECT after the previous one.
void restart(Query& q) {
    q.close();
    q.clear();
}

} // namespace

// Product, line and material are inner joins, so a product lacking its line or material gives no
// row. Layout and order item are outer joins and only leave their columns null. An empty result
// can also mean that the product exists under another origin.
void openDetalhesProduto(Query& q, const QVariant& ordemProducao, const QVariant& idItemTabelaPcp,
                         const QString& codigoProduto, const QString& origem) {
    restart(q);
    q.add(
        "SELECT DISTINCT /*PRG# 4902*/ p.sequencial_produto, p.codigo_produto, p.descricao, p.codigo_barra,");
    q.add("       p.id_embalagem, p.permite_peso_padrao, p.tipo_peso_padrao, p.quantidade_embalagem,");
    q.add("       p.embalagem_individual, p.embalagem_coletiva, nvl(p.peso_liquido,0) peso_liquido,");
    q.add("       nvl(p.peso_bruto,0) peso_bruto, p.tipo_classificacao, p.utiliza_gancheira, "
          "p.tara_gancheira,");
    q.add("       p.tara_carretilha, p.valida_producao_peso_padrao, p.variacao_peso_padrao_minimo,");
    // The order's origin wins over the line's. The WHERE at the end repeats this same expression,
    // so the two must change together.
    q.add("       p.variacao_peso_padrao_maximo, m.id_layout_exp, nvl(OP.origem, l.origem) origem,");
    q.add(
        "       OP.id_tabela_pcp, OP.id_item_tabela_pcp, OP.id_ordem_venda, OP.data_producao, OP.operacao,");
    q.add("       nvl(OP.qtd_minima_pecas,0) qtd_minima_pecas, nvl(OP.qtd_maxima_pecas,0) qtd_maxima_pecas,");
    // The quantity already includes the tolerance percentage: 200 with a tolerance of 5 gives 200
    // + 200 * 5 / 100 = 210. A null tolerance counts as 0; without an order item the result stays
    // null.
    q.add("       OP.quantidade_produzir + OP.quantidade_produzir * nvl(OP.tolerancia,0) / 100 "
          "quantidade_produzir,");
    q.add("       OP.dias_validade, nvl(OP.tipo_unidade_medida,'U') tipo_unidade_medida,");
    q.add("       nvl(OP.limite_minimo_peso,0) limite_minimo_peso, nvl(OP.limite_maximo_peso,0) "
          "limite_maximo_peso,");
    q.add("       OP.numero_lote, OP.operacao_lote, OP.id_parametro_lote, OP.tara_ordem_producao,");
    // The order item's language comes first, then that of the product's export layout; null when
    // neither has one.
    q.add("       nvl(OP.id_idioma, le.id_idioma) id_idioma, OP.data_validade, OP.data_etiqueta,");
    q.add("       nvl(OP.imprime_validade,1) imprime_validade, OP.tara_embalagem tara_embalagem_Ordem,");
    q.add("       OP.data_abate, OP.dias_congelamento, OP.sexo,");
    // The first matching branch wins, so origin T takes 10 % even when the order item has a limit
    // of its own. For a gross weight of 20: origin T gives 2, an item without a limit and with a 5
    // % variation gives 19, no item gives 6. A null or zero gross weight gives 0.
    q.add("       CASE WHEN nvl(p.peso_bruto,0) = 0 THEN 0");
    q.add("            WHEN nvl(OP.origem, l.origem) = 'T' THEN p.peso_bruto * 0.1");
    q.add("            WHEN OP.id_item_tabela_pcp IS NOT NULL");
    // This reads the raw column, not the selected limite_minimo_peso that turns null into 0. Only
    // a null limit falls back to the gross weight less its variation; a stored 0 is kept as the
    // limit.
    q.add("              THEN nvl(OP.limite_minimo_peso,");
    q.add(
        "                       p.peso_bruto - p.peso_bruto * nvl(p.percentual_variacao_embalagem,0) / 100)");
    q.add("            ELSE p.peso_bruto * 0.3 END limite_peso,");
    q.add("       le.ativo, nvl(OP.lote_abate_etiqueta,0) LOTE_ABATE_ETIQUETA,");
    // Either the product or the slaughter destination can demand the internal label, but only for
    // an order with operation P. Without an order item the operation is null, the condition is not
    // met and the answer is 0.
    q.add("       CASE WHEN OP.operacao = 'P' AND (nvl(p.exige_etiqueta_interna,0) = 1");
    q.add("                                        OR nvl(OP.exige_etiqueta_interna_destino,0) = 1)");
    q.add("            THEN 1 ELSE 0 END EXIGE_ETIQUETA_INTERNA,");
    q.add("       p.retorno_mp_etiqueta_por_peca");
    q.add("  FROM ORVEX_VEN.PRODUTO p");
    q.add("  JOIN ORVEX_VEN.LINHA l ON l.sequencial_linha = p.sequencial_linha");
    q.add("  JOIN ORVEX_MAT.MATERIAL m ON m.codigo_material = p.codigo_material");
    q.add("  LEFT JOIN ORVEX_VEN.LAYOUT_EXP le ON le.id_layout_exp = m.id_layout_exp");
    // The order and item filters sit inside this subquery on purpose. In the outer WHERE they
    // would discard the product's row whenever no order item matches, undoing the LEFT JOIN.
    q.add("  LEFT JOIN (SELECT i.sequencial_produto, t.origem, t.id_tabela_pcp, i.id_item_tabela_pcp,");
    q.add("                    nvl(t.id_ordem_venda, i.id_ordem_venda) id_ordem_venda, i.data_producao,");
    q.add("                    t.operacao, i.qtd_minima_pecas, i.qtd_maxima_pecas, i.quantidade_produzir,");
    q.add("                    i.tolerancia, i.dias_validade, i.tipo_unidade_medida, i.limite_minimo_peso,");
    q.add("                    i.limite_maximo_peso, pl.numero_lote, pl.operacao operacao_lote,");
    q.add("                    i.id_parametro_lote, i.tara_ordem_producao, i.id_idioma, i.data_validade,");
    q.add("                    i.data_etiqueta, i.imprime_validade, i.tara_embalagem, t.data_abate,");
    q.add("                    i.dias_congelamento, i.sexo, t.lote_abate_etiqueta,");
    q.add("                    da.exige_etiqueta_interna exige_etiqueta_interna_destino");
    q.add("               FROM ORVEX_PCP.ITEM_TABELA_PCP i");
    q.add("               JOIN ORVEX_PCP.TABELA_PCP t ON t.id_tabela_pcp = i.id_tabela_pcp");
    q.add(
        "               LEFT JOIN ORVEX_PCP.PARAMETRO_LOTE pl ON pl.id_parametro_lote = i.id_parametro_lote");
    q.add("               LEFT JOIN ORVEX_VEN.ORDEM_VENDA ov");
    // The order's own sales order comes before the item's, the same choice as the id_ordem_venda
    // selected above, so the destination belongs to the sales order reported.
    q.add("                      ON ov.id_ordem_venda = nvl(t.id_ordem_venda, i.id_ordem_venda)");
    q.add("               LEFT JOIN ORVEX_PEC.DESTINO_ABATE da ON da.id_destino_abate = ov.id_destino_abate");
    q.add("              WHERE t.id_tabela_pcp = :ordem_producao");
    q.add("                AND i.id_item_tabela_pcp = :id_item_tabela_pcp) OP");
    // An item that belongs to another product does not match here: the order columns come out null
    // and the origin falls back to the product line's.
    q.add("         ON OP.sequencial_produto = p.sequencial_produto");
    q.add(" WHERE p.codigo_produto = :codigo_produto");
    q.add("   AND nvl(OP.origem, l.origem) = :origem");
    // A null order or item is searched for as 0. Both conditions must hold in the subquery, so an
    // item given without its order does not bring in order data.
    q.setParam(QStringLiteral("ordem_producao"), ordemProducao.isNull() ? QVariant(0) : ordemProducao);
    q.setParam(QStringLiteral("id_item_tabela_pcp"),
               idItemTabelaPcp.isNull() ? QVariant(0) : idItemTabelaPcp);
    q.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    q.setParam(QStringLiteral("origem"), origem);
    q.open();
}

// The code is bound as text, not as a number, so leading zeros reach the database. The company is
// part of the key: a GTIN registered only for another company is not found.
std::optional<QString> productOfGtin13(qlonglong codigoEmpresa, const QString& codigoEan) {
    Query q;
    q.add("SELECT PR.CODIGO_PRODUTO ");
    q.add("  FROM ORVEX_VEN.PRODUTO PR, ORVEX_VEN.PRODUTO_EAN PRE");
    q.add(" WHERE PR.SEQUENCIAL_PRODUTO = PRE.SEQUENCIAL_PRODUTO");
    q.add("   AND PRE.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.add("   AND PRE.PADRAO = '13'");
    q.add("   AND PRE.CODIGO_EAN = :CODIGO_EAN");
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.setParam(QStringLiteral("CODIGO_EAN"), codigoEan);
    q.open();
    // Tested before the field is read, so that an unknown GTIN comes back as nullopt and cannot be
    // mistaken for a product code.
    if (q.isEmpty())
        return std::nullopt;
    return q.field(QStringLiteral("CODIGO_PRODUTO")).asString();
}

// The join with PRODUTO_EAN is itself the test for a GTIN. Unlike productOfGtin13, it filters
// neither company nor PADRAO, so any GTIN row counts. Callers must keep nullopt apart from 0,
// which means a GTIN exists and the flag is 0.
std::optional<int> preWeighingOfGtinProduct(const QString& codigoProduto) {
    Query q;
    q.add("SELECT /*PRG# 4902*/ CODIGO_PRODUTO , UTILIZA_PRE_PESAGEM ");
    q.add("  FROM ORVEX_VEN.PRODUTO P, ORVEX_VEN.PRODUTO_EAN E");
    q.add(" WHERE P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO");
    q.add("   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return int(q.field(QStringLiteral("UTILIZA_PRE_PESAGEM")).asInteger());
}

// False also covers a product code that does not exist and a material with no block history, since
// both return no row.
bool productBlocked(const QString& codigoProduto) {
    Query q;
    q.add("SELECT /*PRG# 4902*/ 1");
    q.add("  FROM ORVEX_VEN.PRODUTO PR, ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL HB");
    q.add(" WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO");
    q.add("   AND HB.CODIGO_MATERIAL = PR.CODIGO_MATERIAL");
    q.add("   AND HB.ID_HISTORICO_BLOQUEIO_MATERIAL = (SELECT MAX(H.ID_HISTORICO_BLOQUEIO_MATERIAL)");
    q.add("                                              FROM ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL H");
    q.add("                                             WHERE H.CODIGO_MATERIAL = PR.CODIGO_MATERIAL)");
    // The type is tested on the latest entry, outside the MAX subquery. With entry 10 of type B
    // and entry 11 of another type the product is not blocked; inside the subquery, this test
    // would still find entry 10.
    q.add("   AND HB.TIPO = 'B'");
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
    q.open();
    return !q.isEmpty();
}

// A sales order that has no slaughter destination gives nullopt; it does not fall back to the
// domestic destination, which is used only when there is no sales order at all.
std::optional<DestinoAbate> slaughterDestination(const QVariant& idOrdemVenda) {
    Query q;
    // Zero counts as no sales order, like null. A value that does not convert to a number also
    // becomes 0 here and takes the domestic branch.
    const bool semOrdemVenda = idOrdemVenda.isNull() || idOrdemVenda.toLongLong() == 0;
    if (semOrdemVenda) {
        q.add("SELECT /*PRG# 4902*/ DA.UTILIZA_CONTROLE_PECA, DA.DATA_PRODUCAO_DATA_ABATE");
        q.add("  FROM ORVEX_PEC.DESTINO_ABATE DA");
        q.add(" WHERE DA.MERCADO_INTERNO = 1");
        q.add("   AND DA.TIPO_DESTINO = 'D'");
    } else {
        q.add("SELECT /*PRG# 4902*/ DA.UTILIZA_CONTROLE_PECA, DA.DATA_PRODUCAO_DATA_ABATE");
        q.add("  FROM ORVEX_PEC.DESTINO_ABATE DA, ORVEX_VEN.ORDEM_VENDA OV");
        q.add(" WHERE OV.ID_DESTINO_ABATE = DA.ID_DESTINO_ABATE");
        q.add("   AND OV.ID_ORDEM_VENDA = :ID_ORDEM_VENDA");
        // Bound only in this branch, because the domestic statement has no such parameter.
        q.setParam(QStringLiteral("ID_ORDEM_VENDA"), idOrdemVenda);
    }
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    DestinoAbate destino;
    destino.utilizaControlePeca = q.field(QStringLiteral("UTILIZA_CONTROLE_PECA")).asInteger() == 1;
    destino.dataProducaoDataAbate = q.field(QStringLiteral("DATA_PRODUCAO_DATA_ABATE")).asInteger() == 1;
    return destino;
}

// An unknown user gets false: the emptiness test comes first and keeps the field from being read
// without a row.
bool permiteAlterarDataImpressa(const QString& username) {
    Query q;
    q.add("SELECT /*PRG# 4902*/ PERMITE_ALTERAR_DATA_IMPRESSA FROM ORVEX_RH.FUNCIONARIO");
    q.add("WHERE UPPER(USERNAME) = UPPER(:USERNAME)");
    q.setParam(QStringLiteral("USERNAME"), username);
    q.open();
    return !q.isEmpty() && q.field(QStringLiteral("PERMITE_ALTERAR_DATA_IMPRESSA")).asInteger() == 1;
}

// Writes the statement with named marks and replaces them with digits at the end; no database
// access happens here. The first half of the UNION follows the default order in the company's
// parameters, the second the orders of the production line.
QString productSearchText(qlonglong codigoEmpresa, qlonglong idLinhaProducao, bool filtraProcesso,
                          qlonglong idProcesso) {
    Query q;
    // Goes into both halves of the UNION, so the default order and the line's orders are held to
    // the same process.
    const QString processo =
        filtraProcesso ? QStringLiteral("       AND I.ID_PROCESSO = :ID_PROCESSO") : QString();
    // An order under production control is offered only while it runs.
    const auto controle = [](bool historico) {
        // Two parentheses stay open until the return below, so the optional history test joins the
        // 'Iniciada' condition and applies only to controlled orders. A flag of 0 or null passes
        // without either test.
        QString text = QStringLiteral("       AND (nvl(PC.UTILIZA_CONTROLE_PRODUCAO,0) = 0 OR "
                                      "(PC.UTILIZA_CONTROLE_PRODUCAO = 1 AND "
                                      "ORVEX_PCP_PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP("
                                      "T.ID_TABELA_PCP) = 'Iniciada'");
        if (historico)
            text += QStringLiteral(" AND ORVEX_PCP_PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_HISTORICO("
                                   "T.ID_TABELA_PCP) IN ('A','S')");
        return text + QStringLiteral("))");
    };
    // The material code is needed inside X for the block test but is not shown. A product with two
    // GTINs or two priorities still appears once for each combination.
    q.add(" SELECT /*PRG# 4902*/ DISTINCT X.\"Código\", X.\"Descrição\", X.\"Código de Barra\",");
    q.add("        X.\"Prioridade Produção\"");
    q.add("   FROM (SELECT PR.CODIGO_PRODUTO \"Código\", PR.DESCRICAO \"Descrição\",");
    q.add("                E.CODIGO_EAN \"Código de Barra\", I.PRIORIDADE_PRODUCAO \"Prioridade Produção\",");
    q.add("                PR.CODIGO_MATERIAL");
    // PARAMETROS is joined twice for the same company: P picks the default order, PC supplies the
    // production control flag that the shared condition expects under that alias.
    q.add("           FROM ORVEX_PCP.PARAMETROS P, ORVEX_PCP.TABELA_PCP T, ORVEX_PCP.ITEM_TABELA_PCP I,");
    q.add("                ORVEX_VEN.PRODUTO PR, ORVEX_VEN.PRODUTO_EAN E, ORVEX_PCP.PARAMETROS PC");
    q.add("          WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.add("            AND PC.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.add("            AND P.ID_TABELA_PCP = T.ID_TABELA_PCP");
    q.add("            AND I.ID_TABELA_PCP = T.ID_TABELA_PCP");
    q.add("            AND T.SITUACAO = 'A' AND I.SITUACAO = 'A' AND I.SITUACAO NOT IN ('C','P')");
    q.add("            AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");
    q.add("            AND E.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO");
    q.add("            AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.add(processo);
    q.add(controle(false));
    q.add("         UNION");
    q.add("         SELECT PR.CODIGO_PRODUTO, PR.DESCRICAO, E.CODIGO_EAN, I.PRIORIDADE_PRODUCAO,");
    q.add("                PR.CODIGO_MATERIAL");
    q.add("           FROM ORVEX_PCP.TABELA_PCP T, ORVEX_PCP.ITEM_TABELA_PCP I, ORVEX_VEN.PRODUTO PR,");
    q.add("                ORVEX_VEN.PRODUTO_EAN E, ORVEX_PCP.PARAMETROS PC");
    q.add("          WHERE T.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO");
    q.add("            AND PC.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.add("            AND I.ID_TABELA_PCP = T.ID_TABELA_PCP");
    q.add("            AND T.SITUACAO = 'A' AND I.SITUACAO = 'A' AND I.SITUACAO NOT IN ('C','P')");
    q.add("            AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");
    q.add("            AND E.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO");
    q.add("            AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.add(processo);
    // Only the line's orders also need a history status of A or S. An order that is both the
    // default and on the line is offered when either half accepts it.
    q.add(controle(true));
    q.add("        ) X");
    // Same rule as productBlocked, applied to the material of each row; a change to what counts as
    // blocked has to be made in both places.
    q.add("  WHERE NOT EXISTS (SELECT 1 FROM ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL HB");
    q.add("                     WHERE HB.CODIGO_MATERIAL = X.CODIGO_MATERIAL");
    q.add("                       AND HB.TIPO = 'B'");
    q.add("                       AND HB.ID_HISTORICO_BLOQUEIO_MATERIAL =");
    q.add("                           (SELECT MAX(H.ID_HISTORICO_BLOQUEIO_MATERIAL)");
    q.add("                              FROM ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL H");
    q.add("                             WHERE H.CODIGO_MATERIAL = X.CODIGO_MATERIAL))");
    q.add("  ORDER BY X.\"Prioridade Produção\"");
    // The lookup dialog takes a text; the values are the session's own numbers, never typed text.
    QString text = q.sql().join(u'\n');
    // Each replace changes every occurrence, and this mark appears in both halves. Matching is by
    // plain, case-sensitive text, so a new mark must not begin with the name of an existing one.
    text.replace(QStringLiteral(":CODIGO_EMPRESA"), QString::number(codigoEmpresa));
    text.replace(QStringLiteral(":ID_LINHA_PRODUCAO"), QString::number(idLinhaProducao));
    text.replace(QStringLiteral(":ID_PROCESSO"), QString::number(idProcesso));
    return text;
}

// Gives one row per shelf position, occupied or not. A shelf without positions gives none because
// of the inner join.
void openVerificaPrateleira(Query& q, const QVariant& sequencialProduto) {
    restart(q);
    q.add("SELECT /*PRG# 4902*/ pa.id_prateleira, i.id_item_prateleira");
    q.add("  FROM orvex_pcp.prateleira pa, orvex_pcp.item_prateleira i");
    q.add(" WHERE pa.Id_Prateleira = i.Id_Prateleira");
    q.add("   AND pa.sequencial_produto = :sequencial_produto");
    q.setParam(QStringLiteral("sequencial_produto"), sequencialProduto);
    q.open();
}

// A position is free while it has no entry lot. When this comes back empty although
// openVerificaPrateleira finds rows, all the product's positions are taken. The ordering makes the
// first row the first free position along the aisles.
void openPrateleiraProduto(Query& q, const QVariant& sequencialProduto) {
    restart(q);
    q.add("SELECT /*PRG# 4902*/ pa.id_prateleira, pa.corredor, pa.numero_prateleira, i.nivel, i.ordem,");
    q.add("       i.id_item_prateleira");
    q.add("  FROM orvex_pcp.prateleira pa, orvex_pcp.item_prateleira i");
    q.add(" WHERE pa.Id_Prateleira = i.Id_Prateleira");
    q.add("   AND pa.sequencial_produto = :sequencial_produto");
    q.add("   AND i.Id_Lote_Entrada IS NULL");
    q.add(" ORDER BY pa.corredor, pa.numero_prateleira, i.nivel, i.ordem");
    q.setParam(QStringLiteral("sequencial_produto"), sequencialProduto);
    q.open();
}

} // namespace station::product_queries
