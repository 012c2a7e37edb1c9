#pragma once

// The statements of box numbering and of the box record, one function per statement, named by what
// it asks or does. Each runs on the session it is given (the job's own) and throws
// platform::db::DbError when the server refuses it; transactions are the caller's.

#include "core/session.h"
#include "label_job.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace labels::box_queries {

// --- Box number -------------------------------------------------------------------------------------

// The line's factory code as written (a text that holds a number); empty when the line is unknown.
QString factoryCode(const core::Session& session, double idLinhaProducao);

// How the company numbers its boxes. A company without parameters numbers with the default picture
// and without the factory code.
struct NumberParameters {
    QString formatoNumeroCaixa;
    qlonglong imprimeEmpresa = 0;
};
NumberParameters numberParameters(const core::Session& session, const QVariant& codigoEmpresa);

// --- Box record -------------------------------------------------------------------------------------

// The box row of the label (key etiqueta.idLoteEntradaGerado), its 41 columns as the label gives them.
void insertBox(const core::Session& session, const TEtiqueta& etiqueta);

// What the lot account needs of a reprocessed box; none when the box (with its product's material) is
// not found.
struct ReprocessedBox {
    QVariant idLoteEntrada;
    QVariant sequencialProduto;
    QVariant codigoAlmoxarifado;
    QVariant numeroCaixa;
    QVariant dataProducao;
    QVariant peso;
    QVariant tipoMovimento;
    QVariant especieMovimento;
};
std::optional<ReprocessedBox> reprocessedBox(const core::Session& session, const QVariant& idLoteEntrada);
void markBoxReprocessed(const core::Session& session, const QVariant& idLoteEntrada);
// Books the reprocessed box's exit from the lot account.
void bookReprocessedExit(const core::Session& session, const ReprocessedBox& box);

void linkInternalLabel(const core::Session& session, const QVariant& idEtiquetaInterna,
                       const QVariant& idLoteEntrada);

void insertAutomaticProduction(const core::Session& session, qlonglong idProducaoAutomatica,
                               const TEtiqueta& etiqueta, const QString& stringPlc);

// Adds the entry's pieces to the box's link with its slaughter lot, or inserts the link under
// `idLink` when the box has none with that lot yet.
void addSlaughterLotPieces(const core::Session& session, qlonglong idLink, const QVariant& idLoteEntrada,
                           const TLoteAbate& entrada);

// Puts the box numbered `numeroCaixa` (the label's own box `idLoteEntrada` when it recorded one) on the
// chosen free position of the shelves of the kind ("P" the product's shelves, "A" loose shelves).
// Returns whether a position was taken.
bool placeBoxOnShelf(const core::Session& session, const QString& tipoPrateleira, double sequencialProduto,
                     const QString& numeroCaixa, const QVariant& idLoteEntrada);

// --- Undo -------------------------------------------------------------------------------------------

// Undoes the box whose label was not printed, telling the server why, in one statement that commits by
// itself (orvex_pcp_pkg_lote_entrada.desfaz_caixa_nao_impressa): frees its shelf position and internal
// labels, removes its lot account bookings and process records, records the cancellation, deletes the
// box and gives back the box it reprocessed. The server takes only the login's own recent box, not
// shipped or reversed; a box whose cancellation is recorded already counts as undone.
// `palletsEncerrados` are the pallets the box's transaction closed: the server opens the one the box
// filled again when it can. Returns those of them that are still closed, whose labels are to be printed.
std::vector<qlonglong> undoBoxNotPrinted(const core::Session& session, const QVariant& idLoteEntrada,
                                         const QString& motivo,
                                         const std::vector<qlonglong>& palletsEncerrados);
// Records why the label's box, drawn and then rolled back with its transaction, was never kept
// (orvex_pcp_pkg_lote_entrada.registra_cancelamento_impressao, which checks the login's line and
// company). Outside the label's transaction: it commits by itself.
void recordPrintCancellation(const core::Session& session, const TEtiqueta& etiqueta, const QString& motivo);

// --- Slaughter registration -------------------------------------------------------------------------

// The registrations match on the badge's first four characters, the slaughter day and the company.
// Each returns the number of rows marked.
long long markSlaughterPrinted(const core::Session& session, const QString& cracha, const QVariant& dataAbate,
                               const QVariant& codigoEmpresa);
// Marks as copied only registrations already printed.
long long markSlaughterSecondCopy(const core::Session& session, const QString& cracha,
                                  const QVariant& dataAbate, const QVariant& codigoEmpresa);

} // namespace labels::box_queries
