#pragma once

// The box record of an accepted label and what hangs on it: the ORVEX_PCP.LOTE_ENTRADA row, the
// reprocessed box it replaces, internal-label links, the pre-label's automatic production entry, the
// slaughter-lot links and the shelf position; the undo of a label whose print failed; and the mark on
// the animal's slaughter registration.
//
// Everything of one label's record is written in one transaction (recordLabel): a failure at any step,
// a lost connection included, leaves nothing of the box behind but the record of why it was not kept
// (orvex_pcp.cancelamento_impressao, written apart). A box goes on its item's pallet open at the moment
// it is recorded.

#include "job_context.h"

#include <QString>

namespace labels {

enum class RecordOutcome {
    recorded,    // box, links and shelf written and committed (or nothing was asked for)
    shelfFailed, // the shelf position could not be taken: everything of the label rolled back, the
                 // operator told; the job goes on
};

// The record steps of one label, in order, inside one transaction on job.session:
//   if validouEtq and geraLoteEntrada: producao := 1 and gerarLoteEntrada;
//   if atualizaLoteAbate = 1: gravarLotesAbate (nothing when the label was refused);
//   if validouEtq and atualizaPrateleira: alocarPrateleira;
// then commit. Any failure rolls back, records the drawn box as not kept with its motive ("05-" box
// record, "06-" slaughter lots, each followed by the message; "01-" shelf, followed by the error) and
// shows "Problemas ao gerar Etiqueta Testeira! " + CR + the error (font 12, error sound). A box record or
// slaughter-lot failure then throws core::SilentAbort (the job ends); a shelf failure returns shelfFailed.
// A box of a shelf kind ("P" or "A") that finds no free position is kept without one, and after the
// commit the operator reads "Prateleiras cheias!" + CR + which box went without a position (font 20,
// error sound).
RecordOutcome recordLabel(LabelJobContext& job);

// The single steps, inside the transaction recordLabel opened. They throw on a database error.
// gravarLotesAbate consumes job.etiqueta.listaLoteAbate (nothing when the label was refused);
// alocarPrateleira returns whether the box took a position (false for a shelf kind other than "P"
// and "A", or when no position is free).
void gerarLoteEntrada(LabelJobContext& job);
void gravarLotesAbate(LabelJobContext& job);
bool alocarPrateleira(LabelJobContext& job);

// Undoes the current label's box after its print failed, in one server call that commits by itself:
// frees the shelf position and internal labels, records why (`motivo`, a two-digit step code, a hyphen
// and a text: "04-Falha na impressão"), deletes the box, and restores a reprocessed box and drops its lot
// account booking of today. Only while the box waits for its label (job.caixaSemEtiqueta, set by
// recordLabel): nothing when the label has no box of its own or its primary label printed, and nothing
// the second time. The pallet the box filled and closed is opened again when it can be
// (etiqueta.palletsEncerrados then keeps only the pallets still closed, whose labels the station prints;
// a box that stays keeps them all). When the job's session is lost the undo runs on a new session of the same login;
// job.session stays the dead one. A box that cannot be undone (the server out of reach, or refusing) is
// written to the undo journal (undo_journal.h) for the station's next start, and the error is thrown
// (platform::db::DbError, or std::runtime_error).
void desfazerEtiqueta(LabelJobContext& job, const QString& motivo);

// Marks the slaughter registration of `etiqueta.cracha` as printed (or as copied, for a second copy).
// Throws platform::db::DbError.
void marcarRegistroAbate(LabelJobContext& job, const TEtiqueta& etiqueta);

} // namespace labels
