#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tools::scale {

// The frame formats the station reads from a scale.
//   generic   positional: optional start and end characters, a stability character at a position, the
//             weight in a field at a position with implied decimals (with or without a decimal point).
//   lider     start, weight with a point in 7 characters, status character, end.
//   toledo    start, one filler character, stability character, one filler, 6 digits, end.
//   libratek  start, 25 characters holding the stability character and, in characters 19-25, the weight
//             with a point, end.
//   digitron  positional like generic, weight digits only.
enum class Format { Generic, Lider, Toledo, LibraTek, Digitron };

std::optional<Format> formatFromName(const QString& name);
QString formatName(Format format);

// Where things go in a frame. Positions are 1-based and count from the first byte of the frame as the
// scale sends it (the start character, when there is one, is position 1). Lider, Toledo and LibraTek use
// only the start and end characters, the two stability characters and (Toledo) the decimals; generic and
// Digitron use every field.
struct FrameLayout {
    int startCode = 2; // 0: no start character
    int endCode = 3;   // 0: no end character
    int stablePos = 2; // 0: no stability character (the station then counts repeated readings)
    char stableChar = 'E';
    char unstableChar = 'I';
    int weightPos = 3;
    int weightLen = 7;
    int decimals = 3;
    bool decimalPoint = true; // generic only: the weight field shows its decimal point
    int frameLength = 0; // generic and Digitron: pad with spaces up to this length; 0: as short as possible

    // The layout of the demonstration plant's scale of that format.
    static FrameLayout defaults(Format format);
};

// Turns a weight and a stability state into the bytes a scale of one format sends.
class FrameEncoder {
public:
    FrameEncoder(Format format, const FrameLayout& layout);

    Format format() const { return format_; }
    const FrameLayout& layout() const { return layout_; }

    // Why this layout cannot be sent (overlapping fields, a field outside the frame...), empty when it can.
    QString layoutError() const;

    // The smallest step of the weight field, in kilograms.
    double resolution() const;
    // Whether the station's reader of this format accepts a minus sign.
    bool signedWeights() const;
    // Why this weight cannot be sent (too heavy for the field, negative without a sign), empty when it can.
    QString weightError(double kg) const;

    // One frame. The weight is rounded to the field's resolution (halves away from zero); a weight that
    // weightError rejects is clamped to the field first.
    QByteArray frame(double kg, bool stable) const;

    // The first line of the weight file another program writes for the station, for the formats whose
    // weight file the station reads (Toledo, Lider, Digitron); empty for the others. Toledo lines carry
    // hundredths of a kilogram, or tenths when `tenths` (the station reads tenths on carcass-rail lines).
    QByteArray weightFileLine(double kg, bool stable, bool tenths = false) const;
    static bool hasWeightFile(Format format);

private:
    // The weight as `length` characters with `decimals` implied decimals, zero-padded after any sign;
    // nullopt when it does not fit.
    static std::optional<QByteArray> field(double kg, int length, int decimals, bool point, bool sign);
    QByteArray positional(double kg, bool stable) const;
    int fieldLength() const;
    int fieldDecimals() const;
    bool fieldPoint() const;
    double clamp(double kg) const;

    Format format_;
    FrameLayout layout_;
};

} // namespace tools::scale
