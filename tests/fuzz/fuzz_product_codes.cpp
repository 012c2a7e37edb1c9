// The product field's codes: what a text typed or read into it is, the code it stands for, and the keys
// of a keyboard reader. The classification must agree with the readings it rests on.

#include "fuzz_input.h"
#include "station/product_codes.h"

using station::ProductCodeKind;

// The same bytes go through the classifier, the decoder and the parsers below them, so each branch
// can compare independent answers about one text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // The view points into text, which must outlive it. The classifier gets the untrimmed text, so
    // comparing its results with this view also checks that outer spaces make no difference.
    const QStringView trimmed = QStringView(text).trimmed();
    const ProductCodeKind kind = station::classifyProductCode(text);
    const QString decoded = station::decodedProductCode(text);

    const auto portioned = station::parsePortionedLabel(text);
    // The equality works both ways: a label that parses must be classified as portioned, and the
    // reverse. That is why the portioned case of the switch has nothing left to check.
    fuzz::require((kind == ProductCodeKind::portioned) == portioned.has_value(), "portioned when it reads");
    if (portioned) {
        fuzz::require(portioned->dataProducao.isValid(), "a portioned label has a real date");
        // The values are in kilograms: six digits of grams reach at most 999.999, hence the bound
        // of 1000.
        fuzz::require(portioned->pesoBruto >= 0 && portioned->pesoBruto < 1000,
                      "gross grams below a million");
        fuzz::require(portioned->pesoLiquido >= 0 && portioned->pesoLiquido < 1000,
                      "net grams below a million");
        fuzz::require(portioned->quantidadePeca >= 0 && portioned->quantidadePeca < 1000,
                      "three digits of pieces");
        // QString::number writes no leading zeros, so the decoded code must have none either.
        fuzz::require(decoded == QString::number(portioned->codigoProduto), "its product code");
    }
    // There is no default, so a new kind would pass here unchecked until it gets its own case.
    switch (kind) {
    case ProductCodeKind::empty:
    case ProductCodeKind::invalidPortioned:
        fuzz::require(decoded.isEmpty(), "nothing to look up");
        break;
    case ProductCodeKind::plainCode:
    case ProductCodeKind::gtin13:
        fuzz::require(decoded == trimmed, "a code is looked up as typed");
        break;
    case ProductCodeKind::internalLabel: {
        fuzz::require(station::isInternalLabel(trimmed), "22 digits");
        const auto code = station::internalLabelProductCode(trimmed);
        // The optional is tested before it is dereferenced. Eight characters is the most that
        // positions 11 to 18 can give.
        fuzz::require(code && *code == decoded && !decoded.isEmpty() && decoded.size() <= 8,
                      "characters 11 to 18");
        break;
    }
    case ProductCodeKind::qrPayload: {
        const auto label = station::qrPayloadLabel(trimmed);
        fuzz::require(label && station::isInternalLabel(*label), "a payload holds an internal label");
        fuzz::require(decoded.size() <= 8 && !decoded.isEmpty(), "the label's product code");
        break;
    }
    case ProductCodeKind::portioned:
        break;
    }
    if (kind == ProductCodeKind::gtin13) {
        // This must come before first(12), which needs at least twelve characters; a valid GTIN-13
        // has thirteen.
        fuzz::require(station::isValidGtin13(trimmed), "a valid GTIN-13");
        const auto digit = station::gtin13CheckDigit(trimmed.first(12));
        fuzz::require(digit && *digit >= 0 && *digit <= 9, "a check digit");
    }
    // Here the text has any length and content. No answer is accepted, and only a digit that is
    // returned gets checked.
    if (const auto digit = station::gtin13CheckDigit(text))
        fuzz::require(*digit >= 0 && *digit <= 9, "a check digit is one digit");

    // A keyboard reader typing the text, key by key.
    QString digitos;
    // The pending digits and both flags live outside the loop because each key continues from the
    // state the previous one left.
    bool lerQrCode = false;
    bool utilizaQrCode = false;
    for (const QChar key : text) {
        station::feedInternalLabelKey(key, digitos, lerQrCode, utilizaQrCode);
        fuzz::require(digitos.size() <= 256, "the pending digits stay bounded");
        // The range is spelled out because QChar::isDigit would also accept the decimal digits of
        // other scripts.
        for (const QChar c : digitos)
            fuzz::require(c.isSpace() || (c >= u'0' && c <= u'9'), "only digits are kept");
    }
    return 0;
}
