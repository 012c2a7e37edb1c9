/*
 * Turns kilograms into whole thousandths and does the tare and weight sums on those integers.
 * totalTare gathers packaging, carcass and container tares into one result, which the gross and
 * net functions then take. Formatting works directly from the integers.
 */
#include "tare_calculation.h"

#include <algorithm>
#include <cmath>

namespace station::tares {

namespace {

// Far beyond any load, and small enough that its billionths, and sums and rod products of such weights,
// stay in 64 bits.
constexpr double kLargestKg = 1e9;

QString withDecimals(Thousandths weight, bool grouped) {
    const bool negative = weight < 0;
    // Negating in unsigned arithmetic also covers the lowest 64-bit value. The sign is kept apart
    // because the whole part may be 0, as in -650, written "-0.650".
    const quint64 magnitude = negative ? quint64(0) - quint64(weight) : quint64(weight);
    QString whole = QString::number(magnitude / 1000);
    if (grouped) {
        // Commas go in from the right so earlier positions stay valid: "1234567" gets one at 4,
        // then at 1, giving "1,234,567".
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, u',');
    }
    const QString fraction = QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + whole + u'.' + fraction;
}

} // namespace

Thousandths toThousandths(double kg) {
    // NaN and infinities count as zero; they must be caught before llround, which has no defined
    // result for them.
    if (!std::isfinite(kg))
        return 0;
    kg = std::clamp(kg, -kLargestKg, kLargestKg);
    // To billionths first: a decimal that the double holds just below its half still rounds as written.
    const qint64 billionths = std::llround(kg * 1e9);
    const qint64 half = billionths < 0 ? -500'000 : 500'000;
    // Integer division truncates toward zero, so a half with the value's own sign rounds away from
    // zero: 1.0005 kg is 1,000,500,000 billionths, plus 500,000 and divided gives 1001.
    return (billionths + half) / 1'000'000;
}

double toKg(Thousandths weight) {
    return double(weight) / 1000.0;
}

QString formatWeight(Thousandths weight) {
    return withDecimals(weight, false);
}

QString formatGroupedWeight(Thousandths weight) {
    return withDecimals(weight, true);
}

ContainerTare containerTare(Thousandths containerWeight, qint64 rods, Thousandths rodTare) {
    if (rods < 0 || rods > kMaxRods)
        rods = 0;
    return {containerWeight, rods * rodTare};
}

TotalTare totalTare(const std::optional<PackagingTare>& packaging, const CarcassTare& carcass,
                    const ContainerTare& container) {
    TotalTare tare;
    if (packaging) {
        tare.pesoEmbalagemExterna = packaging->pesoEmbalagem;
        tare.taraEmbalagem = packaging->taraEmbalagem;
        Thousandths reduction = 0;
        if (packaging->utilizaEmbalagemPlastica) {
            tare.pesoEmbalagemAgregado = packaging->pesoEmbalagemPlastica;
            tare.taraAgregada = tare.pesoEmbalagemExterna;
            // Taking off the difference swaps the outer packaging for the plastic one. With outer
            // 650, plastic 50 and a base of 650, the reduction is 600 and the total 50. A base
            // smaller than the reduction makes the total negative, which negative() reports.
            reduction = tare.pesoEmbalagemExterna - tare.pesoEmbalagemAgregado;
        }
        const Thousandths base =
            packaging->taraEmbalagemPrg > 0 ? packaging->taraEmbalagemPrg : packaging->taraTotal;
        tare.total = base - reduction;
    }
    if (carcass.carcaca) {
        tare.pesoCarretilha =
            carcass.produtoCarretilha > 0 ? carcass.produtoCarretilha : carcass.parametroCarretilha;
        if (carcass.utilizaGancheira)
            tare.pesoGancheira =
                carcass.produtoGancheira > 0 ? carcass.produtoGancheira : carcass.parametroGancheira;
    }
    tare.total += tare.pesoCarretilha + tare.pesoGancheira + container.total();
    return tare;
}

ShownWeights weightsOfReading(Thousandths reading, const TotalTare& tare, bool plastic) {
    // With plastic, gross exceeds net by exactly taraAgregada. A reading of 10000 with a total of
    // 50 and 650 added back shows 10600 gross and 9950 net.
    return {plastic ? reading - tare.total + tare.taraAgregada : reading, reading - tare.total};
}

ShownWeights proposedStandardWeight(Thousandths registeredNet, Thousandths tare) {
    return {registeredNet + tare, registeredNet};
}

ShownWeights enteredStandardWeight(Thousandths value, const TotalTare& tare, bool plastic) {
    // Unlike a reading, the plastic gross here loses only the plastic weight, so trolley, hook
    // rack and container stay in it; the net still loses the whole tare.
    return {plastic ? value - tare.pesoEmbalagemAgregado + tare.taraAgregada : value, value - tare.total};
}

ToleranceRange toleranceRange(Thousandths pesoLiquido, Thousandths variacaoMinimo,
                              Thousandths variacaoMaximo) {
    // The variations are distances from the net weight, not limits: 20000 with 500 and 1000 gives
    // 19500 to 21000.
    return {pesoLiquido - variacaoMinimo, pesoLiquido + variacaoMaximo};
}

QString toleranceRefusal(const ToleranceRange& range) {
    return QStringLiteral("Peso Líquido Inválido\rDeve estar entre ") + formatGroupedWeight(range.min) +
           QStringLiteral(" Kg e ") + formatGroupedWeight(range.max) + QStringLiteral(" Kg !");
}

} // namespace station::tares
