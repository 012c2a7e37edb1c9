#pragma once

// A label's layout filled from the job and sent to the printer: old-style layouts (registers of fields
// around the layout's query, written to a print file or built in memory) and new-style layouts (a
// printer-language template per resolution with <<COLUMN>> markers).

#include "job_context.h"

namespace labels {

// Prints the primary layout, or the secondary one when `secundaria`. True when the label reached the
// printer, and when the secondary layout was asked for and the job has none. Sets job.etiquetaImpressa
// (not in the no-secondary case). Shows its own messages; throws core::SilentAbort when the job must
// end (missing layout, failure recording the layout's use or the slaughter registration).
bool imprimirLayout(LabelJobContext& job, bool secundaria);

} // namespace labels
