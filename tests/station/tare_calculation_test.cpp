// The tare arithmetic without the screen: the total tare from each source, the weights the standard
// weight shows, the variable standard weight's tolerance, and the rounding that keeps net = gross - tare
// exact in what is shown.

#include "station/tare_calculation.h"

#include <gtest/gtest.h>
#include <limits>

using namespace station::tares;

namespace {

// The tare of a product whose packaging base is 1.200 (TARA_TOTAL), outer packaging 0.600, plastic 0.050.
PackagingTare packaging(bool plastic, Thousandths taraEmbalagemPrg = 0) {
    // Weights here are whole thousandths of a kilogram, so 50 is 0.050. An order item tare of 0,
    // the default, means that the item has none and taraTotal is used as the base.
    PackagingTare p;
    p.utilizaEmbalagemPlastica = plastic;
    p.pesoEmbalagemPlastica = 50;
    p.pesoEmbalagem = 600;
    p.taraEmbalagemPrg = taraEmbalagemPrg;
    // No case below expects a total of 700, so a calculation that picked this field up by mistake
    // would show.
    p.taraEmbalagem = 700;
    p.taraTotal = 1200;
    return p;
}

// The list is positional: carcass or not, the trolley of the parameters and of the product,
// whether a hook rack is used, then the rack of the parameters and of the product. A product value
// of 0 falls back to the parameters' 1500 or 2000.
CarcassTare carcass(Thousandths produtoCarretilha, bool gancheira, Thousandths produtoGancheira = 0) {
    return {true, 1500, produtoCarretilha, gancheira, 2000, produtoGancheira};
}

struct TareCase {
    const char* name;
    // std::nullopt stands for no packaging at all, which differs from a packaging whose weights
    // are zero.
    std::optional<PackagingTare> packaging;
    CarcassTare carcass;
    ContainerTare container;
    Thousandths total;
    Thousandths carretilha;
    Thousandths gancheira;
    // The outer packaging set apart when a plastic bag is used, 600 in the PlasticPackaging case.
    // It is 0 wherever plastic packaging is off, and weightsOfReading needs it to build the gross
    // weight.
    Thousandths taraAgregada;
};

// Runs totalTare on one source at a time, then on all of them together, without a database or a
// screen.
class TotalTareCases : public testing::TestWithParam<TareCase> {};

// The parts are compared as well as the total, because two wrong parts could still add up to the
// right sum.
TEST_P(TotalTareCases, AddsEverySourceOfTheBox) {
    const TareCase& c = GetParam();
    const TotalTare tare = totalTare(c.packaging, c.carcass, c.container);
    EXPECT_EQ(tare.total, c.total);
    EXPECT_EQ(tare.pesoCarretilha, c.carretilha);
    EXPECT_EQ(tare.pesoGancheira, c.gancheira);
    EXPECT_EQ(tare.taraAgregada, c.taraAgregada);
    // Zero does not count as negative: a box without a tare is valid.
    EXPECT_EQ(tare.negative(), c.total < 0);
}

// With everything present the sources simply add up: 650 of packaging, 1500 and 2000 of carcass
// equipment and 4000 of container and rods make 8150. NoTrolleyForOtherProducts has the same
// equipment weights but is not a carcass, so none of them count. The last case gives 1000 - (1500
// - 0) = -500, which is returned as it is; totalTare reports a negative total and leaves the
// refusal to its caller.
INSTANTIATE_TEST_SUITE_P(
    Sources, TotalTareCases,
    testing::Values(TareCase{.name = "NoProduct",
                             .packaging = std::nullopt,
                             .carcass = {},
                             .container = {},
                             .total = 0,
                             .carretilha = 0,
                             .gancheira = 0,
                             .taraAgregada = 0},
                    TareCase{.name = "PackagingBaseIsTheTotalWhenTheItemHasNone",
                             .packaging = packaging(false),
                             .carcass = {},
                             .container = {},
                             .total = 1200,
                             .carretilha = 0,
                             .gancheira = 0,
                             .taraAgregada = 0},
                    TareCase{.name = "ItemPackagingTareWinsWhenAboveZero",
                             .packaging = packaging(false, 900),
                             .carcass = {},
                             .container = {},
                             .total = 900,
                             .carretilha = 0,
                             .gancheira = 0,
                             .taraAgregada = 0},
                    // The plastic bag stands in for the outer packaging: 1.200 - (0.600 - 0.050).
                    TareCase{.name = "PlasticPackaging",
                             .packaging = packaging(true),
                             .carcass = {},
                             .container = {},
                             .total = 650,
                             .carretilha = 0,
                             .gancheira = 0,
                             .taraAgregada = 600},
                    TareCase{.name = "CarcassTrolleyOfTheParameters",
                             .packaging = std::nullopt,
                             .carcass = carcass(0, false),
                             .container = {},
                             .total = 1500,
                             .carretilha = 1500,
                             .gancheira = 0,
                             .taraAgregada = 0},
                    TareCase{.name = "CarcassTrolleyOfTheProduct",
                             .packaging = std::nullopt,
                             .carcass = carcass(1200, false),
                             .container = {},
                             .total = 1200,
                             .carretilha = 1200,
                             .gancheira = 0,
                             .taraAgregada = 0},
                    TareCase{.name = "HookRackOnlyWhenTheProductUsesOne",
                             .packaging = std::nullopt,
                             .carcass = carcass(0, true),
                             .container = {},
                             .total = 3500,
                             .carretilha = 1500,
                             .gancheira = 2000,
                             .taraAgregada = 0},
                    TareCase{.name = "HookRackOfTheProduct",
                             .packaging = std::nullopt,
                             .carcass = carcass(0, true, 1800),
                             .container = {},
                             .total = 3300,
                             .carretilha = 1500,
                             .gancheira = 1800,
                             .taraAgregada = 0},
                    TareCase{.name = "NoTrolleyForOtherProducts",
                             .packaging = std::nullopt,
                             .carcass = {false, 1500, 0, true, 2000, 0},
                             .container = {},
                             .total = 0,
                             .carretilha = 0,
                             .gancheira = 0,
                             .taraAgregada = 0},
                    TareCase{.name = "ContainerAndRods",
                             .packaging = std::nullopt,
                             .carcass = {},
                             .container = containerTare(3000, 4, 250),
                             .total = 4000,
                             .carretilha = 0,
                             .gancheira = 0,
                             .taraAgregada = 0},
                    TareCase{.name = "AllTogether",
                             .packaging = packaging(true),
                             .carcass = carcass(0, true),
                             .container = containerTare(3000, 4, 250),
                             .total = 8150,
                             .carretilha = 1500,
                             .gancheira = 2000,
                             .taraAgregada = 600},
                    // A plastic bag heavier than the packaging base: refused by the screen.
                    TareCase{.name = "NegativeWhenThePlasticReductionExceedsTheBase",
                             .packaging = PackagingTare{true, 0, 1500, 0, 0, 1000},
                             .carcass = {},
                             .container = {},
                             .total = -500,
                             .carretilha = 0,
                             .gancheira = 0,
                             .taraAgregada = 1500}),
    [](const testing::TestParamInfo<TareCase>& info) { return std::string(info.param.name); });

// Rods and container stay apart in the result, 4 x 250 = 1000 beside 3000, so that a caller can
// show them separately and still take the sum from total().
TEST(ContainerTare, RodsTimesTheirTareAndTheContainerApart) {
    const ContainerTare tare = containerTare(3000, 4, 250);
    EXPECT_EQ(tare.recipiente, 3000);
    EXPECT_EQ(tare.varas, 1000);
    EXPECT_EQ(tare.total(), 4000);
    // A count no one can have typed counts as no rods, never as an overflowing tare.
    EXPECT_EQ(containerTare(3000, -2, 250).total(), 3000);
    // Multiplying this count by 250 would overflow 64 bits, so the count has to be checked before
    // the multiplication.
    EXPECT_EQ(containerTare(3000, std::numeric_limits<qint64>::max(), 250).total(), 3000);
    // The limit itself is still a valid count; rods are ignored from the next number up.
    EXPECT_EQ(containerTare(3000, kMaxRods, 250).varas, kMaxRods * 250);
}

// The net is the reading less the tare, 20000 - 650 = 19350. With plastic packaging the gross is
// that net with the outer packaging of 600 added back, 19950; otherwise it is the reading itself,
// and 20000 - 1200 leaves 18800.
TEST(ShownWeights, ReadingWithPlasticPackaging) {
    const TotalTare tare = totalTare(packaging(true), {}, {});
    const ShownWeights shown = weightsOfReading(20000, tare, true);
    EXPECT_EQ(formatWeight(shown.gross), "19.950");
    EXPECT_EQ(formatWeight(shown.net), "19.350");
    const ShownWeights plain = weightsOfReading(20000, totalTare(packaging(false), {}, {}), false);
    EXPECT_EQ(plain.gross, 20000);
    EXPECT_EQ(plain.net, 18800);
}

// The registered weight is net, so the tare is added to reach the gross: 18000 + 650 = 18650. This
// is the opposite direction from a reading, where the gross is known and the net is derived.
TEST(ShownWeights, AutomaticStandardWeightProposesNetPlusTare) {
    const ShownWeights shown = proposedStandardWeight(18000, 650);
    EXPECT_EQ(shown.gross, 18650);
    EXPECT_EQ(shown.net, 18000);
}

// The value entered includes the tare, so 18650 - 650 = 18000 is recorded whichever way the flag
// is set.
TEST(ShownWeights, EnteredStandardWeightRecordsValueLessTare) {
    const TotalTare tare = totalTare(packaging(true), {}, {});
    const ShownWeights plastic = enteredStandardWeight(18650, tare, true);
    EXPECT_EQ(plastic.net, 18000);
    // For plastic packaging the bag is taken out of the gross and the outer packaging put in. The
    // sum is left written out to show where each part comes from.
    EXPECT_EQ(plastic.gross, 18650 - 50 + 600);
    // The same tare with the flag off: the gross is then the entered value, which shows that the
    // flag affects the gross and not the net.
    const ShownWeights plain = enteredStandardWeight(18650, tare, false);
    EXPECT_EQ(plain.gross, 18650);
    EXPECT_EQ(plain.net, 18000);
}

// Another struct of this name exists in the screen tests. Both sit in unnamed namespaces, so they
// stay separate types even when linked into one program.
struct ToleranceCase {
    Thousandths net;
    bool accepted;
};

class VariableStandardWeight : public testing::TestWithParam<ToleranceCase> {};

// Registered net 20, variations 0.5 below and 1 above: both ends belong to the range.
TEST_P(VariableStandardWeight, AcceptsWithinTheToleranceBothEndsIncluded) {
    // The variations are distances from the registered net, not limits: 20000 - 500 = 19500 and
    // 20000 + 1000 = 21000.
    const ToleranceRange range = toleranceRange(20000, 500, 1000);
    EXPECT_EQ(range.contains(GetParam().net), GetParam().accepted) << GetParam().net;
}

// The values just outside are a single thousandth away, the smallest step there is, so an end
// wrongly left out or a range one step too wide would be caught.
INSTANTIATE_TEST_SUITE_P(Ends, VariableStandardWeight,
                         testing::Values(ToleranceCase{.net = 19400, .accepted = false},
                                         ToleranceCase{.net = 19499, .accepted = false},
                                         ToleranceCase{.net = 19500, .accepted = true},
                                         ToleranceCase{.net = 20000, .accepted = true},
                                         ToleranceCase{.net = 21000, .accepted = true},
                                         ToleranceCase{.net = 21001, .accepted = false}));

// The text is compared whole, including the carriage return between its two lines and the three
// decimals.
TEST(VariableStandardWeightMessage, NamesTheRangeWithGroupedThousands) {
    EXPECT_EQ(toleranceRefusal(toleranceRange(20000, 500, 1000)),
              QStringLiteral("Peso Líquido Inválido\rDeve estar entre 19.500 Kg e 21.000 Kg !"));
    // With no variation the range shrinks to one value and both limits read the same. From a
    // thousand kilograms up, the comma groups the digits.
    EXPECT_EQ(toleranceRefusal(toleranceRange(1250000, 0, 0)),
              QStringLiteral("Peso Líquido Inválido\rDeve estar entre 1,250.000 Kg e 1,250.000 Kg !"));
}

// Most decimal fractions have no exact double, so the stored 0.6505 may lie slightly to either
// side of the half. toThousandths must round by the decimal as written, giving 651, and mirror
// that for negative values. Noise such as that in 0.1 + 0.2 must vanish, an enormous value stops
// at a fixed limit, and a NaN counts as 0.
TEST(Rounding, ThousandthsHalfAwayFromZeroAsTheDecimalIsWritten) {
    const struct {
        double kg;
        Thousandths expected;
    } cases[] = {
        {.kg = 0.6505, .expected = 651},
        {.kg = 0.6504999, .expected = 650},
        {.kg = -0.6505, .expected = -651},
        {.kg = 1.0005, .expected = 1001},
        {.kg = 2.675, .expected = 2675},
        {.kg = 0.1 + 0.2, .expected = 300},
        {.kg = 19.35, .expected = 19350},
        {.kg = 0, .expected = 0},
        {.kg = -0.0004, .expected = 0},
        {.kg = 1e300, .expected = 1'000'000'000'000},
        {.kg = std::numeric_limits<double>::quiet_NaN(), .expected = 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toThousandths(c.kg), c.expected) << c.kg;
}

// Rounding comes before subtracting. For 19.9995 and 0.3333 that gives 20000 - 333 = 19667, which
// agrees with the texts 20.000 and 0.333. Subtracting first would give 19.6662, shown as 19.666,
// and the three labels would no longer add up.
TEST(Rounding, NetShownIsAlwaysGrossShownLessTareShown) {
    // Tares and readings with more decimals than shown: once in thousandths the texts agree exactly.
    for (double tareKg : {0.6505, 0.0015, 1.2345, 0.3333}) {
        // The reading of 0.001 lies below every tare in the list, so negative net weights are
        // covered too.
        for (double readingKg : {20.0, 19.9995, 0.001, 12.3456}) {
            const Thousandths tare = toThousandths(tareKg);
            const Thousandths reading = toThousandths(readingKg);
            // The last member alone carries the tare; the other sources stay at 0 and plastic
            // packaging is off, so nothing but the total takes part.
            const ShownWeights shown = weightsOfReading(reading, TotalTare{0, 0, 0, 0, 0, 0, tare}, false);
            EXPECT_EQ(toThousandths(formatWeight(shown.gross).toDouble()) -
                          toThousandths(formatWeight(tare).toDouble()),
                      toThousandths(formatWeight(shown.net).toDouble()))
                << tareKg << " " << readingKg;
            // And the double the screen keeps gives back the same thousandths.
            EXPECT_EQ(toThousandths(toKg(shown.net)), shown.net);
        }
    }
}

// Negative values keep their leading zero, and the sign stands before the first group.
TEST(Format, FixedAndGrouped) {
    EXPECT_EQ(formatWeight(0), "0.000");
    EXPECT_EQ(formatWeight(650), "0.650");
    EXPECT_EQ(formatWeight(-650), "-0.650");
    EXPECT_EQ(formatWeight(1234500), "1234.500");
    EXPECT_EQ(formatGroupedWeight(1234500), "1,234.500");
    EXPECT_EQ(formatGroupedWeight(-123456789012), "-123,456,789.012");
    EXPECT_EQ(formatGroupedWeight(999), "0.999");
}

} // namespace
