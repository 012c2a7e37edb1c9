// What a text in the product field is, without the screen: every kind of code with its boundaries, the
// fields of a portioned barcode, the keys of a keyboard reader, and random input that must neither crash
// nor hang the classifier.

#include "station/product_codes.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace station;

namespace {

// A portioned barcode: product 00001001, 12 500 g gross, 12 000 g net, 3 pieces, 15/08/2026.
const QString kPortioned32 = QStringLiteral("F0000100101250001200000315082026");

// `decoded` is empty for the kinds empty and invalidPortioned; for plain codes and GTINs it is the
// text without its outer blanks.
struct ClassifyCase {
    const char* text;
    ProductCodeKind kind;
    const char* decoded; // the product code it stands for
};

class ClassifyTest : public testing::TestWithParam<ClassifyCase> {};

// Both functions receive the untrimmed text, so each has to deal with the blanks itself: " 1001 "
// must give plainCode from one and "1001" from the other.
TEST_P(ClassifyTest, KindAndProductCode) {
    const ClassifyCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(classifyProductCode(text), c.kind) << c.text;
    EXPECT_EQ(decodedProductCode(text), QString::fromUtf8(c.decoded)) << c.text;
}

// A text that just misses the GTIN, label or QR shape falls back to plainCode, but one that begins
// with a capital F and cannot be read becomes invalidPortioned. "F0000100101250001200000331022026"
// has the right length and digits throughout, yet 31/02/2026 is no date. "F+0001001..." keeps a
// number parser from accepting a sign as part of the product field.
INSTANTIATE_TEST_SUITE_P(
    ProductCodes, ClassifyTest,
    testing::Values(
        ClassifyCase{.text = "", .kind = ProductCodeKind::empty, .decoded = ""},
        ClassifyCase{.text = "   ", .kind = ProductCodeKind::empty, .decoded = ""},
        ClassifyCase{.text = "0", .kind = ProductCodeKind::empty, .decoded = ""},
        ClassifyCase{.text = " 0 ", .kind = ProductCodeKind::empty, .decoded = ""},
        ClassifyCase{.text = "00", .kind = ProductCodeKind::plainCode, .decoded = "00"},
        ClassifyCase{.text = "1001", .kind = ProductCodeKind::plainCode, .decoded = "1001"},
        ClassifyCase{.text = " 1001 ", .kind = ProductCodeKind::plainCode, .decoded = "1001"},
        ClassifyCase{.text = "abc'; DROP TABLE x; --",
                     .kind = ProductCodeKind::plainCode,
                     .decoded = "abc'; DROP TABLE x; --"},
        // GTIN-13: right check digit, wrong check digit, one digit short, one too many
        ClassifyCase{.text = "7891234010018", .kind = ProductCodeKind::gtin13, .decoded = "7891234010018"},
        ClassifyCase{.text = "7891234010019", .kind = ProductCodeKind::plainCode, .decoded = "7891234010019"},
        ClassifyCase{.text = "789123401001", .kind = ProductCodeKind::plainCode, .decoded = "789123401001"},
        ClassifyCase{
            .text = "78912340100180", .kind = ProductCodeKind::plainCode, .decoded = "78912340100180"},
        // internal labels: characters 11 to 18 without their leading zeros
        ClassifyCase{
            .text = "1234567890000010011234", .kind = ProductCodeKind::internalLabel, .decoded = "1001"},
        ClassifyCase{
            .text = "0000000000000000000000", .kind = ProductCodeKind::internalLabel, .decoded = "0"},
        ClassifyCase{
            .text = "9999999999123456789999", .kind = ProductCodeKind::internalLabel, .decoded = "12345678"},
        ClassifyCase{.text = "123456789000001001123",
                     .kind = ProductCodeKind::plainCode,
                     .decoded = "123456789000001001123"},
        ClassifyCase{.text = "12345678900000100112345",
                     .kind = ProductCodeKind::plainCode,
                     .decoded = "12345678900000100112345"},
        ClassifyCase{.text = "12345678900000100112a4",
                     .kind = ProductCodeKind::plainCode,
                     .decoded = "12345678900000100112a4"},
        // the same label inside a QR payload
        ClassifyCase{
            .text = "=1234567890000010011234&", .kind = ProductCodeKind::qrPayload, .decoded = "1001"},
        ClassifyCase{
            .text = "= 1234567890000010011234 &", .kind = ProductCodeKind::qrPayload, .decoded = "1001"},
        ClassifyCase{.text = "=123456789000001001123&",
                     .kind = ProductCodeKind::plainCode,
                     .decoded = "=123456789000001001123&"},
        ClassifyCase{.text = "=1234567890000010011234",
                     .kind = ProductCodeKind::plainCode,
                     .decoded = "=1234567890000010011234"},
        // portioned barcodes: 32 characters read, 31 do not, fields that are not digits do not
        ClassifyCase{.text = "F0000100101250001200000315082026",
                     .kind = ProductCodeKind::portioned,
                     .decoded = "1001"},
        ClassifyCase{.text = "F0000100101250001200000315082026XYZ",
                     .kind = ProductCodeKind::portioned,
                     .decoded = "1001"},
        ClassifyCase{.text = "F000010010125000120000031508202",
                     .kind = ProductCodeKind::invalidPortioned,
                     .decoded = ""},
        ClassifyCase{.text = "F", .kind = ProductCodeKind::invalidPortioned, .decoded = ""},
        ClassifyCase{.text = "F00001001012500012000003150820AB",
                     .kind = ProductCodeKind::invalidPortioned,
                     .decoded = ""},
        ClassifyCase{.text = "F0000100101250001200000331022026",
                     .kind = ProductCodeKind::invalidPortioned,
                     .decoded = ""},
        ClassifyCase{.text = "F+000100101250001200000315082026",
                     .kind = ProductCodeKind::invalidPortioned,
                     .decoded = ""},
        ClassifyCase{.text = "f0000100101250001200000315082026",
                     .kind = ProductCodeKind::plainCode,
                     .decoded = "f0000100101250001200000315082026"}));

TEST(PortionedLabelTest, FieldsAtTheirPositions) {
    // The 32 characters split as F, 00001001, 012500, 012000, 003 and 15082026, which is 1 + 8 + 6
    // + 6 + 3 + 8.
    const auto label = parsePortionedLabel(kPortioned32);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->codigoProduto, 1001);
    // The label holds grams and the field holds kilograms: 012500 becomes 12.5.
    EXPECT_DOUBLE_EQ(label->pesoBruto, 12.5);
    EXPECT_DOUBLE_EQ(label->pesoLiquido, 12.0);
    EXPECT_EQ(label->quantidadePeca, 3);
    EXPECT_EQ(label->dataProducao, QDate(2026, 8, 15));
    // Without its last character the date has seven digits, and the whole label is refused rather
    // than read in part.
    EXPECT_FALSE(parsePortionedLabel(kPortioned32.left(31)));
}

TEST(Gtin13Test, CheckDigit) {
    // The digits weigh 1 and 3 in turn from the left: 7+9+2+4+1+0 = 23, and 3 x (8+1+3+0+0+1) =
    // 39. The sum is 62, and 8 is missing to reach 70.
    EXPECT_EQ(gtin13CheckDigit(u"789123401001"), 8);
    // A sum that is already a multiple of ten gives 0, not 10.
    EXPECT_EQ(gtin13CheckDigit(u"000000000000"), 0);
    EXPECT_EQ(gtin13CheckDigit(u"400638133393"), 1);
    // Eleven digits, or a letter among twelve characters, give no check digit at all.
    EXPECT_FALSE(gtin13CheckDigit(u"40063813339"));
    EXPECT_FALSE(gtin13CheckDigit(u"40063813339x"));
    EXPECT_TRUE(isValidGtin13(u"4006381333931"));
    EXPECT_FALSE(isValidGtin13(u"4006381333932"));
    // digits of another script are no GTIN digits
    EXPECT_FALSE(isValidGtin13(QStringLiteral("٤٠٠٦٣٨١٣٣٣٩٣١")));
}

// The two flags are the state after the last key: "=12345" leaves both set because no "&" has
// closed the payload yet.
struct KeysCase {
    const char* keys;
    const char* digits;
    bool insideQr;
    bool usedQr;
};

class InternalLabelKeysTest : public testing::TestWithParam<KeysCase> {};

TEST_P(InternalLabelKeysTest, DigitsAndQrState) {
    const KeysCase& c = GetParam();
    // These three variables carry the reader's whole state from one key to the next; the caller
    // owns them and starts with no digits and both flags off.
    QString digitos;
    bool ler = false;
    bool utiliza = false;
    for (const QChar key : QString::fromUtf8(c.keys))
        feedInternalLabelKey(key, digitos, ler, utiliza);
    EXPECT_EQ(digitos, QString::fromUtf8(c.digits)) << c.keys;
    EXPECT_EQ(ler, c.insideQr) << c.keys;
    EXPECT_EQ(utiliza, c.usedQr) << c.keys;
}

// "&" ends the payload but leaves usedQr set, so the caller can still tell where the digits came
// from. Letters are dropped without clearing the digits already pending. In "&&==" the leading "&"
// opens nothing, and the "=" that follows does, since no digits are pending.
INSTANTIATE_TEST_SUITE_P(
    ProductCodes, InternalLabelKeysTest,
    testing::Values(KeysCase{.keys = "1234567890000010011234",
                             .digits = "1234567890000010011234",
                             .insideQr = false,
                             .usedQr = false},
                    KeysCase{.keys = "=1234567890000010011234&",
                             .digits = "1234567890000010011234",
                             .insideQr = false,
                             .usedQr = true},
                    KeysCase{.keys = "=12345", .digits = "12345", .insideQr = true, .usedQr = true},
                    // "=" opens a payload only while no digits are pending
                    KeysCase{.keys = "12=34", .digits = "1234", .insideQr = false, .usedQr = false},
                    KeysCase{.keys = "a1b2", .digits = "12", .insideQr = false, .usedQr = false},
                    KeysCase{.keys = "&&==", .digits = "", .insideQr = true, .usedQr = true}));

// Nothing clears the digits between these keys, so without a limit the text would grow to 100000
// characters. The test sets a ceiling of 1000 and does not fix the exact limit.
TEST(InternalLabelKeysTest, PendingDigitsStayBounded) {
    QString digitos;
    bool ler = false;
    bool utiliza = false;
    for (int i = 0; i < 100000; ++i)
        feedInternalLabelKey(u'7', digitos, ler, utiliza);
    EXPECT_LE(digitos.size(), 1000);
}

// Random texts of every length up to 10 000 characters, biased towards the characters that matter
// ("F", "=", "&", digits, blanks): the classifier answers for each, and what it decodes is consistent
// with the kind it gave.
TEST(ProductCodesFuzzTest, RandomInputNeverCrashesOrHangs) {
    // The fixed seed repeats the same texts on every run, so a failure can be reproduced.
    QRandomGenerator random(20261215);
    // The last character takes two UTF-16 units in a QString, and at() picks single units, so
    // halves of the pair also turn up alone.
    const QString alphabet = QStringLiteral("F=& 0123456789abcXYZ'\";%_\\\t\nçã€\U0001F600");
    for (int round = 0; round < 20000; ++round) {
        // Twenty of the 20000 rounds use 10000 characters; the others use 0 to 39, a range that
        // includes the 22 characters of an internal label and the 32 of a portioned barcode.
        const int length = round % 1000 == 0 ? 10000 : int(random.bounded(40));
        QString text;
        text.reserve(length);
        for (int i = 0; i < length; ++i) {
            // About one character in twenty is an arbitrary UTF-16 unit, NUL and lone surrogates
            // included.
            if (random.bounded(20) == 0)
                text.append(QChar(char16_t(random.bounded(0x10000))));
            else
                text.append(alphabet.at(int(random.bounded(alphabet.size()))));
        }
        const ProductCodeKind kind = classifyProductCode(text);
        const QString decoded = decodedProductCode(text);
        switch (kind) {
        case ProductCodeKind::empty:
        case ProductCodeKind::invalidPortioned:
            EXPECT_TRUE(decoded.isEmpty());
            break;
        case ProductCodeKind::internalLabel:
        case ProductCodeKind::qrPayload:
        case ProductCodeKind::portioned:
            EXPECT_FALSE(decoded.isEmpty());
            // The product field is eight characters wide, and leading zeros can only shorten it; a
            // field of zeros still gives "0", hence the check above that the code is not empty.
            EXPECT_LE(decoded.size(), 8);
            break;
        case ProductCodeKind::plainCode:
        case ProductCodeKind::gtin13:
            EXPECT_EQ(decoded, text.trimmed());
            break;
        }
        // The key reader gets the same text with a fresh state, and whatever digits remain go on
        // to internalLabelProductCode, which must cope with any number of them.
        QString digitos;
        bool ler = false;
        bool utiliza = false;
        for (const QChar key : std::as_const(text))
            feedInternalLabelKey(key, digitos, ler, utiliza);
        (void)internalLabelProductCode(digitos);
    }
}

} // namespace
