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

struct ClassifyCase {
    const char* text;
    ProductCodeKind kind;
    const char* decoded; // the product code it stands for
};

class ClassifyTest : public testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTest, KindAndProductCode) {
    const ClassifyCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(classifyProductCode(text), c.kind) << c.text;
    EXPECT_EQ(decodedProductCode(text), QString::fromUtf8(c.decoded)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    ProductCodes, ClassifyTest,
    testing::Values(
        ClassifyCase{"", ProductCodeKind::empty, ""}, ClassifyCase{"   ", ProductCodeKind::empty, ""},
        ClassifyCase{"0", ProductCodeKind::empty, ""}, ClassifyCase{" 0 ", ProductCodeKind::empty, ""},
        ClassifyCase{"00", ProductCodeKind::plainCode, "00"},
        ClassifyCase{"1001", ProductCodeKind::plainCode, "1001"},
        ClassifyCase{" 1001 ", ProductCodeKind::plainCode, "1001"},
        ClassifyCase{"abc'; DROP TABLE x; --", ProductCodeKind::plainCode, "abc'; DROP TABLE x; --"},
        // GTIN-13: right check digit, wrong check digit, one digit short, one too many
        ClassifyCase{"7891234010018", ProductCodeKind::gtin13, "7891234010018"},
        ClassifyCase{"7891234010019", ProductCodeKind::plainCode, "7891234010019"},
        ClassifyCase{"789123401001", ProductCodeKind::plainCode, "789123401001"},
        ClassifyCase{"78912340100180", ProductCodeKind::plainCode, "78912340100180"},
        // internal labels: characters 11 to 18 without their leading zeros
        ClassifyCase{"1234567890000010011234", ProductCodeKind::internalLabel, "1001"},
        ClassifyCase{"0000000000000000000000", ProductCodeKind::internalLabel, "0"},
        ClassifyCase{"9999999999123456789999", ProductCodeKind::internalLabel, "12345678"},
        ClassifyCase{"123456789000001001123", ProductCodeKind::plainCode, "123456789000001001123"},
        ClassifyCase{"12345678900000100112345", ProductCodeKind::plainCode, "12345678900000100112345"},
        ClassifyCase{"12345678900000100112a4", ProductCodeKind::plainCode, "12345678900000100112a4"},
        // the same label inside a QR payload
        ClassifyCase{"=1234567890000010011234&", ProductCodeKind::qrPayload, "1001"},
        ClassifyCase{"= 1234567890000010011234 &", ProductCodeKind::qrPayload, "1001"},
        ClassifyCase{"=123456789000001001123&", ProductCodeKind::plainCode, "=123456789000001001123&"},
        ClassifyCase{"=1234567890000010011234", ProductCodeKind::plainCode, "=1234567890000010011234"},
        // portioned barcodes: 32 characters read, 31 do not, fields that are not digits do not
        ClassifyCase{"F0000100101250001200000315082026", ProductCodeKind::portioned, "1001"},
        ClassifyCase{"F0000100101250001200000315082026XYZ", ProductCodeKind::portioned, "1001"},
        ClassifyCase{"F000010010125000120000031508202", ProductCodeKind::invalidPortioned, ""},
        ClassifyCase{"F", ProductCodeKind::invalidPortioned, ""},
        ClassifyCase{"F00001001012500012000003150820AB", ProductCodeKind::invalidPortioned, ""},
        ClassifyCase{"F0000100101250001200000331022026", ProductCodeKind::invalidPortioned, ""},
        ClassifyCase{"F+000100101250001200000315082026", ProductCodeKind::invalidPortioned, ""},
        ClassifyCase{"f0000100101250001200000315082026", ProductCodeKind::plainCode,
                     "f0000100101250001200000315082026"}));

TEST(PortionedLabelTest, FieldsAtTheirPositions) {
    const auto label = parsePortionedLabel(kPortioned32);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->codigoProduto, 1001);
    EXPECT_DOUBLE_EQ(label->pesoBruto, 12.5);
    EXPECT_DOUBLE_EQ(label->pesoLiquido, 12.0);
    EXPECT_EQ(label->quantidadePeca, 3);
    EXPECT_EQ(label->dataProducao, QDate(2026, 8, 15));
    EXPECT_FALSE(parsePortionedLabel(kPortioned32.left(31)));
}

TEST(Gtin13Test, CheckDigit) {
    EXPECT_EQ(gtin13CheckDigit(u"789123401001"), 8);
    EXPECT_EQ(gtin13CheckDigit(u"000000000000"), 0);
    EXPECT_EQ(gtin13CheckDigit(u"400638133393"), 1);
    EXPECT_FALSE(gtin13CheckDigit(u"40063813339"));
    EXPECT_FALSE(gtin13CheckDigit(u"40063813339x"));
    EXPECT_TRUE(isValidGtin13(u"4006381333931"));
    EXPECT_FALSE(isValidGtin13(u"4006381333932"));
    // digits of another script are no GTIN digits
    EXPECT_FALSE(isValidGtin13(QStringLiteral("٤٠٠٦٣٨١٣٣٣٩٣١")));
}

struct KeysCase {
    const char* keys;
    const char* digits;
    bool insideQr;
    bool usedQr;
};

class InternalLabelKeysTest : public testing::TestWithParam<KeysCase> {};

TEST_P(InternalLabelKeysTest, DigitsAndQrState) {
    const KeysCase& c = GetParam();
    QString digitos;
    bool ler = false;
    bool utiliza = false;
    for (const QChar key : QString::fromUtf8(c.keys))
        feedInternalLabelKey(key, digitos, ler, utiliza);
    EXPECT_EQ(digitos, QString::fromUtf8(c.digits)) << c.keys;
    EXPECT_EQ(ler, c.insideQr) << c.keys;
    EXPECT_EQ(utiliza, c.usedQr) << c.keys;
}

INSTANTIATE_TEST_SUITE_P(
    ProductCodes, InternalLabelKeysTest,
    testing::Values(KeysCase{"1234567890000010011234", "1234567890000010011234", false, false},
                    KeysCase{"=1234567890000010011234&", "1234567890000010011234", false, true},
                    KeysCase{"=12345", "12345", true, true},
                    // "=" opens a payload only while no digits are pending
                    KeysCase{"12=34", "1234", false, false}, KeysCase{"a1b2", "12", false, false},
                    KeysCase{"&&==", "", true, true}));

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
    QRandomGenerator random(20261215);
    const QString alphabet = QStringLiteral("F=& 0123456789abcXYZ'\";%_\\\t\nçã€\U0001F600");
    for (int round = 0; round < 20000; ++round) {
        const int length = round % 1000 == 0 ? 10000 : int(random.bounded(40));
        QString text;
        text.reserve(length);
        for (int i = 0; i < length; ++i) {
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
            EXPECT_LE(decoded.size(), 8);
            break;
        case ProductCodeKind::plainCode:
        case ProductCodeKind::gtin13:
            EXPECT_EQ(decoded, text.trimmed());
            break;
        }
        QString digitos;
        bool ler = false;
        bool utiliza = false;
        for (const QChar key : std::as_const(text))
            feedInternalLabelKey(key, digitos, ler, utiliza);
        (void)internalLabelProductCode(digitos);
    }
}

} // namespace
