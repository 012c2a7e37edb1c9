/*
 * Holds the SQL behind the lot search, the lot change and the change dialog's lookup. Some
 * functions return a statement's text for a caller to open, others fill a Query the caller owns
 * and leave it open on its rows, and the yes/no checks use a local Query and report whether a row
 * came back. Grants come from joining parametro_lote_usuario, rights from the employee table. The
 * lookup pair shares state through database session settings, so rememberLookupFilter has to run
 * before the text of lotLookupStatement is executed, on the same session.
 */
#include "production_lot_queries.h"

namespace lots::production_lot_queries {

namespace {

// The openers may receive a Query that was used before. Without clear, add would append the new
// lines to the old statement.
void restart(Query& q) {
    q.close();
    q.clear();
}

} // namespace

// The caller takes a single row, so the ORDER BY decides which lot wins: if the ids 12 and 30 both
// match, 12 comes first.
QString lotSearchStatement() {
    return QStringLiteral(
        "SELECT /*PRG# 4902*/ t.Numero_Lote \"Número do Lote\", T.DESCRICAO \"Descrição\",\n"
        "       t.operacao \"Operação\", t.id_parametro_lote\n"
        "  FROM orvex_pcp.parametro_lote t, orvex_pcp.parametro_lote_usuario u\n"
        " WHERE t.codigo_empresa = :codigo_empresa\n"
        "   AND t.Origem = :origem\n"
        "   AND t.operacao = :operacao\n"
        "   AND t.id_parametro_lote = u.id_parametro_lote\n"
        "   AND u.usuario LIKE :username\n"
        " ORDER BY t.id_parametro_lote");
}

// The lot comes from the id_parametro_lote stored on the order item, which is the column
// makeLotDefinitive updates. The operation is therefore a result here and not a filter.
QString orderItemLotSearchStatement() {
    return QStringLiteral(
        "SELECT /*PRG# 4902*/ t.Numero_Lote \"Número do Lote\", T.DESCRICAO \"Descrição\",\n"
        "       t.operacao \"Operação\"\n"
        "  FROM orvex_ven.produto p, orvex_pcp.item_tabela_pcp i, orvex_pcp.parametro_lote t,\n"
        "       orvex_pcp.parametro_lote_usuario u\n"
        " WHERE p.sequencial_produto = i.sequencial_produto\n"
        "   AND t.id_parametro_lote = i.id_parametro_lote\n"
        "   AND i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
        "   AND i.id_tabela_pcp = :id_tabela_pcp\n"
        "   AND t.codigo_empresa = :codigo_empresa\n"
        "   AND t.Origem = :origem\n"
        "   AND t.id_parametro_lote = u.id_parametro_lote\n"
        "   AND u.usuario LIKE :username");
}

// Binds by name, so the order of the hash does not matter. The keys must be the statement's
// parameter names without the colon, and the text has to be added before they are set.
void openLotSearch(Query& q, const QString& statement, const QVariantHash& params) {
    restart(q);
    q.add(statement);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
}

// An empty result does not tell an unknown number from one that is not granted. The user compared
// is the database session's, not a name passed in.
void openGrantedLot(Query& q, qlonglong codigoEmpresa, qlonglong numeroLote, const QString& origem,
                    const QString& operacao) {
    restart(q);
    q.add("SELECT t.id_parametro_lote, t.descricao, t.valida_qtde_peca, t.numero_lote, t.valida_peso");
    q.add("  FROM orvex_pcp.parametro_lote t, orvex_pcp.parametro_lote_usuario u");
    q.add(" WHERE t.codigo_empresa = :codigo_empresa");
    q.add("   AND t.numero_lote = :numero_lote");
    q.add("   AND t.origem = :origem");
    q.add("   AND t.operacao = :operacao");
    q.add("   AND t.id_parametro_lote = u.id_parametro_lote");
    q.add("   AND u.usuario = TRIM(CAST(USER AS text))");
    q.setParam(QStringLiteral("codigo_empresa"), codigoEmpresa);
    q.setParam(QStringLiteral("numero_lote"), numeroLote);
    q.setParam(QStringLiteral("origem"), origem);
    q.setParam(QStringLiteral("operacao"), operacao);
    q.open();
}

// A missing employee gives nullopt, while an employee without rights gives a LotRights holding
// zeros. AlteraLote depends on this difference to choose between a silent return and a notice.
std::optional<LotRights> lotRightsOfSessionUser() {
    Query q;
    q.add("SELECT /*PRG# 4902*/ PERMITE_REIMPRESSAO_ETIQUETAS, PERMITE_ALTERAR_LOTE_IMP_EQTA,");
    q.add("       SOLICITA_SENHA_ALTERA_LOTE");
    q.add("  FROM ORVEX_RH.FUNCIONARIO");
    q.add(" WHERE USERNAME = USER");
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // Filled by position, so the values must keep the order of the LotRights fields. All three are
    // int, and a swap would compile unnoticed.
    return LotRights{int(q.field(QStringLiteral("PERMITE_REIMPRESSAO_ETIQUETAS")).asInteger()),
                     int(q.field(QStringLiteral("PERMITE_ALTERAR_LOTE_IMP_EQTA")).asInteger()),
                     int(q.field(QStringLiteral("SOLICITA_SENHA_ALTERA_LOTE")).asInteger())};
}

// The name matches in any letter case, and only the value 1 counts as permission. An unknown user
// and one without the right both give false.
bool userMayChangeLot(const QString& usuario) {
    Query q;
    q.add("SELECT /*PRG# 4902*/ 1 FROM ORVEX_RH.FUNCIONARIO");
    q.add("WHERE UPPER(USERNAME) = UPPER(:USERNAME)");
    q.add("  AND PERMITE_ALTERAR_LOTE_IMP_EQTA = 1");
    q.setParam(QStringLiteral("USERNAME"), usuario);
    q.open();
    return !q.isEmpty();
}

// Looks only at the grant: the lot's company, origin and operation are not compared here, unlike
// in openGrantedLot.
bool lotGrantedTo(const QString& usuario, qlonglong idParametroLote) {
    Query q;
    q.add("select /*PRG# 4902*/ p.id_parametro_lote");
    q.add("  from orvex_pcp.parametro_lote p, orvex_pcp.parametro_lote_usuario u");
    q.add(" where p.id_parametro_lote = u.id_parametro_lote");
    q.add("   and u.usuario = :usuario");
    q.add("   and p.id_parametro_lote = :id_parametro_lote");
    q.setParam(QStringLiteral("usuario"), usuario);
    q.setParam(QStringLiteral("id_parametro_lote"), idParametroLote);
    q.open();
    return !q.isEmpty();
}

// Changes each item of the order that carries the product, so the count can exceed 1. A null
// product matches no row, because an SQL equality with null is not true, and the result is then 0.
long long makeLotDefinitive(qlonglong idParametroLote, qlonglong idTabelaPcp,
                            const QVariant& sequencialProduto) {
    Query q;
    q.add("update /*PRG# 4902*/ orvex_pcp.item_tabela_pcp");
    q.add("   set id_parametro_lote = :id_parametro_lote");
    q.add(" where id_tabela_pcp = :id_tabela_pcp");
    q.add("   and sequencial_produto = :sequencial_produto");
    q.setParam(QStringLiteral("id_parametro_lote"), idParametroLote);
    q.setParam(QStringLiteral("id_tabela_pcp"), idTabelaPcp);
    q.setParam(QStringLiteral("sequencial_produto"), sequencialProduto);
    q.exec();
    return q.rowsAffected();
}

// The false argument keeps the settings for the whole session rather than the current transaction,
// so a lookup opened later still sees them. set_config takes text, which is why the company is
// converted: 7 is stored as "7".
void rememberLookupFilter(qlonglong codigoEmpresa, const QString& origem, const QString& operacao) {
    Query q;
    q.add("SELECT set_config('orvex_lote.codigo_empresa', :codigo_empresa, false),");
    q.add("       set_config('orvex_lote.origem', :origem, false),");
    q.add("       set_config('orvex_lote.operacao', :operacao, false)");
    q.setParam(QStringLiteral("codigo_empresa"), QString::number(codigoEmpresa));
    q.setParam(QStringLiteral("origem"), origem);
    q.setParam(QStringLiteral("operacao"), operacao);
    q.open();
}

// The setting names must match those in rememberLookupFilter. The company is cast back from text
// to bigint for the comparison. current_setting raises an error for a setting that was never made,
// so the text cannot run before the filter is stored.
QString lotLookupStatement() {
    return QStringLiteral(
        "select t.Numero_Lote \"Número do Lote\", T.DESCRICAO \"Descrição\"\n"
        "  from orvex_pcp.parametro_lote t, orvex_pcp.parametro_lote_usuario u\n"
        " where t.codigo_empresa = CAST(current_setting('orvex_lote.codigo_empresa') AS bigint)\n"
        "   AND t.Origem = current_setting('orvex_lote.origem')\n"
        "   AND t.operacao = current_setting('orvex_lote.operacao')\n"
        "   AND t.id_parametro_lote = u.id_parametro_lote AND u.usuario LIKE CAST(USER AS text)");
}

} // namespace lots::production_lot_queries
