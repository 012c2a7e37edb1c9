#pragma once

// The pallet a box goes on, chosen inside the box's own transaction. Several stations may fill one
// item's pallet at once; each box takes the item's open pallet FOR UPDATE before it counts the boxes on
// it, so the boxes of one pallet are recorded one after the other and each sees every box before it:
//
// * A box that finds its pallet already full (its balance at or below 0 with something on it: a pallet
//   reopened full, or programmed for less meanwhile) closes it, and goes on the next open pallet.
// * With no open pallet (the box before it filled and closed the station's pallet), the box opens the
//   next one like the station's pallet (ON CONFLICT with the item's one open pallet: a station that
//   opened it first is joined).
// * The box that fills its pallet (the last of its boxes, or the one that reaches its weight) closes it,
//   storing it at the item's address when the item says so.
//
// The closing commits with the box that decided it, and only that box's job reports the pallet for its
// label (etiqueta.palletsEncerrados). A box undone after its commit because its label did not print
// opens the pallet it filled again (desfazerEtiqueta, box_record.h). The trigger that keeps boxes off closed
// pallets takes the pallet FOR SHARE in the same transaction, after this lock.

#include "job_context.h"

namespace labels {

// Before the box's insert, inside its transaction: sets etiqueta.idPallet to the pallet the box goes
// on, closing a full pallet it finds on the way. Nothing for a job without a pallet (idPallet not
// above 0). When no open pallet can be found or opened, the named pallet stays (and the server refuses
// the box if it is closed). Returns the pallet taken FOR UPDATE, 0 when none was.
qlonglong choosePalletOfBox(LabelJobContext& job);

// After the box's insert, in the same transaction: closes `travado`, the pallet choosePalletOfBox
// took, when the box filled it.
void closeFullPallet(LabelJobContext& job, qlonglong travado);

} // namespace labels
