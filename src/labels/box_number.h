#pragma once

// Box numbers: drawn from the database's sequence (so stations sharing one server never share a
// number) and written with the company's number picture.

#include "job_context.h"

#include <QString>

namespace labels {

// A whole number written with a number picture: "0" is a digit that is always written, "#" a digit
// written only when significant, any other character is copied. A number with more digits than the
// picture has places keeps them all: the extra digits come before the first digit place.
//   formatNumberPicture(57, "00000000") == "00000057";  formatNumberPicture(5, "#,##0") == "5"
QString formatNumberPicture(qlonglong value, const QString& picture);

// A new box number for the job's line, with the factory code appended when the company asks for it;
// an empty string when anything failed. Also keeps the line's factory code in
// job.etiqueta.codigoFabricaCodBar.
QString gerarNumeroCaixa(LabelJobContext& job);

} // namespace labels
