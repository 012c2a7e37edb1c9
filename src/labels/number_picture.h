#pragma once

// Whole numbers written with the company's number pictures (box numbers, piece counts). Pure text
// work, kept apart from the box numbering so that it can be exercised on its own.

#include <QString>

namespace labels {

// A whole number written with a number picture: "0" is a digit that is always written, "#" a digit
// written only when significant, any other character is copied. A number with more digits than the
// picture has places keeps them all: the extra digits come before the first digit place.
//   formatNumberPicture(57, "00000000") == "00000057";  formatNumberPicture(5, "#,##0") == "5"
QString formatNumberPicture(qlonglong value, const QString& picture);

} // namespace labels
