/*
 * Cuts the box number out of a scanned barcode by position and length, reporting an unusable
 * layout separately from a barcode that is too short.
 */
#include "box_barcode.h"

#include <algorithm>

namespace corrections {

BoxNumberCut cutBoxNumber(QStringView barcode, const BoxBarcodeLayout& layout, bool imprimeEmpresa) {
    using Outcome = BoxNumberCut::Outcome;
    if (!layout.numeroCaixa || layout.numeroCaixa->posicao < 1 || layout.numeroCaixa->qtdDigitos < 1)
        return {.outcome = Outcome::invalid, .number = {}};
    int length = layout.numeroCaixa->qtdDigitos;
    if (imprimeEmpresa && layout.codigoFabrica)
        length += std::max(layout.codigoFabrica->qtdDigitos, 0);
    const QStringView trimmed = barcode.trimmed();
    const int start = layout.numeroCaixa->posicao - 1;
    if (start >= trimmed.size())
        return {.outcome = Outcome::tooShort, .number = {}};
    const QStringView cut = trimmed.mid(start, length);
    // mid() shortens a cut that runs past the end, so the size reveals it: posicao 3 with 8 + 2
    // digits needs 12 trimmed characters.
    if (cut.size() != length)
        return {.outcome = Outcome::tooShort, .number = {}};
    return {.outcome = Outcome::number, .number = cut.toString()};
}

} // namespace corrections
