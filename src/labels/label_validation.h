#pragma once

#include "job_context.h"

namespace labels {

// The checks of traceability and quantities before a label is recorded; outcome in job.validouEtq.
void validarEtiqueta(LabelJobContext& job);

} // namespace labels
