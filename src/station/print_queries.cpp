/*
 * Builds and runs the SELECT statements behind the printing of a label. The functions assemble
 * their text line by line, bind the values by name and open the query. Those given a query leave
 * it open on the result, for the caller to read from the first row on; those returning an optional
 * use a query of their own and hand back only the values. The last function reads no table: it
 * turns a list held in memory into rows, by means of the two array helpers.
 */
#include "print_queries.h"

namespace station::queries {

namespace {

// Text is added to a query piece by piece, so a query used again has to be emptied first;
// otherwise the new statement would follow the old one.
void restart(Query& q) {
    q.close();
    q.clear();
}

// An array literal of the server ("{...}") that holds each text as it is.
QString textArray(const QStringList& values) {
    QStringList quoted;
    // Each value is copied because replace changes it in place. Backslashes are doubled before
    // quotes are escaped: in the other order, the backslash put before a quote would itself be
    // doubled. The text a"b becomes "a\"b".
    for (QString value : values) {
        value.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        // The quotes keep commas, braces, blanks, an empty text and the word NULL as plain text
        // inside the array.
        quoted << u'"' + value + u'"';
    }
    return u'{' + quoted.join(u',') + u'}';
}

// Seventeen significant digits bring back the same double. With the usual six, an id such as
// 1234567 would be sent as 1.23457e+06 and match another number. An empty list gives "{}".
QString numberArray(const QList<double>& values) {
    QStringList texts;
    for (const double value : values)
        texts << QString::number(value, 'g', 17);
    return u'{' + texts.join(u',') + u'}';
}

} // namespace

std::optional<int> printsProductionLabel(const QString& codigoProduto) {
    Query q;
    q.add("SELECT /*PRG# 4902*/ IMPRIMIR_ETIQUETA_PRODUCAO");
    q.add("  FROM ORVEX_VEN.PRODUTO");
    q.add(" WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
    q.open();
    // The row is tested before the field is read. Both cases give nullopt, so a caller can tell a
    // missing setting from a stored 0.
    if (q.isEmpty() || q.field(QStringLiteral("IMPRIMIR_ETIQUETA_PRODUCAO")).isNull())
        return std::nullopt;
    return int(q.field(QStringLiteral("IMPRIMIR_ETIQUETA_PRODUCAO")).asInteger());
}

void openProcessoLinha(Query& q, qlonglong idProcesso, qlonglong idLinhaProducao) {
    restart(q);
    q.add("SELECT /*PRG# 4902*/ P.ID_PROCESSO, LP.ID_LINHA_PRODUCAO, LP.AGRUPAR, LP.IMPRIMIR_ETIQUETA,");
    // A null here reads as 0, so the caller gets a number whenever there is a row.
    q.add("       nvl(LP.POSSUI_PROCESSO_IRMAO,0) POSSUI_PROCESSO_IRMAO");
    q.add("  FROM ORVEX_PCP.PROCESSO P, ORVEX_PCP.LINHA_PRODUCAO_PROCESSO LP");
    q.add(" WHERE P.ID_PROCESSO = LP.ID_PROCESSO");
    q.add("   AND LP.ID_PROCESSO = :ID_PROCESSO");
    q.add("   AND LP.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO");
    q.add(" ORDER BY LP.SEQUENCIA");
    q.setParam(QStringLiteral("ID_PROCESSO"), idProcesso);
    q.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), idLinhaProducao);
    q.open();
}

void openLayoutOrdem(Query& q, const QString& layoutReprocesso, const QString& codigoProduto,
                     const QVariant& idTabelaPcp) {
    restart(q);
    q.add("SELECT /*PRG# 4902*/ i.id_layout_exp, le.ativo");
    // The layout is chosen in the inner select so that the outer WHERE and the join work on the
    // chosen column, whichever of the two it is.
    q.add("  FROM (SELECT CASE WHEN :layout_reprocesso = 'S' THEN it.id_layout_exp_reprocesso");
    q.add("                    ELSE it.id_layout_exp END id_layout_exp, it.id_item_tabela_pcp");
    q.add("          FROM orvex_pcp.item_tabela_pcp it");
    q.add("          JOIN orvex_ven.produto p ON p.sequencial_produto = it.sequencial_produto");
    q.add("         WHERE p.codigo_produto = :codigo_produto");
    q.add("           AND it.id_tabela_pcp = :id_tabela_pcp) i");
    // The left join keeps the item's row when its layout has no record; ATIVO is then null.
    q.add("  LEFT JOIN orvex_ven.layout_exp le ON le.id_layout_exp = i.id_layout_exp");
    q.add(" WHERE i.id_layout_exp IS NOT NULL");
    // An order may hold the product in several items; the one with the lowest id comes first.
    q.add(" ORDER BY i.id_item_tabela_pcp");
    q.setParam(QStringLiteral("layout_reprocesso"), layoutReprocesso);
    q.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    q.setParam(QStringLiteral("id_tabela_pcp"), idTabelaPcp);
    q.open();
}

// Unlike the two order layouts, this one has no filter on null: a product whose material has no
// layout still gives a row, with ID_LAYOUT_EXP null.
void openLayoutMaterial(Query& q, const QString& codigoProduto) {
    restart(q);
    q.add("SELECT /*PRG# 4902*/ M.ID_LAYOUT_EXP, L.ATIVO");
    q.add("  FROM ORVEX_VEN.PRODUTO P");
    q.add("  JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL");
    q.add("  LEFT JOIN ORVEX_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = M.ID_LAYOUT_EXP");
    q.add(" WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
    q.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
    q.open();
}

void openLayoutSecundario(Query& q, const QString& codigoProduto, const QVariant& idTabelaPcp) {
    restart(q);
    q.add("SELECT /*PRG# 4902*/ i.id_layout_exp_secundario, le.ativo");
    q.add("  FROM orvex_pcp.item_tabela_pcp i");
    q.add("  JOIN orvex_ven.produto p ON p.sequencial_produto = i.sequencial_produto");
    q.add("  LEFT JOIN orvex_ven.layout_exp le ON le.id_layout_exp = i.id_layout_exp_secundario");
    q.add(" WHERE p.codigo_produto = :codigo_produto");
    q.add("   AND i.id_tabela_pcp = :id_tabela_pcp");
    q.add("   AND i.id_layout_exp_secundario IS NOT NULL");
    q.add(" ORDER BY i.id_item_tabela_pcp");
    q.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    q.setParam(QStringLiteral("id_tabela_pcp"), idTabelaPcp);
    q.open();
}

void openLotParameters(Query& q, qlonglong codigoEmpresa, qlonglong numeroLote) {
    restart(q);
    q.add("SELECT  /*PRG# 4902*/ t.id_parametro_lote, t.descricao, t.valida_peso, t.operacao operacao_lote,");
    q.add("        t.amostra, t.valida_qtde_peca, t.sobra_producao, t.retorno_materia_prima");
    q.add("  FROM orvex_pcp.parametro_lote t");
    q.add(" WHERE t.codigo_empresa = :codigo_empresa");
    q.add("   AND t.numero_lote = :numero_lote");
    q.add(" ORDER BY t.id_parametro_lote");
    q.setParam(QStringLiteral("codigo_empresa"), codigoEmpresa);
    q.setParam(QStringLiteral("numero_lote"), numeroLote);
    q.open();
}

std::optional<RecepcaoOrigem> recepcaoOrigem(const QVariant& idTabelaPcp) {
    Query q;
    q.add("SELECT /*PRG# 4902*/ ID_RECEPCAO_PRODUTO , ID_RECEPCAO_ITEM_RASTREADO");
    q.add("  FROM ORVEX_PCP.ORDEM_PRODUCAO");
    q.add(" WHERE ID_TABELA_PCP = :ID_TABELA_PCP");
    // Production orders without a reception are passed over, so the first row is the oldest id
    // that has one. The traced item is not filtered and may be null in the result.
    q.add("   AND ID_RECEPCAO_PRODUTO IS NOT NULL");
    q.add(" ORDER BY ID_ORDEM_PRODUCAO");
    q.setParam(QStringLiteral("ID_TABELA_PCP"), idTabelaPcp);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return RecepcaoOrigem{q.value(QStringLiteral("ID_RECEPCAO_PRODUTO")),
                          q.value(QStringLiteral("ID_RECEPCAO_ITEM_RASTREADO"))};
}

// The labels are split into three lists of equal length, and unnest pairs them again by position,
// so an element must never be skipped in just one of them. Three labels give three rows; no labels
// give three empty arrays and no rows.
void openEtiquetasInternas(Query& q, const QList<EtiquetaInternaLida>& etiquetas) {
    QStringList codigos;
    QList<double> ids;
    QList<double> produtos;
    for (const EtiquetaInternaLida& etiqueta : etiquetas) {
        codigos << etiqueta.codigoBarra;
        ids << etiqueta.id;
        produtos << etiqueta.codigoProduto;
    }
    restart(q);
    // The quoted aliases keep the column names in capitals; the server would otherwise fold them
    // to lower case.
    q.add("SELECT /*PRG# 4902*/ e.codbar_etiqueta \"CODBAR_ETIQUETA\", e.id \"ID\",");
    q.add("       e.codigo_produto \"CODIGO_PRODUTO\"");
    q.add("  FROM unnest(CAST(:codigos AS text[]), CAST(:ids AS numeric[]), CAST(:produtos AS numeric[]))");
    // WITH ORDINALITY numbers the rows from 1 in array order, and sorting by that number
    // guarantees the reading order.
    q.add("       WITH ORDINALITY AS e(codbar_etiqueta, id, codigo_produto, ordem)");
    q.add(" ORDER BY e.ordem");
    q.setParam(QStringLiteral("codigos"), textArray(codigos));
    q.setParam(QStringLiteral("ids"), numberArray(ids));
    q.setParam(QStringLiteral("produtos"), numberArray(produtos));
    q.open();
}

} // namespace station::queries
