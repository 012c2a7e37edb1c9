/*
 * Encodes a weight in kilograms and a stability flag as the bytes of one of five scale formats, or
 * as a line of a weight file. Frames and file lines both get their digits from field, which rounds
 * the weight to whole units of the last decimal and gives no value when the text is too long.
 * frame first clamps the weight and then uses that result unchecked, so the layout has to pass
 * layoutError beforehand; the constructor does not check it. The small format queries (length,
 * decimals, point, sign) give weightError and clamp the same picture of the field.
 */
#include "scale_frames.h"

#include <cmath>

namespace tools::scale {

namespace {

// The filler text of a LibraTek frame between the stability character and the weight, so that the
// weight lands on characters 19-25 of the 25 the station reads.
constexpr char libraTekText[] = " BRUTO(KG)       ";

double power10(int exponent) {
    return std::pow(10.0, exponent);
}

} // namespace

std::optional<Format> formatFromName(const QString& name) {
    // Outer spaces and letter case are ignored, so " Toledo " matches. The names accepted here are
    // the ones formatName returns, so a change in one needs the same change in the other.
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("generic"))
        return Format::Generic;
    if (key == QLatin1String("lider"))
        return Format::Lider;
    if (key == QLatin1String("toledo"))
        return Format::Toledo;
    if (key == QLatin1String("libratek"))
        return Format::LibraTek;
    if (key == QLatin1String("digitron"))
        return Format::Digitron;
    return std::nullopt;
}

QString formatName(Format format) {
    switch (format) {
    case Format::Generic:
        return QStringLiteral("generic");
    case Format::Lider:
        return QStringLiteral("lider");
    case Format::Toledo:
        return QStringLiteral("toledo");
    case Format::LibraTek:
        return QStringLiteral("libratek");
    case Format::Digitron:
        return QStringLiteral("digitron");
    }
    // Reached only by a value outside the enumeration. Without a default label, compilers can warn
    // when a new format lacks a case.
    return {};
}

FrameLayout FrameLayout::defaults(Format format) {
    FrameLayout layout;
    if (format == Format::Digitron) {
        // Six digits with three implied decimals reach 999.999 kg, the same top as the default
        // seven characters that include a point.
        layout.weightLen = 6;
        layout.decimalPoint = false;
    }
    return layout;
}

FrameEncoder::FrameEncoder(Format format, const FrameLayout& layout)
    : format_(format)
    , layout_(layout) {
    // positional reads layout_.decimalPoint directly, while clamp and weightError ask fieldPoint.
    // Clearing the flag here keeps the two in agreement whatever layout the caller passed.
    if (format_ == Format::Digitron)
        layout_.decimalPoint = false;
}

int FrameEncoder::fieldLength() const {
    switch (format_) {
    case Format::Generic:
    case Format::Digitron:
        return layout_.weightLen;
    case Format::Toledo:
        return 6;
    case Format::Lider:
    case Format::LibraTek:
        return 7;
    }
    return 0;
}

// Lider and LibraTek ignore the layout's decimals; frame writes them with a fixed 3.
int FrameEncoder::fieldDecimals() const {
    return format_ == Format::Lider || format_ == Format::LibraTek ? 3 : layout_.decimals;
}

bool FrameEncoder::fieldPoint() const {
    switch (format_) {
    case Format::Generic:
        return layout_.decimalPoint;
    case Format::Lider:
    case Format::LibraTek:
        return true;
    case Format::Toledo:
    case Format::Digitron:
        return false;
    }
    return false;
}

bool FrameEncoder::signedWeights() const {
    // The generic reader rejects any character but digits, one point and spaces, and the Digitron
    // reader keeps only the digits; the other readers convert the text as a number.
    return format_ == Format::Lider || format_ == Format::Toledo || format_ == Format::LibraTek;
}

double FrameEncoder::resolution() const {
    return 1.0 / power10(fieldDecimals());
}

QString FrameEncoder::layoutError() const {
    const auto badCode = [](int code) { return code < 0 || code > 255; };
    if (badCode(layout_.startCode) || badCode(layout_.endCode))
        return QStringLiteral("start and end characters are character codes from 0 to 255");
    // With equal characters, a stable and an unstable frame of the same weight would be identical.
    if (layout_.stableChar == layout_.unstableChar)
        return QStringLiteral("the stable and the unstable characters must differ");
    if (format_ == Format::Lider || format_ == Format::Toledo || format_ == Format::LibraTek) {
        // Code 0 means "no character" only in the positional formats. These three write both bytes
        // unconditionally, so a 0 would go out as a NUL byte.
        if (layout_.startCode == 0 || layout_.endCode == 0)
            return QStringLiteral("the %1 format needs a start and an end character")
                .arg(formatName(format_));
        // field writes at least one digit more than the decimals, so 6 decimals would need 7
        // digits and even zero would not fit.
        if (format_ == Format::Toledo && (layout_.decimals < 0 || layout_.decimals > 5))
            return QStringLiteral("the Toledo weight has 6 digits: use 0 to 5 decimals");
        // The filler text is in every LibraTek frame, so a stable character such as 'B' or a space
        // would also appear in the unstable ones.
        if (format_ == Format::LibraTek && QByteArray(libraTekText).contains(layout_.stableChar))
            return QStringLiteral("the LibraTek frame text already holds the stable character '%1'")
                .arg(QLatin1Char(layout_.stableChar));
        return {};
    }
    const int length = layout_.weightLen;
    if (length < 1 || length > 15)
        return QStringLiteral("the weight length must be 1 to 15 characters");
    if (layout_.decimals < 0 || layout_.decimals >= length)
        return QStringLiteral("the decimals must be fewer than the weight's %1 characters").arg(length);
    // Positions are 1-based and a start character occupies position 1, which moves the first free
    // position to 2.
    const int first = layout_.startCode != 0 ? 2 : 1;
    if (layout_.weightPos < first)
        return QStringLiteral("the weight must start at position %1 or later").arg(first);
    if (layout_.stablePos != 0) {
        if (layout_.stablePos < first)
            return QStringLiteral("the stability character must be at position %1 or later").arg(first);
        // With the default weight at positions 3 to 9, a stability character at 9 is refused and
        // one at 10 is accepted.
        if (layout_.stablePos >= layout_.weightPos && layout_.stablePos < layout_.weightPos + length)
            return QStringLiteral("the stability character falls inside the weight");
    }
    if (layout_.frameLength != 0) {
        // The end character follows the last field. The default layout ends its weight at 9, so
        // with the end character it needs a frame of 10.
        const int last =
            std::max(layout_.weightPos + length - 1, layout_.stablePos) + (layout_.endCode ? 1 : 0);
        if (layout_.frameLength < last)
            return QStringLiteral("a frame of %1 characters cannot hold these fields (it needs %2)")
                .arg(layout_.frameLength)
                .arg(last);
    }
    return {};
}

// Works on whole units: 12.5 kg with 3 decimals is 12500, which becomes "012.500" in 7 characters
// with a point, or "012500" in 6 without.
std::optional<QByteArray> FrameEncoder::field(double kg, int length, int decimals, bool point, bool sign) {
    // The tiny nudge away from zero makes a typed half (1.0005) round up although its binary value lies
    // just below it.
    const long long units = std::llround(kg * power10(decimals) * (1 + 1e-12));
    // The test is on the rounded value, so a tiny negative such as -0.0001 kg at 3 decimals counts
    // as zero and is written without a sign.
    if (units < 0 && !sign)
        return std::nullopt;
    QByteArray digits = QByteArray::number(std::llabs(units));
    // Guarantees one digit before the point: 0.005 kg is 5 units, padded to "0005" and then
    // written "0.005".
    if (digits.size() < decimals + 1)
        digits.prepend(QByteArray(decimals + 1 - digits.size(), '0'));
    if (point && decimals > 0)
        digits.insert(digits.size() - decimals, '.');
    const QByteArray signText = units < 0 ? QByteArray("-") : QByteArray();
    const qsizetype pad = length - signText.size() - digits.size();
    if (pad < 0)
        return std::nullopt;
    // The zeros go between the sign and the digits, so -1.5 kg in 7 characters is "-01.500".
    return signText + QByteArray(pad, '0') + digits;
}

QString FrameEncoder::weightError(double kg) const {
    // Must come first, because llround has no defined result for NaN or infinity.
    if (!std::isfinite(kg))
        return QStringLiteral("not a weight");
    if (kg < 0 && !signedWeights() && std::llround(kg / resolution()) < 0)
        return QStringLiteral("the %1 format has no minus sign").arg(formatName(format_));
    if (!field(kg, fieldLength(), fieldDecimals(), fieldPoint(), signedWeights()))
        return QStringLiteral("%1 kg does not fit in the %2 characters of the weight")
            .arg(kg, 0, 'f', fieldDecimals())
            .arg(fieldLength());
    return {};
}

double FrameEncoder::clamp(double kg) const {
    // The point takes one character and a minus sign another, so the 7 characters of Lider run
    // from -99.999 to 999.999 kg.
    const int digits = fieldLength() - (fieldPoint() && fieldDecimals() > 0 ? 1 : 0);
    const double step = resolution();
    const double highest = (power10(digits) - 1) * step;
    const double lowest = signedWeights() ? -(power10(digits - 1) - 1) * step : 0.0;
    return std::clamp(kg, lowest, highest);
}

QByteArray FrameEncoder::positional(double kg, bool stable) const {
    const int end = std::max(layout_.weightPos + layout_.weightLen - 1, layout_.stablePos);
    // The buffer leaves out the end character, which is appended last, so a padded frame comes to
    // exactly frameLength bytes with the end character at its very end.
    QByteArray frame(std::max(end, layout_.frameLength - (layout_.endCode ? 1 : 0)), ' ');
    if (layout_.startCode != 0)
        frame[0] = char(layout_.startCode);
    if (layout_.stablePos != 0)
        frame[layout_.stablePos - 1] = stable ? layout_.stableChar : layout_.unstableChar;
    // The replacement has the same length as the gap, so bytes already placed after the weight,
    // such as a later stability character, keep their positions.
    frame.replace(layout_.weightPos - 1, layout_.weightLen,
                  *field(kg, layout_.weightLen, layout_.decimals, layout_.decimalPoint, false));
    if (layout_.endCode != 0)
        frame.append(char(layout_.endCode));
    return frame;
}

QByteArray FrameEncoder::frame(double kg, bool stable) const {
    kg = clamp(kg);
    const char start = char(layout_.startCode);
    const char end = char(layout_.endCode);
    const char status = stable ? layout_.stableChar : layout_.unstableChar;
    switch (format_) {
    case Format::Generic:
    case Format::Digitron:
        return positional(kg, stable);
    case Format::Lider:
        return start + *field(kg, 7, 3, true, true) + status + end;
    case Format::Toledo:
        // The reader skips the character after the start; the one after the status is a filler too.
        return start + QByteArray("A") + status + ' ' + *field(kg, 6, layout_.decimals, false, true) + end;
    case Format::LibraTek:
        // Starting from a QByteArray matters: start + status alone would add two chars as integers
        // instead of joining them.
        return QByteArray(1, start) + status + QByteArray(libraTekText) + *field(kg, 7, 3, true, true) + end;
    }
    return {};
}

bool FrameEncoder::hasWeightFile(Format format) {
    return format == Format::Toledo || format == Format::Lider || format == Format::Digitron;
}

// Unlike frame, this does not clamp: a weight too long for its field is written as all nines.
QByteArray FrameEncoder::weightFileLine(double kg, bool stable, bool tenths) const {
    switch (format_) {
    case Format::Toledo: {
        // The station reads characters 4 to 9.
        const auto weight = field(kg, 6, tenths ? 1 : 2, false, true);
        // The status and two spaces fill characters 1 to 3, which puts the weight at 4. 12.5 kg is
        // then "001250" in hundredths or "000125" in tenths.
        const QByteArray head = QByteArray(1, stable ? layout_.stableChar : layout_.unstableChar) + "  ";
        return head + (weight ? *weight : QByteArray("999999")) + '\n';
    }
    case Format::Lider:
    case Format::Digitron: {
        // The station reads the first 8 characters as a number.
        const auto weight = field(kg, 8, 3, true, true);
        return (weight ? *weight : QByteArray("9999.999")) + '\n';
    }
    case Format::Generic:
    case Format::LibraTek:
        break;
    }
    return {};
}

} // namespace tools::scale
