#pragma once

// The pallet statements of the station. Every value is bound.

#include "platform/db/query.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace lots::pallet_queries {

using platform::db::Query;

// Q_BuscaPallet: the open pallet of the item (of the workstation too when the item keeps a pallet per
// workstation) with its programmed and produced quantity and balance. Sets the text; the caller sets
// ID_ITEM_TABELA_PCP and NOME_TERMINAL and opens it.
void prepareOpenPallet(Query& q);

// Q_BuscaPalletAnterior: the newest pallet of the item below :id_pallet that was not discarded, with its
// produced quantity. Sets the text; the caller binds ID_ITEM_TABELA_PCP, ID_PALLET, PALLET_DISTINTO,
// NOME_TERMINAL and UNIDADE_PRODUZIDA.
void preparePreviousPallet(Query& q);

// SEQUENCIAL_PRODUTO of the product code; null when there is none.
QVariant productSequence(const QString& codigoProduto);

struct NewPallet {
    qlonglong idPallet = 0;
    QVariant sequencialProduto;
    QVariant codigoAlmoxarifado;
    QVariant desmontarAutomatico;
    qlonglong idItemTabelaPcp = 0;
    QString nomeTerminal;
};
// Inserts the open pallet; false, and nothing inserted, when the item (or item and workstation) already
// has an open pallet: another station opened it first.
bool insertPallet(const NewPallet& pallet);

// Sets the pallet's situation ('C' closed, 'I' open, 'E' discarded), only from `situacaoAtual` when that
// is given. Returns the rows changed.
long long setSituation(qlonglong idPallet, const QString& situacao, const QString& situacaoAtual = {});

// Discards the pallet in use and reopens the previous one, in one transaction: the item's open pallet
// is never two and never none. False, and nothing changed, when the pallet in use holds a box by now
// (another station's, on a shared pallet).
bool discardAndReopen(qlonglong idPalletDescartado, qlonglong idPalletReaberto);

// Stores the pallet at a storage address (orvex_pcp_pkg_pallet.alocar_pallet), which the server refuses
// for a pallet or an address of a company the login may not work for.
void allocatePallet(qlonglong idPallet, const QVariant& idEndereco, const QVariant& idCamara);

// Where a closed pallet is stored: the order item's address and that address's chamber.
struct StorageAddress {
    QVariant idEndereco;
    QVariant idCamara;
};
// Closes the pallet when it is still open, storing it first at `endereco` when one is given, in one
// transaction: a pallet is stored only by the station that closes it, and never stored but left open.
// False, and nothing changed, when it was no longer open (another station closed it).
bool closePallet(qlonglong idPallet, const std::optional<StorageAddress>& endereco);

} // namespace lots::pallet_queries
