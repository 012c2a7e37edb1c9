/*
 * Builds and runs the SQL that finds a box label and the barcode rules needed to read its number.
 * The layout and company lookups run on a local Query and return plain values, whereas the label
 * search fills the caller's Query and leaves it open for reading.
 */
#include "label_detail_queries.h"

namespace corrections::queries {

namespace {

// Needed because add() appends: text left from an earlier search would run into the new statement.
void restart(Query& q) {
    q.close();
    q.clear();
}

// The select list and joins both branches of Q_Etiqueta share, after their own first column.
void addBoxColumns(Query& q) {
    // UNION ALL matches columns by position, so each branch must put exactly two columns before
    // these. The table aliases come from the branch's FROM clause and addBoxJoins().
    q.add("       l.numero_caixa, l.numero_caixa numero_etiqueta, l.numero_caixa codigo_barra,");
    q.add("       l.data_producao, l.peso, pl.numero_lote, l.data_validade, l.quantidade, l.tara_total,");
    q.add("       p.exclui_estoque, lpad(p.codigo_produto, 5, '0') codigo_produto,");
    q.add("       p.codigo_produto cod_produto, p.descricao, length(l.numero_caixa) quantidade_digitos,");
    q.add("       p.id_embalagem, p.registro_rotulo, p.descricao_ministerio, p.quantidade_embalagem,");
    q.add("       l.tara_embalagem peso_embalagem, l.tara_caixa, l.reprocessamento,");
    q.add("       l.peso + l.tara_total peso_bruto, l.peso peso_liquido,");
    q.add("       CASE WHEN l.segunda_via = 1 THEN '2ª VIA' ELSE '' END segunda_via,");
    q.add("       l.sequencial_produto, coalesce(l.codigo_almoxarifado, m.codigo_almoxarifado) "
          "codigo_almoxarifado,");
    q.add(
        "       l.id_lote_entrada, l.tipo_movimento, l.especie_movimento, it.id_idioma, l.usuario_criacao,");
    q.add("       l.cancelado, l.id_linha_producao, l.id_lote_anterior, l.id_tabela_pcp,");
    q.add("       coalesce(pd.pesagem_gerada_processo_autom, 0) pesagem_gerada_processo_autom, "
          "l.data_etiqueta,");
    // Label age in whole seconds by the server's clock, so the workstation's clock plays no part.
    q.add("       floor(extract(epoch FROM LOCALTIMESTAMP - l.data_etiqueta)) limite_segundos_etiqueta");
}

// Product and material are required, so a box without either drops out; the left joins keep a box
// that has no lot, table item or weighing.
void addBoxJoins(Query& q) {
    q.add("  JOIN orvex_ven.produto p ON l.sequencial_produto = p.sequencial_produto");
    q.add("  JOIN orvex_mat.material m ON p.codigo_material = m.codigo_material");
    q.add("  LEFT JOIN orvex_pcp.parametro_lote pl ON l.id_parametro_lote = pl.id_parametro_lote");
    q.add("  LEFT JOIN orvex_pcp.item_tabela_pcp it ON l.id_item_tabela_pcp = it.id_item_tabela_pcp");
    q.add("  LEFT JOIN orvex_pec.pesagem_desossa pd ON l.id_lote_entrada = pd.id_lote_entrada");
}

} // namespace

std::optional<BoxBarcodeLayout> barcodeLayoutForLength(int length) {
    Query q;
    q.add("SELECT /*PRG# 4903*/ i.*");
    q.add("  FROM orvex_pcp.item_parametro_codigo_barras i");
    q.add("  JOIN orvex_pcp.parametro_codigo_barras p ON p.id_parametro_codigo_barras = "
          "i.id_parametro_codigo_barras");
    q.add(" WHERE p.campo_chave = :campo_chave");
    q.setParam(QStringLiteral("campo_chave"), length);
    q.open();
    // No rows means an unknown length; rows without NUMERO_CAIXA still return a layout, which
    // cutBoxNumber() reports as invalid.
    if (q.isEmpty())
        return std::nullopt;
    BoxBarcodeLayout layout;
    for (q.first(); !q.eof(); q.next()) {
        const BarcodeField field{.posicao = int(q.field(QStringLiteral("posicao")).asInteger()),
                                 .qtdDigitos = int(q.field(QStringLiteral("qtd_digitos")).asInteger())};
        const QString coluna = q.field(QStringLiteral("coluna_relacionada")).asString().trimmed().toUpper();
        if (coluna == QLatin1String("NUMERO_CAIXA"))
            layout.numeroCaixa = field;
        else if (coluna == QLatin1String("CODIGO_FABRICA"))
            layout.codigoFabrica = field;
    }
    return layout;
}

bool companyPrintsFactoryCode(qlonglong codigoEmpresa) {
    Query q;
    q.add("SELECT /*PRG# 4903*/ imprime_empresa FROM orvex_pcp.parametro_numero_etiqueta");
    q.add(" WHERE codigo_empresa = :codigo_empresa ");
    q.setParam(QStringLiteral("codigo_empresa"), codigoEmpresa);
    q.open();
    // A company without a row counts as not printing the code.
    return !q.isEmpty() && q.field(QStringLiteral("imprime_empresa")).asInteger() == 1;
}

void openEtiqueta(Query& q, const QString& numero, bool preEtiqueta) {
    restart(q);
    // The typed nulls line up with the text and numeric columns of the second branch.
    q.add("SELECT /*PRG# 4903*/ CAST(NULL AS text) mensagem_erro, CAST(NULL AS numeric) id_pre_etiqueta,");
    addBoxColumns(q);
    q.add("  FROM orvex_pcp.lote_entrada l");
    addBoxJoins(q);
    // PRE_ETIQUETA switches the branches: with 0 only this one can return rows, with 1 only the
    // one below.
    q.add(" WHERE :PRE_ETIQUETA = 0");
    q.add("   AND l.numero_caixa = :numero_caixa");
    q.add("   AND l.expedido = 0");
    q.add("   AND l.id_item_pedido_lote IS NULL");
    q.add("UNION ALL");
    q.add("SELECT CAST(a.mensagem_erro AS text), CAST(a.id_pre_etiqueta AS numeric),");
    addBoxColumns(q);
    q.add("  FROM orvex_pcp.lote_entrada l");
    q.add("  JOIN orvex_pcp.producao_automatica a ON a.id_lote_entrada = l.id_lote_entrada");
    addBoxJoins(q);
    q.add(" WHERE :PRE_ETIQUETA = 1");
    // Compared as text, so input that is not a number finds nothing instead of failing a
    // conversion; "0012" does not match id 12.
    q.add("   AND CAST(a.id_pre_etiqueta AS text) = :numero_caixa");
    q.add("   AND l.expedido = 0");
    q.add("   AND l.id_item_pedido_lote IS NULL");
    q.setParam(QStringLiteral("PRE_ETIQUETA"), preEtiqueta ? 1 : 0);
    q.setParam(QStringLiteral("numero_caixa"), numero);
    q.open();
}

} // namespace corrections::queries
