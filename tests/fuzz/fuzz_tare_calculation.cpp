// The tare arithmetic: every weight from eight bytes as a double (NaN and infinities included), taken to
// thousandths as the screen takes a field or a column. The sums stay exact and in range (no overflow),
// the shown net is the shown gross less the tare, and the weight texts read back as the weights.

#include "fuzz_input.h"
#include "station/tare_calculation.h"

#include <QStringList>

namespace {

using namespace station::tares;

// Turning each double into whole thousandths at the source lets the checks below compare integers
// with ==, with no tolerance.
Thousandths weight(fuzz::Input& in) {
    return toThousandths(in.anyDouble());
}

// The text read back as thousandths; "-0.650" and "1,234.500" alike.
qint64 readBack(QString text) {
    // Dropping the grouping commas first lets one reader serve both the plain and the grouped
    // format.
    text.remove(u',');
    const QStringList parts = text.split(u'.');
    fuzz::require(parts.size() == 2 && parts[1].size() == 3, "three decimals");
    bool wholeOk = false;
    bool fractionOk = false;
    const qint64 whole = parts[0].toLongLong(&wholeOk);
    const qint64 fraction = parts[1].toLongLong(&fractionOk);
    fuzz::require(wholeOk && fractionOk, "digits");
    // The sign has to come from the text, because "-0" parses as 0. For "-0.650" whole is 0 and
    // fraction 650, giving -650; for "-1.250" the result is -1000 - 250 = -1250.
    const bool negative = parts[0].startsWith(u'-');
    return whole * 1000 + (negative ? -fraction : fraction);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    // Without the flag the packaging stays absent, which is a different case from a packaging
    // whose weights are all zero.
    std::optional<PackagingTare> packaging;
    if (in.flag()) {
        PackagingTare p;
        p.utilizaEmbalagemPlastica = in.flag();
        p.pesoEmbalagemPlastica = weight(in);
        p.pesoEmbalagem = weight(in);
        p.taraEmbalagemPrg = weight(in);
        p.taraEmbalagem = weight(in);
        p.taraTotal = weight(in);
        packaging = p;
    }
    CarcassTare carcass;
    carcass.carcaca = in.flag();
    carcass.parametroCarretilha = weight(in);
    carcass.produtoCarretilha = weight(in);
    carcass.utilizaGancheira = in.flag();
    carcass.parametroGancheira = weight(in);
    carcass.produtoGancheira = weight(in);
    // The rods run from -100 to 12650 in steps of 50, so negative values are tried too.
    const qint64 rods = qint64(in.between(0, 255)) * 50 - 100;
    const ContainerTare container = containerTare(weight(in), rods, weight(in));
    const TotalTare tare = totalTare(packaging, carcass, container);

    for (const Thousandths w : {tare.total, tare.taraAgregada, tare.pesoCarretilha, container.total()})
        fuzz::require(readBack(formatWeight(w)) == w && readBack(formatGroupedWeight(w)) == w,
                      "a weight text reads back as the weight");

    // Absent packaging counts as no plastic; the flag is read only when there is a packaging to
    // hold it.
    const bool plastic = packaging && packaging->utilizaEmbalagemPlastica;
    const Thousandths reading = weight(in);
    const ShownWeights shown = weightsOfReading(reading, tare, plastic);
    // The net rule holds with or without plastic, while the gross is tied to the tare only without
    // it. A reading of 10000 with a tare of 650 must show a net of 9350 and, without plastic, a
    // gross of 10000.
    fuzz::require(shown.net == reading - tare.total, "net is the reading less the tare");
    if (!plastic)
        fuzz::require(shown.gross - shown.net == tare.total, "net is gross less the tare");

    const Thousandths registered = weight(in);
    const ShownWeights proposed = proposedStandardWeight(registered, tare.total);
    // Unlike a reading, a proposed weight has no exception for plastic: the function is given only
    // the total tare.
    fuzz::require(proposed.gross - proposed.net == tare.total, "a proposed standard weight keeps the tare");
    const ShownWeights entered = enteredStandardWeight(weight(in), tare, plastic);
    fuzz::require(readBack(formatWeight(entered.net)) == entered.net, "the net text reads back");

    const ToleranceRange range = toleranceRange(registered, weight(in), weight(in));
    // The three weights are arbitrary, so the registered one may fall anywhere. Should min come
    // out above max, the right side is false and contains must say so too.
    fuzz::require(range.contains(registered) == (range.min <= registered && registered <= range.max),
                  "a range holds what lies between its ends");
    // The search uses the grouped form, as in 1,234.500, so the refusal must write its lower end
    // that way.
    fuzz::require(toleranceRefusal(range).contains(formatGroupedWeight(range.min)),
                  "the refusal names its ends");
    // Exact equality of doubles is intended: 650 becomes 0.65, must come back as 650 and give the
    // same 0.65 again. A conversion that cut instead of rounding could lose a thousandth.
    fuzz::require(toKg(toThousandths(toKg(reading))) == toKg(reading), "thousandths survive the double");
    return 0;
}
