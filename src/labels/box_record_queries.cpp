/*
 * Reads and writes the box record and the rows around it, from numbering parameters to shelf
 * positions and slaughter registrations. Each function puts its SQL together through statement(),
 * binds the parameters by name and runs it with open() when it reads rows or exec() when it does
 * not. Keys of new rows come from the caller, so the label must hold its box key before insertBox
 * runs. Reprocessing reads a box with reprocessedBox and hands the result to bookReprocessedExit.
 * No state is kept between calls.
 */
#include "box_record_queries.h"

#include "platform/db/query.h"

#include <QDate>
#include <QStringList>
#include <initializer_list>

namespace labels::box_queries {

namespace {

using platform::db::Query;

// Each list element goes to the query as one line. Adjacent literals with no comma between them
// join into one element, as in the long lines of insertBox, so a dropped comma merges two lines
// without an error.
Query statement(const core::Session& session, std::initializer_list<const char*> lines) {
    Query q(session);
    for (const char* line : lines)
        q.add(QString::fromUtf8(line));
    return q;
}

// An invalid date-time is no date at all: Null, not text the server cannot read.
QVariant dateTimeValue(const QDateTime& value) {
    return value.isValid() ? QVariant(value) : QVariant();
}

// A date parameter: the day of a date or date-time value; Null stays Null.
QVariant dayValue(const QVariant& value) {
    if (value.isNull())
        return QVariant();
    // Qt 6 does not report a variant holding an invalid date as Null, so validity is checked for
    // each date type. A date-time gives its own day with no zone conversion: 22:40 on 5 March
    // becomes 5 March.
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime when = value.toDateTime();
        return when.isValid() ? QVariant(when.date()) : QVariant();
    }
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().isValid() ? value : QVariant();
    return value;
}

QVariant nullWhenZero(double value) {
    return value == 0 ? QVariant() : QVariant(value);
}

QVariant nullWhenZeroOrNull(const QVariant& value) {
    return value.isNull() || value.toDouble() == 0 ? QVariant() : value;
}

} // namespace

QString factoryCode(const core::Session& session, double idLinhaProducao) {
    Query q =
        statement(session, {"select /*PRG #8214*/ lp.codigo_fabrica", "  from orvex_pcp.linha_producao lp",
                            " where lp.id_linha_producao = :id_linha_producao"});
    q.setParam("id_linha_producao", idLinhaProducao);
    q.open();
    return q.isEmpty() ? QString() : q.field("codigo_fabrica").asString();
}

// The join needs a row in both tables; without one the struct keeps its defaults. imprime_empresa
// comes twice, through p.* and by name, with the same value in both.
NumberParameters numberParameters(const core::Session& session, const QVariant& codigoEmpresa) {
    Query q = statement(session, {"select /*PRG #8214*/ p.*, e.sif, p.imprime_empresa",
                                  "  from orvex_pcp.parametro_numero_etiqueta p, orvex_fis.empresa e",
                                  " where p.codigo_empresa = e.codigo_empresa",
                                  "   and e.codigo_empresa = :codigo_empresa"});
    q.setParam("codigo_empresa", codigoEmpresa);
    q.open();
    NumberParameters parameters;
    if (!q.isEmpty()) {
        parameters.formatoNumeroCaixa = q.field("formato_numero_caixa").asString();
        parameters.imprimeEmpresa = q.field("imprime_empresa").asInteger();
    }
    return parameters;
}

// The column list and the VALUES list pair by position, while setParam pairs by name: a new column
// needs the same place in both lists and a binding, but the setParam calls can stand in any order.
// data_producao, data_validade and data_impressa are cut by trunc on the server.
void insertBox(const core::Session& session, const TEtiqueta& e) {
    Query q = statement(
        session,
        {"INSERT INTO /*PRG #8214*/ orvex_pcp.lote_entrada",
         "       (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,",
         "        especie_movimento, id_parametro_lote, data_validade, quantidade, tipo_embalagem, "
         "tara_total,",
         "        reimpressao, producao, reprocessamento, tara_embalagem, tara_caixa, id_tabela_pcp, "
         "id_idioma,",
         "        id_item_tabela_pcp, data_impressa, data_abate, id_lote_anterior, data_congelamento, sexo,",
         "        codigo_sif, id_local_producao, id_linha_producao, id_ordem_venda, id_pallet, "
         "nome_terminal,",
         "        peso_padrao_real, ID_PROCESSO, AGRUPARPROCESSO, UTILIZA_PROCESSO_PRODUCAO, QTDE_VARA,",
         "        ID_RECIPIENTE_INDUSTRIAL, TARA_TOTAL_VARA, PESO_RECIPIENTE, ID_RECEPCAO_ORIGEM,",
         "        ID_RASTREIO_ORIGEM)",
         "VALUES (:id_lote_entrada, :numero_caixa, trunc(CAST(:data_producao AS timestamp)), "
         ":sequencial_produto,",
         "        :peso, :tipo_movimento, :especie_movimento, :id_parametro_lote,",
         "        trunc(CAST(:data_validade AS timestamp)), :quantidade, :tipo_embalagem, :tara_total,",
         "        :reimpressao, :producao, :reprocessamento, :tara_embalagem, :tara_caixa, :id_tabela_pcp,",
         "        :id_idioma, :id_item_tabela_pcp, trunc(CAST(:data_impressa AS timestamp) ), :data_abate,",
         "        :id_lote_anterior, :data_congelamento, :sexo, :codigo_sif, :id_local_producao,",
         "        :id_linha_producao, :id_ordem_venda, :id_pallet, :nome_terminal, :peso_padrao_real,",
         "        :ID_PROCESSO, :AGRUPARPROCESSO, :UTILIZA_PROCESSO_PRODUCAO, :QTDE_VARA,",
         "        :ID_RECIPIENTE_INDUSTRIAL, :TARA_TOTAL_VARA, :PESO_RECIPIENTE, :ID_RECEPCAO_ORIGEM,",
         "        :ID_RASTREIO_ORIGEM)"});
    q.setParam("id_lote_entrada", e.idLoteEntradaGerado);
    q.setParam("numero_caixa", e.numeroCaixa);
    q.setParam("data_producao", dateTimeValue(e.dataProducao));
    q.setParam("sequencial_produto", e.sequencialProduto);
    q.setParam("peso", e.pesoLiquido);
    q.setParam("tipo_movimento", e.tipoMovimento);
    q.setParam("especie_movimento", e.especieMovimento);
    q.setParam("id_parametro_lote", e.idParametroLote);
    q.setParam("data_validade", dateTimeValue(e.dataValidade));
    q.setParam("quantidade", e.qtdPC);
    q.setParam("tipo_embalagem", e.tipoEmbalagem);
    q.setParam("tara_total", e.tara);
    q.setParam("reimpressao", e.reimpressao);
    q.setParam("producao", e.producao);
    q.setParam("reprocessamento", e.reprocessamento);
    q.setParam("tara_embalagem", e.taraEmbalagem);
    q.setParam("tara_caixa", e.taraCaixa);
    q.setParam("id_tabela_pcp", e.idTabelaPcp);
    q.setParam("id_idioma", e.idIdioma);
    q.setParam("id_item_tabela_pcp", e.idItemTabelaPcp);
    q.setParam("data_impressa", dateTimeValue(e.dataImpressa));
    // The statement has no trunc for this date, so the day is cut here: 14:30 on 5 March is bound
    // as 5 March. data_congelamento is handled alike.
    q.setParam("data_abate", dayValue(e.dataAbate));
    q.setParam("id_lote_anterior", e.idLoteAnteriorRep);
    q.setParam("data_congelamento", dayValue(e.dataCongelamento));
    q.setParam("sexo", e.sexo);
    q.setParam("codigo_sif", e.codigoSif);
    q.setParam("id_local_producao", e.idLocalProducao);
    q.setParam("id_linha_producao", e.idLinhaProducao);
    q.setParam("id_ordem_venda", e.idOrdemVenda);
    q.setParam("id_pallet", e.idPallet);
    q.setParam("nome_terminal", e.nomeTerminal);
    // A plain number in the label cannot be Null, so 0 carries the lack of a value and becomes
    // Null in the row.
    q.setParam("peso_padrao_real", nullWhenZero(e.pesoPadraoReal));
    q.setParam("ID_PROCESSO", nullWhenZero(e.idProcesso));
    q.setParam("AGRUPARPROCESSO", e.agruparProcesso);
    q.setParam("UTILIZA_PROCESSO_PRODUCAO", e.utilizaProcessoProducao ? 1.0 : 0.0);
    q.setParam("QTDE_VARA", e.qtdeVara);
    q.setParam("ID_RECIPIENTE_INDUSTRIAL", nullWhenZero(e.idRecipienteIndustrial));
    q.setParam("TARA_TOTAL_VARA", e.taraTotalVara);
    q.setParam("PESO_RECIPIENTE", e.pesoRecipiente);
    q.setParam("ID_RECEPCAO_ORIGEM", nullWhenZeroOrNull(e.idRecepcaoOrigem));
    q.setParam("ID_RASTREIO_ORIGEM", nullWhenZeroOrNull(e.idRastreioOrigem));
    q.exec();
}

// nvl falls back on the material's codigo_almoxarifado when the box has none: Null on the box and
// 12 on the material give 12. CANCELADO is not filtered, so a box is still found after
// markBoxReprocessed.
std::optional<ReprocessedBox> reprocessedBox(const core::Session& session, const QVariant& idLoteEntrada) {
    Query q = statement(
        session,
        {"select /*PRG #8214*/ l.id_lote_entrada, l.sequencial_produto,",
         "       nvl(l.codigo_almoxarifado,m.codigo_almoxarifado) codigo_almoxarifado,",
         "       l.numero_caixa, l.data_producao, l.peso, l.tipo_movimento, l.especie_movimento",
         "  from orvex_pcp.lote_entrada l, orvex_mat.material m, orvex_ven.produto p",
         " where l.sequencial_produto = p.sequencial_produto", "   and p.codigo_material = m.codigo_material",
         "   and l.id_lote_entrada = :id_lote_entrada"});
    q.setParam("id_lote_entrada", idLoteEntrada);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // The values fill ReprocessedBox by position. All its fields are QVariant, so a swapped pair
    // would still compile and book wrong data; keep this order equal to that of the struct.
    return ReprocessedBox{q.value("id_lote_entrada"),     q.value("sequencial_produto"),
                          q.value("codigo_almoxarifado"), q.value("numero_caixa"),
                          q.value("data_producao"),       q.value("peso"),
                          q.value("tipo_movimento"),      q.value("especie_movimento")};
}

// Both flags change in one statement. An id without a row changes nothing and raises no error, and
// the caller is not told.
void markBoxReprocessed(const core::Session& session, const QVariant& idLoteEntrada) {
    Query q =
        statement(session, {"UPDATE /*PRG #8214*/ orvex_pcp.lote_entrada", "   SET REPROCESSAMENTO = 1,",
                            "       CANCELADO = 1", " WHERE id_lote_entrada = :id_lote_entrada"});
    q.setParam("id_lote_entrada", idLoteEntrada);
    q.exec();
}

// The server function takes its arguments by position, so the nulls hold places and must keep
// their number and order.
void bookReprocessedExit(const core::Session& session, const ReprocessedBox& box) {
    Query q = statement(
        session, {"SELECT /*PRG #8214*/ orvex_pcp_pkg_conta_corrente_lote.incluir(",
                  "       :id_lote_entrada, null, null, null, null, null, :sequencial_produto,",
                  "       :codigo_almoxarifado, :numero_caixa, :data_producao, :peso, :id_lote_entrada,",
                  "       :tipo_movimento, :especie_movimento, null, 'S', 0)"});
    q.setParam("id_lote_entrada", box.idLoteEntrada);
    q.setParam("sequencial_produto", box.sequencialProduto);
    q.setParam("codigo_almoxarifado", box.codigoAlmoxarifado);
    q.setParam("numero_caixa", box.numeroCaixa);
    q.setParam("data_producao", box.dataProducao);
    q.setParam("peso", box.peso);
    q.setParam("tipo_movimento", box.tipoMovimento);
    q.setParam("especie_movimento", box.especieMovimento);
    // Run with exec although it is a SELECT: the work happens inside the server function and its
    // result is not read.
    q.exec();
}

// The label comes first in the parameters and the box second, the reverse of the statement. Both
// are QVariant, so a swapped call would compile and update the wrong row or none.
void linkInternalLabel(const core::Session& session, const QVariant& idEtiquetaInterna,
                       const QVariant& idLoteEntrada) {
    Query q = statement(session, {"UPDATE /*PRG #8214*/ ORVEX_PCP.ETIQUETA_INTERNA",
                                  "   SET ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA",
                                  " WHERE ID_ETIQUETA_INTERNA = :ID_ETIQUETA_INTERNA"});
    q.setParam("ID_LOTE_ENTRADA", idLoteEntrada);
    q.setParam("ID_ETIQUETA_INTERNA", idEtiquetaInterna);
    q.exec();
}

// The row refers to the box by the key insertBox writes. LOCALTIMESTAMP and USER are evaluated by
// the server, giving the start of the transaction and the database login, not the station's clock
// or user. data_producao has no trunc here.
void insertAutomaticProduction(const core::Session& session, qlonglong idProducaoAutomatica,
                               const TEtiqueta& e, const QString& stringPlc) {
    Query q = statement(
        session,
        {"INSERT INTO /*PRG #8214*/ orvex_pcp.producao_automatica",
         "       (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, "
         "data_producao,",
         "        data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, "
         "origem_automatica)",
         "VALUES (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada,",
         "        :data_producao, LOCALTIMESTAMP, USER, :string_plc, :mensagem_erro, :id_tabela_pcp, 0)"});
    q.setParam("id_producao_automatica", idProducaoAutomatica);
    q.setParam("id_linha_producao", e.idLinhaProducao);
    q.setParam("id_pre_etiqueta", e.PreEtiquetaID);
    q.setParam("id_lote_entrada", e.idLoteEntradaGerado);
    q.setParam("data_producao", dateTimeValue(e.dataProducao));
    q.setParam("string_plc", stringPlc);
    q.setParam("mensagem_erro", QStringLiteral("Gerado Lote Entrada (Saída de Produção)"));
    q.setParam("id_tabela_pcp", e.idTabelaPcp);
    q.exec();
}

// With 3 pieces linked and 2 more coming, the UPDATE makes 5 and its RETURNING row stops the
// INSERT, leaving idLink unused. With no link, somado is empty and a row of 2 goes in under
// idLink. The test reads somado and not the table because, in PostgreSQL, the main statement does
// not see the changes made by its WITH part.
void addSlaughterLotPieces(const core::Session& session, qlonglong idLink, const QVariant& idLoteEntrada,
                           const TLoteAbate& entrada) {
    // The link is added to when it exists, else inserted: one statement, so a box's pieces of one
    // lot always end in one row.
    Query q = statement(
        session, {"WITH /*prg #8214*/ somado AS (", "  UPDATE orvex_pcp.lote_entrada_lote_abate",
                  "     set quantidade_peca = quantidade_peca + :quantidade_peca",
                  "   WHERE id_lote_entrada = :id_lote_entrada", "     AND id_lote_abate = :id_lote_abate",
                  "  RETURNING 1)", "INSERT INTO orvex_pcp.lote_entrada_lote_abate",
                  "       (quantidade_peca, id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate)",
                  "SELECT CAST(:quantidade_peca AS integer), CAST(:id_lote_entrada_lote_abate AS bigint),",
                  "       CAST(:id_lote_entrada AS bigint), CAST(:id_lote_abate AS bigint)",
                  " WHERE NOT EXISTS (SELECT 1 FROM somado)"});
    q.setParam("quantidade_peca", entrada.quantidadePeca);
    q.setParam("id_lote_entrada", idLoteEntrada);
    q.setParam("id_lote_abate", entrada.idLoteAbate);
    q.setParam("id_lote_entrada_lote_abate", idLink);
    q.exec();
}

// posicao gathers the positions of the kind, ultima keeps the one with the highest id on each
// shelf number, and cheia turns those into one yes or no for all shelves. livre gives each free
// position its target order (alvo): the lowest free one of its shelf number when cheia holds, else
// the single value from proxima. escolhida ranks and locks one row of the real table, and the
// UPDATE joins it with caixa. If either is empty, nothing is written.
bool placeBoxOnShelf(const core::Session& session, const QString& tipoPrateleira, double sequencialProduto,
                     const QString& numeroCaixa, const QVariant& idLoteEntrada) {
    // Some shelf is full when the last position (highest id) of some shelf number holds a box. Then
    // the gaps are filled: on each shelf number its lowest free position. Otherwise the row of
    // positions after the highest one in use. Among the candidates the first by aisle and shelf
    // number.
    // Stations recording boxes at the same moment all see the same first free position: each takes
    // only a position no other transaction holds (SKIP LOCKED), and one taken and committed meanwhile
    // is read again and passed over. When every candidate of the rule is held by another station, the
    // box goes on the next free position (the following rows first, then the gaps) rather than on none.
    Query q = statement(
        session,
        {"WITH /*PRG #8214*/ posicao AS (",
         "  SELECT ip.id_item_prateleira, ip.ordem, ip.id_lote_entrada, p.corredor, p.numero_prateleira",
         "    FROM orvex_pcp.prateleira p",
         "    JOIN orvex_pcp.item_prateleira ip ON ip.id_prateleira = p.id_prateleira",
         "   WHERE (:tipo_prateleira = 'P' AND p.sequencial_produto = :sequencial_produto)",
         "      OR (:tipo_prateleira = 'A' AND p.sequencial_produto IS NULL)",
         "), ultima AS (",
         "  SELECT DISTINCT ON (numero_prateleira) numero_prateleira, id_lote_entrada",
         "    FROM posicao",
         "   ORDER BY numero_prateleira, id_item_prateleira DESC",
         "), cheia AS (",
         "  SELECT EXISTS (SELECT 1 FROM ultima WHERE id_lote_entrada IS NOT NULL) AS alguma",
         "), menor_livre AS (",
         "  SELECT numero_prateleira, min(ordem) AS ordem",
         "    FROM posicao",
         "   WHERE id_lote_entrada IS NULL",
         "   GROUP BY numero_prateleira",
         "), proxima AS (",
         "  SELECT coalesce(max(ordem), 0) + 1 AS ordem",
         "    FROM posicao",
         "   WHERE id_lote_entrada IS NOT NULL",
         "), livre AS (",
         "  SELECT ps.id_item_prateleira, ps.ordem, ps.corredor, ps.numero_prateleira,",
         "         CASE WHEN cheia.alguma",
         "              THEN (SELECT m.ordem FROM menor_livre m",
         "                     WHERE m.numero_prateleira = ps.numero_prateleira)",
         "              ELSE (SELECT pr.ordem FROM proxima pr) END AS alvo",
         "    FROM posicao ps, cheia",
         "   WHERE ps.id_lote_entrada IS NULL",
         "), escolhida AS (",
         "  SELECT ip.id_item_prateleira",
         "    FROM orvex_pcp.item_prateleira ip",
         "    JOIN livre l ON l.id_item_prateleira = ip.id_item_prateleira",
         "   WHERE ip.id_lote_entrada IS NULL",
         "   ORDER BY CASE WHEN l.ordem = l.alvo THEN 0 WHEN l.ordem > l.alvo THEN 1 ELSE 2 END,",
         "            CASE WHEN l.ordem = l.alvo THEN 0 ELSE l.ordem END,",
         "            l.corredor, l.numero_prateleira, l.id_item_prateleira",
         "   LIMIT 1",
         "     FOR UPDATE OF ip SKIP LOCKED",
         "), caixa AS (",
         "  SELECT le.id_lote_entrada",
         "    FROM orvex_pcp.lote_entrada le",
         "   WHERE le.numero_caixa = :numero_caixa",
         "     AND (CAST(:id_lote_entrada AS bigint) IS NULL",
         "          OR le.id_lote_entrada = CAST(:id_lote_entrada AS bigint))",
         "   ORDER BY le.id_lote_entrada DESC",
         "   LIMIT 1",
         ")",
         "UPDATE orvex_pcp.item_prateleira ip",
         "   SET id_lote_entrada = caixa.id_lote_entrada",
         "  FROM escolhida, caixa",
         " WHERE ip.id_item_prateleira = escolhida.id_item_prateleira",
         "   AND ip.id_lote_entrada IS NULL"});
    // A kind other than 'P' or 'A' matches neither condition, so posicao is empty and the function
    // returns false. With 'A' the product number plays no part.
    q.setParam("tipo_prateleira", tipoPrateleira);
    q.setParam("sequencial_produto", sequencialProduto);
    q.setParam("numero_caixa", numeroCaixa);
    // A Null id lifts the second condition of caixa, and the highest id with that number wins: of
    // rows 40 and 57 it picks 57. With 40 given, only row 40 can match, and its number must agree
    // too.
    q.setParam("id_lote_entrada", idLoteEntrada);
    // Take shelves 1 and 2 with orders 1 to 4 and ids rising alike, boxes at 1 and 2 of shelf 1
    // and at 1 of shelf 2. No last position is filled, so the target is 2 + 1 = 3, on the first
    // shelf by aisle. If both orders 3 are locked by others, an order 4 comes next, then the gap
    // at 2 of shelf 2. With a box at order 4 of shelf 1 as well, the targets become the lowest
    // free orders, 3 and 2.
    q.exec();
    // escolhida and caixa each give one row at most. No row changed means that no free position
    // could be locked or that the box was not found.
    return q.rowsAffected() > 0;
}

std::vector<qlonglong> undoBoxNotPrinted(const core::Session& session, const QVariant& idLoteEntrada,
                                         const QString& motivo,
                                         const std::vector<qlonglong>& palletsEncerrados) {
    QStringList ids;
    for (const qlonglong id : palletsEncerrados)
        ids << QString::number(id);
    Query q =
        statement(session, {"SELECT /*PRG #8214*/ f.id_pallet",
                            "  FROM orvex_pcp_pkg_lote_entrada.desfaz_caixa_nao_impressa(",
                            "       :id_lote_entrada, :motivo, CAST(:pallets AS numeric[])) f(id_pallet)"});
    q.setParam("id_lote_entrada", idLoteEntrada);
    q.setParam("motivo", motivo);
    // The ids travel as one text in PostgreSQL array form: 12 and 15 become {12,15}, and no
    // pallets become {}, an empty array and not Null.
    q.setParam("pallets", QString(u'{' + ids.join(u',') + u'}'));
    // Opened rather than executed, although the server function also writes, because the pallets
    // still closed come back as rows.
    q.open();
    std::vector<qlonglong> fechados;
    for (int row = 0; q.seek(row); ++row)
        fechados.push_back(q.field("id_pallet").asInteger());
    return fechados;
}

// The row of the box is gone after the rollback, so what identifies it, its key and number
// included, comes from the label in memory.
void recordPrintCancellation(const core::Session& session, const TEtiqueta& e, const QString& motivo) {
    Query q = statement(session,
                        {"SELECT /*PRG #8214*/ orvex_pcp_pkg_lote_entrada.registra_cancelamento_impressao(",
                         "       :id_lote_entrada, :numero_caixa, :id_linha_producao, :sequencial_produto,",
                         "       :id_tabela_pcp, :id_item_tabela_pcp, :peso, :motivo, :nome_terminal)"});
    q.setParam("id_lote_entrada", e.idLoteEntradaGerado);
    q.setParam("numero_caixa", e.numeroCaixa);
    q.setParam("id_linha_producao", e.idLinhaProducao);
    q.setParam("sequencial_produto", e.sequencialProduto);
    q.setParam("id_tabela_pcp", e.idTabelaPcp);
    q.setParam("id_item_tabela_pcp", e.idItemTabelaPcp);
    q.setParam("peso", e.pesoLiquido);
    q.setParam("motivo", motivo);
    q.setParam("nome_terminal", e.nomeTerminal);
    q.exec();
}

namespace {

// Both slaughter updates share these parameter names, so a name changed in one statement must
// change in the other and here. A Null or invalid day equals no row, and nothing is then marked.
void bindSlaughterMatch(Query& q, const QString& cracha, const QVariant& dataAbate,
                        const QVariant& codigoEmpresa) {
    // The badge goes whole and substr cuts both sides on the server: 0123-A and 0123-B both give
    // 0123 and match.
    q.setParam("cracha", cracha);
    q.setParam("data_abate", dayValue(dataAbate));
    q.setParam("codigo_empresa", codigoEmpresa);
}

} // namespace

// There is no filter on IMPRIMIU, so rows printed before are set and counted again. One call can
// mark several rows, since only four characters of the badge are compared.
long long markSlaughterPrinted(const core::Session& session, const QString& cracha, const QVariant& dataAbate,
                               const QVariant& codigoEmpresa) {
    Query q =
        statement(session, {"UPDATE /*PRG #8214*/ ORVEX_PEC.REGISTRO_ABATE", "   SET IMPRIMIU = 1",
                            " WHERE substr(CRACHA, 1, 4) = substr(:cracha, 1, 4)",
                            "   AND DATA_ABATE = :data_abate", "   AND CODIGO_EMPRESA = :codigo_empresa"});
    bindSlaughterMatch(q, cracha, dataAbate, codigoEmpresa);
    q.exec();
    return q.rowsAffected();
}

// A registration whose IMPRIMIU is not 1, the value markSlaughterPrinted sets, is passed over, so
// 0 can mean it was not printed yet. A later copy replaces the user written by an earlier one.
long long markSlaughterSecondCopy(const core::Session& session, const QString& cracha,
                                  const QVariant& dataAbate, const QVariant& codigoEmpresa) {
    Query q = statement(session, {"UPDATE /*PRG #8214*/ ORVEX_PEC.REGISTRO_ABATE", "   SET SEGUNDA_VIA = 1,",
                                  "       USUARIO_SEGUNDA_VIA = TRIM(USER)",
                                  " WHERE substr(CRACHA, 1, 4) = substr(:cracha, 1, 4)",
                                  "   AND DATA_ABATE = :data_abate",
                                  "   AND CODIGO_EMPRESA = :codigo_empresa", "   AND IMPRIMIU = 1"});
    bindSlaughterMatch(q, cracha, dataAbate, codigoEmpresa);
    q.exec();
    return q.rowsAffected();
}

} // namespace labels::box_queries
