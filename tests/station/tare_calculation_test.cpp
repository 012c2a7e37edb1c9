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
    PackagingTare p;
    p.utilizaEmbalagemPlastica = plastic;
    p.pesoEmbalagemPlastica = 50;
    p.pesoEmbalagem = 600;
    p.taraEmbalagemPrg = taraEmbalagemPrg;
    p.taraEmbalagem = 700;
    p.taraTotal = 1200;
    return p;
}

CarcassTare carcass(Thousandths produtoCarretilha, bool gancheira, Thousandths produtoGancheira = 0) {
    return {true, 1500, produtoCarretilha, gancheira, 2000, produtoGancheira};
}

struct TareCase {
    const char* name;
    std::optional<PackagingTare> packaging;
    CarcassTare carcass;
    ContainerTare container;
    Thousandths total;
    Thousandths carretilha;
    Thousandths gancheira;
    Thousandths taraAgregada;
};

class TotalTareCases : public testing::TestWithParam<TareCase> {};

TEST_P(TotalTareCases, AddsEverySourceOfTheBox) {
    const TareCase& c = GetParam();
    const TotalTare tare = totalTare(c.packaging, c.carcass, c.container);
    EXPECT_EQ(tare.total, c.total);
    EXPECT_EQ(tare.pesoCarretilha, c.carretilha);
    EXPECT_EQ(tare.pesoGancheira, c.gancheira);
    EXPECT_EQ(tare.taraAgregada, c.taraAgregada);
    EXPECT_EQ(tare.negative(), c.total < 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, TotalTareCases,
    testing::Values(
        TareCase{"NoProduct", std::nullopt, {}, {}, 0, 0, 0, 0},
        TareCase{"PackagingBaseIsTheTotalWhenTheItemHasNone", packaging(false), {}, {}, 1200, 0, 0, 0},
        TareCase{"ItemPackagingTareWinsWhenAboveZero", packaging(false, 900), {}, {}, 900, 0, 0, 0},
        // The plastic bag stands in for the outer packaging: 1.200 - (0.600 - 0.050).
        TareCase{"PlasticPackaging", packaging(true), {}, {}, 650, 0, 0, 600},
        TareCase{"CarcassTrolleyOfTheParameters", std::nullopt, carcass(0, false), {}, 1500, 1500, 0, 0},
        TareCase{"CarcassTrolleyOfTheProduct", std::nullopt, carcass(1200, false), {}, 1200, 1200, 0, 0},
        TareCase{
            "HookRackOnlyWhenTheProductUsesOne", std::nullopt, carcass(0, true), {}, 3500, 1500, 2000, 0},
        TareCase{"HookRackOfTheProduct", std::nullopt, carcass(0, true, 1800), {}, 3300, 1500, 1800, 0},
        TareCase{"NoTrolleyForOtherProducts", std::nullopt, {false, 1500, 0, true, 2000, 0}, {}, 0, 0, 0, 0},
        TareCase{"ContainerAndRods", std::nullopt, {}, containerTare(3000, 4, 250), 4000, 0, 0, 0},
        TareCase{"AllTogether", packaging(true), carcass(0, true), containerTare(3000, 4, 250), 8150, 1500,
                 2000, 600},
        // A plastic bag heavier than the packaging base: refused by the screen.
        TareCase{"NegativeWhenThePlasticReductionExceedsTheBase",
                 PackagingTare{true, 0, 1500, 0, 0, 1000},
                 {},
                 {},
                 -500,
                 0,
                 0,
                 1500}),
    [](const testing::TestParamInfo<TareCase>& info) { return std::string(info.param.name); });

TEST(ContainerTare, RodsTimesTheirTareAndTheContainerApart) {
    const ContainerTare tare = containerTare(3000, 4, 250);
    EXPECT_EQ(tare.recipiente, 3000);
    EXPECT_EQ(tare.varas, 1000);
    EXPECT_EQ(tare.total(), 4000);
    // A count no one can have typed counts as no rods, never as an overflowing tare.
    EXPECT_EQ(containerTare(3000, -2, 250).total(), 3000);
    EXPECT_EQ(containerTare(3000, std::numeric_limits<qint64>::max(), 250).total(), 3000);
    EXPECT_EQ(containerTare(3000, kMaxRods, 250).varas, kMaxRods * 250);
}

TEST(ShownWeights, ReadingWithPlasticPackaging) {
    const TotalTare tare = totalTare(packaging(true), {}, {});
    const ShownWeights shown = weightsOfReading(20000, tare, true);
    EXPECT_EQ(formatWeight(shown.gross), "19.950");
    EXPECT_EQ(formatWeight(shown.net), "19.350");
    const ShownWeights plain = weightsOfReading(20000, totalTare(packaging(false), {}, {}), false);
    EXPECT_EQ(plain.gross, 20000);
    EXPECT_EQ(plain.net, 18800);
}

TEST(ShownWeights, AutomaticStandardWeightProposesNetPlusTare) {
    const ShownWeights shown = proposedStandardWeight(18000, 650);
    EXPECT_EQ(shown.gross, 18650);
    EXPECT_EQ(shown.net, 18000);
}

TEST(ShownWeights, EnteredStandardWeightRecordsValueLessTare) {
    const TotalTare tare = totalTare(packaging(true), {}, {});
    const ShownWeights plastic = enteredStandardWeight(18650, tare, true);
    EXPECT_EQ(plastic.net, 18000);
    EXPECT_EQ(plastic.gross, 18650 - 50 + 600);
    const ShownWeights plain = enteredStandardWeight(18650, tare, false);
    EXPECT_EQ(plain.gross, 18650);
    EXPECT_EQ(plain.net, 18000);
}

struct ToleranceCase {
    Thousandths net;
    bool accepted;
};

class VariableStandardWeight : public testing::TestWithParam<ToleranceCase> {};

// Registered net 20, variations 0.5 below and 1 above: both ends belong to the range.
TEST_P(VariableStandardWeight, AcceptsWithinTheToleranceBothEndsIncluded) {
    const ToleranceRange range = toleranceRange(20000, 500, 1000);
    EXPECT_EQ(range.contains(GetParam().net), GetParam().accepted) << GetParam().net;
}

INSTANTIATE_TEST_SUITE_P(Ends, VariableStandardWeight,
                         testing::Values(ToleranceCase{19400, false}, ToleranceCase{19499, false},
                                         ToleranceCase{19500, true}, ToleranceCase{20000, true},
                                         ToleranceCase{21000, true}, ToleranceCase{21001, false}));

TEST(VariableStandardWeightMessage, NamesTheRangeWithGroupedThousands) {
    EXPECT_EQ(toleranceRefusal(toleranceRange(20000, 500, 1000)),
              QStringLiteral("Peso Líquido Inválido\rDeve estar entre 19.500 Kg e 21.000 Kg !"));
    EXPECT_EQ(toleranceRefusal(toleranceRange(1250000, 0, 0)),
              QStringLiteral("Peso Líquido Inválido\rDeve estar entre 1,250.000 Kg e 1,250.000 Kg !"));
}

TEST(Rounding, ThousandthsHalfAwayFromZeroAsTheDecimalIsWritten) {
    const struct {
        double kg;
        Thousandths expected;
    } cases[] = {
        {0.6505, 651},
        {0.6504999, 650},
        {-0.6505, -651},
        {1.0005, 1001},
        {2.675, 2675},
        {0.1 + 0.2, 300},
        {19.35, 19350},
        {0, 0},
        {-0.0004, 0},
        {1e300, 1'000'000'000'000},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toThousandths(c.kg), c.expected) << c.kg;
}

TEST(Rounding, NetShownIsAlwaysGrossShownLessTareShown) {
    // Tares and readings with more decimals than shown: once in thousandths the texts agree exactly.
    for (double tareKg : {0.6505, 0.0015, 1.2345, 0.3333}) {
        for (double readingKg : {20.0, 19.9995, 0.001, 12.3456}) {
            const Thousandths tare = toThousandths(tareKg);
            const Thousandths reading = toThousandths(readingKg);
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
