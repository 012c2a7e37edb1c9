#pragma once

// What a text typed or read into the product field is: a product code, a GTIN-13, a 22-digit internal
// label (also inside a QR code's payload), or a portioned-product barcode. No widget and no database
// here: the screen decides what to look up and what to tell the operator.

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace station {

enum class ProductCodeKind {
    empty,            // nothing, or "0": the field is treated as empty
    plainCode,        // any other text: looked up as a product code as it is
    gtin13,           // 13 digits whose last is the GTIN check digit
    internalLabel,    // 22 digits; the product code is characters 11 to 18
    qrPayload,        // "=" ... "&" around a 22-digit internal label
    portioned,        // "F" and at least 32 characters whose fields all read
    invalidPortioned, // starts with "F" but is too short or a field does not read
};

// A portioned-product barcode's fields. Characters (1-based): 2-9 product code, 10-15 gross weight in
// grams, 16-21 net weight in grams, 22-24 pieces, 25-26 day, 27-28 month, 29-32 year.
struct PortionedLabel {
    qlonglong codigoProduto = 0;
    double pesoBruto = 0;   // kg
    double pesoLiquido = 0; // kg
    int quantidadePeca = 0;
    QDate dataProducao;
};

// The length of an internal label.
constexpr int kInternalLabelLength = 22;
// The shortest portioned-product barcode.
constexpr int kPortionedMinimumLength = 32;

ProductCodeKind classifyProductCode(QStringView text);

// The GTIN check digit (0-9) of the first twelve digits; nullopt when they are not twelve digits.
std::optional<int> gtin13CheckDigit(QStringView first12);
// Thirteen digits whose last is the check digit of the twelve before it.
bool isValidGtin13(QStringView text);

// Exactly 22 digits.
bool isInternalLabel(QStringView text);
// The product code of an internal label: characters 11 to 18 read as a number, so leading zeros go
// ("0" when they are all zeros); nullopt when the text is not an internal label.
std::optional<QString> internalLabelProductCode(QStringView label);
// The internal label of a QR code's payload ("=" label "&", blanks around it allowed); nullopt otherwise.
std::optional<QString> qrPayloadLabel(QStringView text);

// The fields of a portioned-product barcode (the text is trimmed first); nullopt when it does not start
// with "F", is shorter than 32 characters, or a field is not made of digits or the date does not exist.
std::optional<PortionedLabel> parsePortionedLabel(QStringView text);

// The product code a text stands for once decoded: the trimmed text itself for a plain code or a GTIN-13
// typed into the field (the field takes codes; GTIN-13 codes are looked up by the barcode reading), the
// code inside an internal label, a QR payload or a portioned barcode; empty for an empty text, "0" or an
// invalid portioned barcode.
QString decodedProductCode(QStringView text);

// One key of a keyboard reader as the product field receives it, on the field's state: "=" with no
// digits pending opens a QR code's payload (lerQrCode and utilizaQrCode set), "&" closes it, a digit is
// appended to the digits of the internal label being read (inside a payload, to the trimmed digits),
// anything else is ignored. The digits stop growing far beyond a label's length.
void feedInternalLabelKey(QChar key, QString& digitos, bool& lerQrCode, bool& utilizaQrCode);

} // namespace station
