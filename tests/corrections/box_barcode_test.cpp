/*
 * Checks how a box number is cut out of a scanned barcode by the positions a layout gives. Each
 * CutCase holds the arguments of one cutBoxNumber call and the result expected from it; the
 * instantiation at the end hands the cases to the fixture, and the single test body runs once per
 * case through GetParam(). A result is an outcome plus a number, and the number is empty unless
 * the outcome is Outcome::number.
 */
#include "corrections/box_barcode.h"

#include <gtest/gtest.h>

namespace corrections {
namespace {

using Outcome = BoxNumberCut::Outcome;

// The demonstration plant's GS1-128 of a company-1 box: 48 characters, the box number at 37 (9 digits)
// followed by the factory code (3).
const BoxBarcodeLayout kGs1{.numeroCaixa = BarcodeField{.posicao = 37, .qtdDigitos = 9},
                            .codigoFabrica = BarcodeField{.posicao = 46, .qtdDigitos = 3}};
// The pieces before the box number have 16 + 10 + 8 + 2 = 36 characters, so it starts at position
// 37, counting from 1, and the factory code at 37 + 9 = 46. Changing the length of a piece means
// changing the positions in kGs1 too.
const QString kGs1Barcode = QStringLiteral("0107891234567895") + QStringLiteral("3102019820") +
                            QStringLiteral("11261218") + QStringLiteral("21") + QStringLiteral("000036007") +
                            QStringLiteral("007");

// The cases below use designated initializers, which must follow the order of these fields.
struct CutCase {
    const char* what;
    QString barcode;
    BoxBarcodeLayout layout;
    bool imprimeEmpresa;
    Outcome outcome;
    const char* number;
};

class CutBoxNumber : public testing::TestWithParam<CutCase> {};

TEST_P(CutBoxNumber, TakesTheNumberFieldOfTheLayout) {
    const CutCase& c = GetParam();
    const BoxNumberCut cut = cutBoxNumber(c.barcode, c.layout, c.imprimeEmpresa);
    // Both checks are EXPECT, so a wrong outcome still shows the number that came with it.
    EXPECT_EQ(cut.outcome, c.outcome) << c.what;
    EXPECT_EQ(cut.number, QString::fromUtf8(c.number)) << c.what;
}

// With the factory code printed, the cut is 9 + 3 = 12 characters from position 37; without a
// factory field it stays at 9. Blanks must go before counting: two leading ones would shift the
// cut to "210000360070". The 44-character barcode lacks the last digit of the number, and the
// result is tooShort with no number, not the partial "00003600". A barcode that ends early gives
// tooShort, while a layout with no number field, or with one at position 0, gives invalid.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutBoxNumber,
    testing::Values(CutCase{.what = "the factory code printed: the number is longer by its length",
                            .barcode = kGs1Barcode,
                            .layout = kGs1,
                            .imprimeEmpresa = true,
                            .outcome = Outcome::number,
                            .number = "000036007007"},
                    CutCase{.what = "no factory code: the number field alone",
                            .barcode = kGs1Barcode,
                            .layout = kGs1,
                            .imprimeEmpresa = false,
                            .outcome = Outcome::number,
                            .number = "000036007"},
                    CutCase{.what = "blanks around a scan are not part of it",
                            .barcode = QStringLiteral("  ") + kGs1Barcode + QStringLiteral("\r\n"),
                            .layout = kGs1,
                            .imprimeEmpresa = true,
                            .outcome = Outcome::number,
                            .number = "000036007007"},
                    CutCase{.what = "a barcode that ends inside the number is left alone",
                            .barcode = kGs1Barcode.left(44),
                            .layout = kGs1,
                            .imprimeEmpresa = true,
                            .outcome = Outcome::tooShort,
                            .number = ""},
                    CutCase{.what = "a barcode that ends before the number starts",
                            .barcode = QStringLiteral("0107891234567895"),
                            .layout = kGs1,
                            .imprimeEmpresa = false,
                            .outcome = Outcome::tooShort,
                            .number = ""},
                    CutCase{.what = "the company prints its code but the layout has no factory field",
                            .barcode = QStringLiteral("000036007"),
                            .layout = {.numeroCaixa = BarcodeField{.posicao = 1, .qtdDigitos = 9},
                                       .codigoFabrica = std::nullopt},
                            .imprimeEmpresa = true,
                            .outcome = Outcome::number,
                            .number = "000036007"},
                    CutCase{.what = "a layout without a box-number field",
                            .barcode = kGs1Barcode,
                            .layout = {.numeroCaixa = std::nullopt,
                                       .codigoFabrica = BarcodeField{.posicao = 46, .qtdDigitos = 3}},
                            .imprimeEmpresa = true,
                            .outcome = Outcome::invalid,
                            .number = ""},
                    CutCase{.what = "a box-number field that starts before the barcode",
                            .barcode = kGs1Barcode,
                            .layout = {.numeroCaixa = BarcodeField{.posicao = 0, .qtdDigitos = 9},
                                       .codigoFabrica = std::nullopt},
                            .imprimeEmpresa = false,
                            .outcome = Outcome::invalid,
                            .number = ""}));

} // namespace
} // namespace corrections
