/*
 * Recognises and takes apart the texts a reader or keyboard puts into the product field, without
 * keeping any state. Classification trims the text and tries the formats one after the other;
 * decoding classifies first and then calls the parser of the format found. The parsers return
 * nullopt for a text that does not fit, and they check length and digits before they cut out
 * fields. The key function works on digits and flags that belong to the caller.
 */
#include "product_codes.h"

namespace station {

namespace {

// Only 0 to 9 count, not the digits of other scripts, which QChar::isDigit would accept. An empty
// text is refused.
bool allDigits(QStringView text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// A field of digits only (no sign, no blanks: QString::toInt would accept " +12").
std::optional<qlonglong> digitsValue(QStringView text) {
    if (!allDigits(text))
        return std::nullopt;
    return text.toLongLong();
}

// The scan stops before the last digit, so "00012340" gives "12340" and "00000000" gives "0", not
// an empty text.
QString withoutLeadingZeros(QStringView digits) {
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits.at(first) == u'0')
        ++first;
    return digits.mid(first).toString();
}

// Digits kept for an internal label being read: far more than a label, so a runaway reader cannot grow
// the buffer without end.
constexpr int kMaximumPendingDigits = 256;

} // namespace

std::optional<int> gtin13CheckDigit(QStringView first12) {
    if (first12.size() != 12 || !allDigits(first12))
        return std::nullopt;
    int sum = 0;
    // Weights alternate 1 and 3 from the left. For 123456789012 the sum is 26 + 3 * 22 = 92, and
    // the check digit is 8. The outer remainder turns a 10 into 0 when the sum ends in 0.
    for (int i = 0; i < 12; ++i)
        sum += (first12.at(i).unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

bool isValidGtin13(QStringView text) {
    if (text.size() != 13 || !allDigits(text))
        return false;
    return gtin13CheckDigit(text.first(12)) == text.at(12).unicode() - u'0';
}

bool isInternalLabel(QStringView text) {
    return text.size() == kInternalLabelLength && allDigits(text);
}

std::optional<QString> internalLabelProductCode(QStringView label) {
    if (!isInternalLabel(label))
        return std::nullopt;
    return withoutLeadingZeros(label.mid(10, 8));
}

std::optional<QString> qrPayloadLabel(QStringView text) {
    const QStringView trimmed = text.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(u'=') || !trimmed.endsWith(u'&'))
        return std::nullopt;
    // Drops the two marks, then the blanks between them and the label.
    const QStringView inside = trimmed.sliced(1, trimmed.size() - 2).trimmed();
    if (!isInternalLabel(inside))
        return std::nullopt;
    return inside.toString();
}

std::optional<PortionedLabel> parsePortionedLabel(QStringView text) {
    const QStringView code = text.trimmed();
    if (!code.startsWith(u'F') || code.size() < kPortionedMinimumLength)
        return std::nullopt;
    const auto produto = digitsValue(code.sliced(1, 8));
    const auto bruto = digitsValue(code.sliced(9, 6));
    const auto liquido = digitsValue(code.sliced(15, 6));
    const auto pecas = digitsValue(code.sliced(21, 3));
    const auto dia = digitsValue(code.sliced(24, 2));
    const auto mes = digitsValue(code.sliced(26, 2));
    const auto ano = digitsValue(code.sliced(28, 4));
    if (!produto || !bruto || !liquido || !pecas || !dia || !mes || !ano)
        return std::nullopt;
    const QDate data{int(*ano), int(*mes), int(*dia)};
    // Digits alone do not make a date: 31 02 2024 is refused here.
    if (!data.isValid())
        return std::nullopt;
    PortionedLabel label;
    label.codigoProduto = *produto;
    // Grams are whole numbers below a million: dividing their integer keeps three exact places.
    label.pesoBruto = double(*bruto) / 1000.0;
    label.pesoLiquido = double(*liquido) / 1000.0;
    label.quantidadePeca = int(*pecas);
    label.dataProducao = data;
    return label;
}

// "F" is tested first, so a text starting with it is never taken as a plain code. The digit
// formats differ in length and cannot be confused; 13 digits with a wrong check digit fall through
// to plainCode.
ProductCodeKind classifyProductCode(QStringView text) {
    const QStringView code = text.trimmed();
    if (code.isEmpty() || code == u"0")
        return ProductCodeKind::empty;
    if (code.startsWith(u'F'))
        return parsePortionedLabel(code) ? ProductCodeKind::portioned : ProductCodeKind::invalidPortioned;
    if (isInternalLabel(code))
        return ProductCodeKind::internalLabel;
    if (qrPayloadLabel(code))
        return ProductCodeKind::qrPayload;
    if (isValidGtin13(code))
        return ProductCodeKind::gtin13;
    return ProductCodeKind::plainCode;
}

// The optionals are dereferenced without a test because the classification has already parsed the
// same text with success.
QString decodedProductCode(QStringView text) {
    const QStringView code = text.trimmed();
    switch (classifyProductCode(code)) {
    case ProductCodeKind::plainCode:
    case ProductCodeKind::gtin13:
        return code.toString();
    case ProductCodeKind::internalLabel:
        return *internalLabelProductCode(code);
    case ProductCodeKind::qrPayload:
        return *internalLabelProductCode(*qrPayloadLabel(code));
    case ProductCodeKind::portioned:
        return QString::number(parsePortionedLabel(code)->codigoProduto);
    case ProductCodeKind::empty:
    case ProductCodeKind::invalidPortioned:
        break;
    }
    return {};
}

// An "=" that arrives while digits are pending is ignored like other characters. "&" ends the
// payload but leaves the digits and utilizaQrCode as they are, for the caller to use.
void feedInternalLabelKey(QChar key, QString& digitos, bool& lerQrCode, bool& utilizaQrCode) {
    if (key == u'=' && digitos.trimmed().isEmpty()) {
        lerQrCode = true;
        utilizaQrCode = true;
        return;
    }
    if (key == u'&') {
        lerQrCode = false;
        return;
    }
    if (key < u'0' || key > u'9')
        return;
    if (lerQrCode)
        digitos = digitos.trimmed();
    // Once 256 digits are pending, further ones are dropped and the earlier ones stay.
    if (digitos.size() < kMaximumPendingDigits)
        digitos.append(key);
}

} // namespace station
