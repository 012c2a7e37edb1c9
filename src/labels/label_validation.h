#pragma once

// The checks a label passes before it is recorded: pieces against the raw material that entered the
// order, the box itself (order, lot, product, pieces, tare, weight), the order item's state and
// programmed quantity, language and weight range, dates, the yield rules of deboning lines, the balance
// of a traced reception and of a raw-material return.
//
// Every failed check clears job.validouEtq and tells the operator why through the job's message channel
// (waiting until it has been read); later checks see the label as refused and stay silent, except the
// balance of a raw-material return, which is always told. Every statement runs on the job's session, the
// server clock and the one-value lookups included: it is opened like the station's (same server, user
// and session settings) and the station commits each statement as it runs, so both see the same data,
// while the station's own session stays with the user-interface thread.

#include "job_context.h"
#include "label_validation_queries.h"

#include <QVariant>

namespace labels {

// Runs the checks for the job's current label; the outcome is job.validouEtq. No exception leaves it.
// Side effect: a label that completes the programmed quantity of its order item closes the item, even
// when a later check refuses the label.
void validarEtiqueta(LabelJobContext& job);

// Fills `rastreio` with the balance of the traced reception item `idRastreioOrigem`; zeros and empty
// text when the item has no boxes or is left out of balances. Throws platform::db::DbError.
void verificarSaldoRastreio(LabelJobContext& job, TRastreioOrigem& rastreio,
                            const QVariant& idRastreioOrigem);

} // namespace labels
