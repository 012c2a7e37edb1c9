#pragma once

// The statements of the production lot: which lot parameter serves the station's operation or order
// item, its flags, and who may change it. Every value is bound.

#include "platform/db/query.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace lots::production_lot_queries {

using platform::db::Query;

// The operation lot (lots of the company for the origin and operation) and the order-item lot; both
// have the columns "Número do Lote", "Descrição" and "Operação", the operation lot also
// id_parametro_lote. Parameters: codigo_empresa, origem, username, and operacao or
// id_item_tabela_pcp and id_tabela_pcp.
QString lotSearchStatement();
QString orderItemLotSearchStatement();

void openLotSearch(Query& q, const QString& statement, const QVariantHash& params);

// The flags of a lot number of the company are station::queries::openLotParameters
// (station/print_queries.h): the station's print preparation reads them too.

// A lot number valid for the company, the station's origin and operation, and granted to the session's
// user (Q_ParametroLote of the lot change dialog).
void openGrantedLot(Query& q, qlonglong codigoEmpresa, qlonglong numeroLote, const QString& origem,
                    const QString& operacao);

// The lot rights of the session's user; nothing when the user is no employee.
struct LotRights {
    int permiteReimpressao = 0;
    int permiteAlterarLote = 0;
    int solicitaSenha = 0;
};
std::optional<LotRights> lotRightsOfSessionUser();

// Whether the employee `usuario` may change the lot.
bool userMayChangeLot(const QString& usuario);

// Whether the lot parameter is granted to `usuario`.
bool lotGrantedTo(const QString& usuario, qlonglong idParametroLote);

// Makes the lot definitive for the order's item of the product. Returns the rows changed.
long long makeLotDefinitive(qlonglong idParametroLote, qlonglong idTabelaPcp,
                            const QVariant& sequencialProduto);

// The lookup of the lot change dialog reads the company, origin and operation from session settings,
// so that the shared lookup dialog, which takes only a statement's text, never has them written into
// it. rememberLookupFilter sets them; lotLookupStatement reads them and the session's user.
void rememberLookupFilter(qlonglong codigoEmpresa, const QString& origem, const QString& operacao);
QString lotLookupStatement();

} // namespace lots::production_lot_queries
