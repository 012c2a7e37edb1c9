/*
 * Holds the SQL for the station's parameters, scales, label numbering, entry list and production
 * progress. The open functions work on the caller's Query: they close and clear it, add the text,
 * bind the parameters and leave it open for reading. The other public functions use a Query of
 * their own and return a plain value, with a missing row turned into nullopt, false or 0. Some
 * statements must change together: openBalancas and openListaBalanca number connections alike, and
 * workstationHasProducts follows the same station-to-product link as the filter in
 * openSaldoProducao.
 */
#include "station_queries.h"

#include "core/shared_routines.h"

#include <QStringList>

namespace station::queries {

namespace {

// The names returned here must match the block markers at the end of the openSaldoProducao
// statement and the entries of orderingBlocks. A new ordering needs a change in all three places.
QString blockName(TOrdemProdutosProcesso ordem) {
    switch (ordem) {
    case TOrdemProdutosProcesso::DESCRICAO:
        return QStringLiteral("DESCRICAO");
    case TOrdemProdutosProcesso::CODIGO_PRODUTO:
        return QStringLiteral("CODIGO_PRODUTO");
    case TOrdemProdutosProcesso::MAIS_PRODUZIDO:
        return QStringLiteral("MAIS_PRODUZIDO");
    }
    // Reached only by a value outside the enumerators, which then sorts by description.
    return QStringLiteral("DESCRICAO");
}

// Full set of ordering blocks, which openSaldoProducao switches off together before it switches
// one on.
const QStringList& orderingBlocks() {
    static const QStringList blocks{QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_PRODUTO"),
                                    QStringLiteral("MAIS_PRODUZIDO")};
    return blocks;
}

// Looks the employee up without regard to letter case. With onlyAllowed the SQL itself keeps just
// rows whose flag is 1, so the presence of a row is already the answer; without it, nullopt means
// that no employee has this username, while 0 is a stored value.
std::optional<int> employeeUsesStandardWeight(const QString& username, bool onlyAllowed) {
    Query q;
    q.add("SELECT /*PRG# 4902*/ UTILIZA_PESO_PADRAO FROM ORVEX_RH.FUNCIONARIO");
    q.add("WHERE UPPER(USERNAME) = UPPER(:USERNAME)");
    if (onlyAllowed)
        q.add("  AND UTILIZA_PESO_PADRAO = 1 ");
    q.setParam(QStringLiteral("USERNAME"), username);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return static_cast<int>(q.field(QStringLiteral("UTILIZA_PESO_PADRAO")).asInteger());
}

} // namespace

// Leaves q on the company's production parameters, or empty when the company has no row in
// ORVEX_PCP.PARAMETROS.
void openParametros(Query& q, qlonglong codigoEmpresa) {
    q.close();
    q.clear();
    // The movement types are numbers that the screen reads as text, empty when not set; a null number
    // would read as "0".
    q.add("SELECT /*PRG# 4902*/ nvl(CAST(t.Producao AS text),'') PRODUCAO,");
    q.add("       nvl(CAST(t.reprocessamento AS text),'') REPROCESSAMENTO,");
    q.add("       nvl(CAST(t.reclassificacao AS text),'') RECLASSIFICACAO, t.miudos, t.desossa,");
    q.add("       TO_CHAR(t.hora_inicio_dia, 'HH24:MI') hora_inicio_dia,");
    // Time of day from the database at the moment the query runs, not from the workstation's
    // clock, and not refreshed until the query is opened again.
    q.add("       TO_CHAR(LOCALTIMESTAMP, 'HH24:MI') hora_transacao,");
    q.add("       t.atualiza_tara_embalagem, t.informar_layout_reprocesso,");
    q.add("       t.impressao_automatica_producao, t.impressao_automatica_miudos,");
    q.add("       t.impressao_automatica_tendal, t.utiliza_estocagem_producao, t.utiliza_estocagem_miudos,");
    q.add("       t.tipo_mov_industrializado, t.tara_carretilha, t.tara_gancheira,");
    q.add("       t.desmontar_pallet_ler_etq_exp, nvl(po.habilitado_ue,0) habilitado_ue,");
    q.add("       t.imprime_lote_abate_testeira, t.utiliza_controle_paradas, t.id_motivo_estorno,");
    // A company with no limit stored gets 5; a stored 0 stays 0, since nvl replaces only null.
    q.add("       nvl(t.limite_tempo_estorno_etiqueta,5)limite_tempo_estorno_etiqueta,");
    q.add("       t.utiliza_coleta_amostra_lote, t.quantidade_segunda_via, t.confirmar_produto_saida_prod");
    q.add("  FROM ORVEX_PCP.PARAMETROS t");
    // The outer join keeps the production parameters when the company has no row in
    // ORVEX_PEC.PARAMETROS; habilitado_ue then comes out as 0 through its nvl.
    q.add("  LEFT JOIN ORVEX_PEC.PARAMETROS po ON po.codigo_empresa = t.codigo_empresa");
    q.add(" WHERE t.codigo_empresa = :codigo_empresa");
    q.setParam(QStringLiteral("codigo_empresa"), codigoEmpresa);
    q.open();
}

// Lists the scales of one station, each with the number of the connection it uses. Scales that
// share a port share the number: two on COM1 and one on COM2 give three rows with INDICE 0, 0 and
// 1.
void openBalancas(Query& q, qlonglong codigoEmpresa, const QString& estacao) {
    q.close();
    q.clear();
    // A scale on the network has no port of its own: "ip:port" stands for its connection. The view
    // numbers the connections in the order the port list (openListaBalanca) is built.
    q.add("SELECT PB.DESCRICAO_BALANCA, B.ID_BALANCA, PB.ID_PARAMETRO_BALANCA_ITEM, PB.PORTA,");
    q.add("       PB.ID_PARAMETRO_BALANCA, TMP.INDICE, PB.PADRAO, P.CODIGO_EMPRESA, B.NOME_MODELO_BALANCA");
    q.add("  FROM ORVEX_PCP.PARAMETRO_BALANCA_ITEM PB, ORVEX_PCP.BALANCA B, ORVEX_PCP.PARAMETRO_BALANCA P,");
    // row_number starts at 1, so the subtraction makes the first connection 0. The three sort keys
    // must stay the same as in openListaBalanca, or an INDICE would point at a different
    // connection there.
    q.add("       (SELECT row_number() OVER (ORDER BY X.PORTA_ITEM, X.IP_PORTA, X.IP) -1 INDICE, X.PORTA");
    q.add("          FROM (SELECT nvl(PBI.PORTA, CASE WHEN PBI.IP_PORTA IS NULL THEN PBI.IP");
    q.add("                                          ELSE PBI.IP || ':' || PBI.IP_PORTA END) PORTA,");
    q.add("                       PBI.PORTA PORTA_ITEM, PBI.IP_PORTA, PBI.IP");
    q.add("                  FROM ORVEX_PCP.PARAMETRO_BALANCA_ITEM PBI, ORVEX_PCP.PARAMETRO_BALANCA PBA");
    q.add("                 WHERE PBI.ID_PARAMETRO_BALANCA = PBA.ID_PARAMETRO_BALANCA");
    // The company and station conditions are repeated inside the subquery because the numbering
    // must count this station's connections only; the outer conditions apply too late to affect
    // it.
    q.add("                   AND PBA.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.add("                   AND PBA.ESTACAO = :NOME_ESTACAO");
    q.add("                 GROUP BY PBI.PORTA, PBI.IP_PORTA, PBI.IP");
    q.add("                 ORDER BY PBI.PORTA, PBI.IP_PORTA, PBI.IP) X) TMP");
    q.add(" WHERE PB.ID_BALANCA = B.ID_BALANCA");
    q.add("   AND PB.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA");
    q.add("   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.add("   AND P.ESTACAO = :NOME_ESTACAO");
    // Must build the same text as PORTA in the subquery, since the scale finds its number by
    // comparing the two. Without an IP_PORTA the text is the bare IP, with no colon. A scale with
    // no port, IP or IP_PORTA has a null connection, which equals nothing, so it is not listed.
    q.add("   AND nvl(PB.PORTA, CASE WHEN PB.IP_PORTA IS NULL THEN PB.IP");
    q.add("                          ELSE PB.IP || ':' || PB.IP_PORTA END) = TMP.PORTA");
    q.add(" ORDER BY PB.PADRAO DESC");
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.setParam(QStringLiteral("NOME_ESTACAO"), estacao);
    q.open();
}

// The rows come out in INDICE order, so a row's position from 0 equals its INDICE, and the INDICE
// of a scale read through openBalancas can be looked up here.
void openListaBalanca(Query& q, qlonglong codigoEmpresa, const QString& estacao) {
    q.close();
    q.clear();
    // One row per connection, keyed and numbered as openBalancas numbers them: a network scale's
    // connection is its "ip:port", so two network scales are two connections.
    q.add("SELECT row_number() OVER (ORDER BY TMP.PORTA_ITEM, TMP.IP_PORTA, TMP.IP) -1 INDICE, TMP.PORTA,");
    q.add("       TMP.ID_PARAMETRO_BALANCA_ITEM");
    q.add("  FROM (SELECT nvl(PBI.PORTA, CASE WHEN PBI.IP_PORTA IS NULL THEN PBI.IP");
    q.add("                                  ELSE PBI.IP || ':' || PBI.IP_PORTA END) PORTA,");
    q.add("               PBI.PORTA PORTA_ITEM, PBI.IP_PORTA, PBI.IP,");
    // Several scales can sit on one connection, and the grouping leaves one row for them; the
    // lowest item id stands for the group. Items 7 and 9 on the same port give one row with 7.
    q.add("               MIN(PBI.ID_PARAMETRO_BALANCA_ITEM) ID_PARAMETRO_BALANCA_ITEM");
    q.add("          FROM ORVEX_PCP.PARAMETRO_BALANCA_ITEM PBI, ORVEX_PCP.PARAMETRO_BALANCA PB");
    q.add("         WHERE PBI.ID_PARAMETRO_BALANCA = PB.ID_PARAMETRO_BALANCA");
    q.add("           AND PB.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.add("           AND PB.ESTACAO = :NOME_ESTACAO");
    q.add("         GROUP BY PBI.PORTA, PBI.IP_PORTA, PBI.IP) TMP");
    q.add(" ORDER BY TMP.PORTA_ITEM, TMP.IP_PORTA, TMP.IP");
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.setParam(QStringLiteral("NOME_ESTACAO"), estacao);
    q.open();
}

std::optional<int> standardWeightUse(const QString& username) {
    return employeeUsesStandardWeight(username, false);
}

// False covers both an unknown username and an employee whose flag is not 1; standardWeightUse
// tells those two apart.
bool userUsesStandardWeight(const QString& username) {
    return employeeUsesStandardWeight(username, true).has_value();
}

// Both tables are required by the join: q stays empty if the company has no label numbering row or
// is not in ORVEX_FIS.EMPRESA.
void openParametroNumeroEtiqueta(Query& q, qlonglong codigoEmpresa) {
    q.close();
    q.clear();
    q.add("SELECT p.*, e.sif, p.imprime_empresa");
    q.add("  FROM ORVEX_PCP.PARAMETRO_NUMERO_ETIQUETA p, ORVEX_FIS.EMPRESA e");
    q.add(" WHERE p.codigo_empresa = e.codigo_empresa");
    q.add("   AND p.codigo_empresa = :codigo_empresa");
    q.setParam(QStringLiteral("codigo_empresa"), codigoEmpresa);
    q.open();
}

// Reads the flag from the destination of the sales order, and from the domestic destination when
// that finds no row. A null id matches no order and so takes the second path.
bool loteAbateNaTesteira(const QVariant& idOrdemVenda) {
    Query destino;
    destino.add(" select d.lote_abate_testeira ");
    destino.add("   from orvex_ven.ordem_venda o  ");
    destino.add("       ,orvex_pec.destino_abate d  ");
    destino.add("  where o.id_destino_abate = d.id_destino_abate  ");
    destino.add("    and o.id_ordem_venda = :id_ordem_venda  ");
    destino.setParam(QStringLiteral("id_ordem_venda"), idOrdemVenda);
    destino.open();
    // Only a missing row leads to the fallback. An order whose destination has the flag at 0 keeps
    // that answer and gives false.
    if (destino.isEmpty()) {
        // no sales order, or no destination: the domestic market's
        destino.clear();
        destino.add(" select d.lote_abate_testeira ");
        destino.add("   from orvex_pec.destino_abate d  ");
        destino.add("  where d.mercado_interno = 1  ");
        destino.add("    and d.tipo_destino = 'D' ");
        destino.open();
    }
    // The emptiness test is repeated because the fallback may find no destination either, which
    // counts as false.
    return !destino.isEmpty() && destino.field(QStringLiteral("LOTE_ABATE_TESTEIRA")).asInteger() == 1;
}

// Tells whether at least one product is linked to this workstation through a terminal of type 'S'.
// Without such a link, openSaldoProducao with its station filter at 1 returns no rows for the same
// computer name.
bool workstationHasProducts(const QString& nomeComputador) {
    Query q;
    q.add("select 1");
    q.add("  from ORVEX_PCP.LINHA_PROC_TERMINAL_PRODUTO ltp, ORVEX_PCP.LINHA_PRODUCAO_PROC_TERMINAL lt,");
    q.add("       ORVEX_PCP.PARAMETRO_BALANCA p");
    q.add(" where lt.id_linha_producao_proc_term = ltp.id_linha_producao_proc_term");
    q.add("   and lt.id_parametro_balanca = p.id_parametro_balanca");
    q.add("   and lt.tipo = 'S'");
    q.add("   and p.estacao = :nome_computador");
    q.setParam(QStringLiteral("nome_computador"), nomeComputador);
    q.open();
    return !q.isEmpty();
}

// Lists the entries that one terminal made for a production table. With filtraProcesso 0 they come
// from every process and idProcesso has no effect; with 1 only those of idProcesso remain. Other
// values satisfy neither branch and give an empty result.
void openResumo(Query& q, qlonglong idTabelaPcp, const QString& nomeTerminal, int filtraProcesso,
                qlonglong idProcesso) {
    q.close();
    q.clear();
    q.add("SELECT l.id_lote_entrada, pr.codigo_produto, to_char(l.data_etiqueta,'HH24:MI') hora,");
    q.add("       l.numero_caixa, l.peso");
    q.add("  FROM ORVEX_PCP.LOTE_ENTRADA l, ORVEX_VEN.PRODUTO pr");
    q.add(" WHERE l.sequencial_produto = pr.sequencial_produto");
    q.add("   AND l.id_tabela_pcp = :id_tabela_pcp");
    q.add("   AND l.nome_terminal = :nome_terminal");
    q.add("   AND ((:filtra_processo = 0) or (:filtra_processo = 1 and l.id_processo = :id_processo))");
    // Sorts on the stored date, newest first. The hora column holds only hours and minutes, so
    // sorting on it would mix days and leave entries of the same minute in no fixed order.
    q.add(" ORDER BY l.data_etiqueta DESC");
    q.setParam(QStringLiteral("id_tabela_pcp"), idTabelaPcp);
    q.setParam(QStringLiteral("nome_terminal"), nomeTerminal);
    q.setParam(QStringLiteral("filtra_processo"), filtraProcesso);
    q.setParam(QStringLiteral("id_processo"), idProcesso);
    q.open();
}

// Computes what was produced against what was planned for each group of items of a process. The
// inner query sums the weights, the outer one derives the percentage and its text and keeps tables
// that are open and started. filtroMinhaEstacao takes 0 for all products or 1 for those linked to
// nomeComputador; another value gives no rows.
void openSaldoProducao(Query& q, const QString& nomeComputador, TOrdemProdutosProcesso ordem,
                       int filtroMinhaEstacao, qlonglong idProcesso, qlonglong idTabelaPcp) {
    q.close();
    q.clear();
    q.add("SELECT TMP.*,");
    // Status 'C' reads as 100 whatever was weighed. Otherwise 250 produced of 1000 gives 25, and
    // 1200 of 1000 gives 120, as there is no upper cap. A planned weight of 0 is divided as 1 to
    // avoid a division by zero.
    q.add("       round(CASE tmp.situacao_item WHEN 'C' THEN 100");
    q.add(
        "             ELSE ((tmp.peso_produzido / CASE peso_produzir WHEN 0 THEN 1 ELSE peso_produzir END)");
    q.add("                   * 100) END, 2) percentual_produzido,");
    // The mask has room for six digits before the decimal, so a weight of 1000000 or more prints
    // as # signs. The separators follow the number settings of the database session.
    q.add("       to_char(tmp.peso_produzido,'FM999G990D0' ) || ' / ' || TO_CHAR( tmp.peso_produzir,");
    q.add("       'FM999G990D0') || ' KG' descricao_percentual");
    q.add(
        "  FROM (SELECT pr.codigo_produto, pr.descricao, pr.codigo_unidade_medida, it.quantidade_produzir,");
    q.add("               nvl(sum(le.peso),0) peso_produzido, count(le.id_lote_entrada) caixas,");
    // Brings the plan to weight: type 'P' is taken as it stands, and other types are multiplied by
    // the product's gross weight. A quantity of 40 at 12.5 becomes 500.
    q.add("               CASE it.tipo_unidade_medida WHEN 'P' THEN it.quantidade_produzir");
    q.add("                    ELSE round(it.quantidade_produzir * pr.peso_bruto) END peso_produzir,");
    // The reverse conversion, to pieces: type 'U' is already a count, and 500 at 12.5 becomes 40.
    // The outer CASE guards the division, and gives 0 for a product of zero gross weight whatever
    // its type.
    q.add("               CASE pr.peso_bruto WHEN 0 THEN 0");
    q.add("                    ELSE CASE it.tipo_unidade_medida WHEN 'U' THEN it.quantidade_produzir");
    q.add("                              ELSE round(it.quantidade_produzir / pr.peso_bruto) END");
    q.add("               END pecas_produzir,");
    q.add("               t.id_tabela_pcp, it.situacao situacao_item");
    q.add("          FROM ORVEX_PCP.ITEM_TABELA_PCP it");
    q.add("          JOIN ORVEX_VEN.PRODUTO pr ON pr.sequencial_produto = it.sequencial_produto");
    q.add("          JOIN ORVEX_PCP.TABELA_PCP t ON t.id_tabela_pcp = it.id_tabela_pcp");
    // An outer join, so that items with nothing produced yet still appear. Their sum is null and
    // becomes 0 through nvl, and counting the entry id instead of the rows gives 0 boxes rather
    // than 1.
    q.add("          LEFT JOIN ORVEX_PCP.LOTE_ENTRADA le ON le.id_item_tabela_pcp = it.id_item_tabela_pcp");
    q.add("         WHERE it.id_tabela_pcp = :ID_TABELA_PCP");
    q.add("           AND it.id_processo = :ID_PROCESSO");
    q.add("           AND T.SITUACAO = 'A'");
    q.add("           AND ((:FILTRO_MINHA_ESTACAO = 0)");
    q.add("                OR (:FILTRO_MINHA_ESTACAO = 1");
    // A join to these tables would repeat an item for each terminal that has its product, and the
    // summed weight and box count would grow with it. EXISTS only tests for the link.
    q.add("                    AND EXISTS (SELECT 1");
    q.add("                                  FROM ORVEX_PCP.LINHA_PROC_TERMINAL_PRODUTO ltp,");
    q.add("                                       ORVEX_PCP.LINHA_PRODUCAO_PROC_TERMINAL lt,");
    q.add("                                       ORVEX_PCP.PARAMETRO_BALANCA p");
    q.add("                                 WHERE lt.id_linha_producao_proc_term = "
          "ltp.id_linha_producao_proc_term");
    q.add("                                   AND lt.id_parametro_balanca = p.id_parametro_balanca");
    q.add("                                   AND lt.tipo = 'S'");
    q.add("                                   AND p.estacao = :NOME_COMPUTADOR");
    q.add("                                   AND ltp.sequencial_produto = it.sequencial_produto)))");
    q.add("         GROUP BY pr.codigo_produto, pr.descricao, pr.codigo_unidade_medida, "
          "it.quantidade_produzir,");
    q.add("                  it.tipo_unidade_medida, pr.peso_bruto, t.id_tabela_pcp, it.situacao) TMP");
    q.add(" WHERE ORVEX_PCP_PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP(tmp.id_tabela_pcp) = "
          "'Iniciada'");
    q.add(
        "   AND ORVEX_PCP_PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_HISTORICO(tmp.id_tabela_pcp) IN ('A','S')");
    // Each ordering starts out inside an SQL comment between markers carrying its name, so the
    // text as added here has no active ORDER BY.
    q.add("/*DESCRICAO(R) ORDER BY TMP.DESCRICAO DESCRICAO(R)*/");
    q.add("/*CODIGO_PRODUTO(R) ORDER BY TMP.CODIGO_PRODUTO CODIGO_PRODUTO(R)*/");
    q.add("/*MAIS_PRODUZIDO(R) ORDER BY TMP.peso_produzido DESC MAIS_PRODUZIDO(R)*/");

    // All blocks go off before one goes on further down, because the statement can carry only one
    // ORDER BY. Both calls must come before open, which runs the text as it stands then.
    core::AlternaBlocoSQL(q, orderingBlocks(), false);
    q.setParam(QStringLiteral("ID_TABELA_PCP"), idTabelaPcp);
    q.setParam(QStringLiteral("ID_PROCESSO"), idProcesso);
    q.setParam(QStringLiteral("FILTRO_MINHA_ESTACAO"), filtroMinhaEstacao);
    q.setParam(QStringLiteral("NOME_COMPUTADOR"), nomeComputador);
    core::AlternaBlocoSQL(q, {blockName(ordem)}, true);
    q.open();
}

// Gives the status and produced quantity of one item, or nullopt when there is no such item. The
// join to the product also makes an item without a product row count as not found.
std::optional<SituacaoItem> itemStatus(const QVariant& idItemTabelaPcp) {
    Query q;
    q.add(" SELECT i.situacao ,");
    q.add("        i.quantidade_produzida");
    q.add("   FROM orvex_pcp.item_tabela_pcp i, orvex_ven.produto p");
    q.add("  WHERE i.sequencial_produto = p.sequencial_produto");
    // The id is bound as text. A null QVariant becomes an empty text, NULLIF turns that into null,
    // and the comparison then matches no row; casting the empty text directly would raise an
    // error.
    q.add("    AND i.id_item_tabela_pcp = CAST(NULLIF(:id_item_tabela_pcp, '') AS numeric)");
    q.setParam(QStringLiteral("id_item_tabela_pcp"), idItemTabelaPcp.toString());
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return SituacaoItem{q.field(QStringLiteral("SITUACAO")).asString(),
                        q.field(QStringLiteral("QUANTIDADE_PRODUZIDA")).asFloat()};
}

// Returns 0 both when the company has no parameters row and when its limit is null, so a caller
// cannot tell these from a stored 0.
int diasLimiteProducao(qlonglong codigoEmpresa) {
    Query q;
    q.add("SELECT /*PRG# 4902*/ NVL(P.DIAS_LIMITE_PRODUCAO,0) DIAS_LIMITE_PRODUCAO");
    q.add("  FROM ORVEX_PCP.PARAMETROS P");
    q.add(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.open();
    return q.isEmpty() ? 0 : int(q.field(QStringLiteral("DIAS_LIMITE_PRODUCAO")).asInteger());
}

} // namespace station::queries
