#pragma once

// Box numbers: drawn from the database's sequence (so stations sharing one server never share a
// number) and written with the company's number picture.

#include "job_context.h"
#include "number_picture.h"

#include <QString>

namespace labels {

// A new box number for the job's line, with the factory code appended when the company asks for it;
// an empty string when anything failed, and then, when `motivo` is given, why (in the operator's words
// or the server's text). Also keeps the line's factory code in job.etiqueta.codigoFabricaCodBar.
QString gerarNumeroCaixa(LabelJobContext& job, QString* motivo = nullptr);

// The box number of the job's next label. A box is never recorded without its number (a label query
// that selects by number would print every earlier such box again): when the number cannot be drawn the
// operator is told why (font 20, error sound) and the job stops (core::SilentAbort).
QString boxNumberForNextLabel(LabelJobContext& job);

} // namespace labels
