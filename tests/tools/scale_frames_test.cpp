// The frames the scale simulator sends, written out by hand for each format, and read back with the
// station's rules for that format, so that a frame the station would misread fails here.

#include "scale_frames.h"

#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

using namespace tools::scale;

namespace {

// The defaults describe a refused frame, so a reader returns {} whenever its format's rules are
// not met.
struct Reading {
    bool valid = false;
    double kg = 0;
    bool stable = false;
};

// Because the result is 1-based, passing it to mid() starts just after the character found, and 0
// can stand for absent.
int position(const QByteArray& text, char c) {
    return int(text.indexOf(c)) + 1; // 1-based, 0 when absent
}

QByteArray onlyDigits(const QByteArray& text) {
    QByteArray digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    return digits;
}

// The generic decoder: weight cut by position from the frame without CR and LF, first comma and first
// point removed, nothing but digits and spaces allowed, implied decimals; the stability character taken
// from the frame as received.
Reading readGeneric(const QByteArray& frame, const FrameLayout& layout) {
    // Weight positions count in this copy without CR and LF, while the stability position further
    // down counts in the untouched frame.
    QByteArray s = frame;
    s.replace("\r", "").replace("\n", "");
    // In the "generic stable" case the field starts at character 3 and holds "020.350"; without
    // its point it is 020350, and three implied decimals make 20.35.
    QByteArray v = s.mid(layout.weightPos - 1, layout.weightLen);
    if (const auto comma = v.indexOf(','); comma >= 0)
        v.remove(comma, 1);
    if (const auto point = v.indexOf('.'); point >= 0)
        v.remove(point, 1);
    QByteArray t = v;
    if (const auto point = t.indexOf('.'); point >= 0)
        t.remove(point, 1);
    t.replace(" ", "");
    // Anything besides digits and spaces, such as a minus sign or a letter, stays in one text but
    // not in the other, so the frame is refused.
    if (onlyDigits(v) != t)
        return {};
    bool ok = false;
    // Only outer spaces are trimmed; a space between digits makes the conversion fail.
    const double value = v.trimmed().toDouble(&ok);
    // A stability position of 0, or one past the end of the frame, reads as not stable.
    const bool stable = layout.stablePos > 0 && frame.size() >= layout.stablePos &&
                        frame.at(layout.stablePos - 1) == layout.stableChar;
    return {ok, value / std::pow(10, layout.decimals), stable};
}

// Lider: the last complete text between start and end characters; its last character is the status,
// the rest the weight as written.
Reading readLider(const QByteArray& frame, const FrameLayout& layout) {
    QByteArray text = frame;
    QByteArray value;
    // Each round cuts away the text it has dealt with, so the last complete frame wins. For "lider
    // stable" the start is at 1 and the end at 10, which gives the 8 characters "020.350E"; the
    // next round finds neither character and stops.
    for (;;) {
        const int a = position(text, char(layout.startCode));
        const int b = position(text, char(layout.endCode));
        if (a > 0 && b > a) {
            value = text.mid(a, b - a - 1);
            text.remove(0, b);
        } else if (b > 0 && b <= a) {
            // An end character ahead of the start is the tail of an earlier frame; it is dropped
            // so that the search can go on behind it.
            text.remove(0, b);
        } else {
            break;
        }
    }
    // At least one weight character and the status are needed.
    if (value.size() < 2)
        return {};
    const char status = value.back();
    bool ok = false;
    const double kg = value.chopped(1).trimmed().toDouble(&ok);
    // Any status other than the unstable character counts as stable.
    return {ok, kg, status != layout.unstableChar};
}

// Toledo: skip the start character and the one after it; the 6 characters two after the oscillating or
// the stable character are the weight with implied decimals.
Reading readToledo(const QByteArray& frame, const FrameLayout& layout) {
    const int p1 = position(frame, char(layout.startCode));
    const int p2 = position(frame, char(layout.endCode));
    // For "toledo stable" the start is at 1 and the end at 11, so 8 characters from the third on
    // are taken: "E 020350". The status is then at 1, and the six characters after the space are
    // the weight, 20350 / 1000 = 20.35.
    const QByteArray line = p2 > p1 ? frame.mid(p1 + 1, p2 - p1 - 2) : QByteArray();
    const int q = position(line, layout.unstableChar);
    const int s = position(line, layout.stableChar);
    // The unstable character takes precedence when both are present; with neither the frame is
    // refused.
    const int at = q > 0 ? q : s;
    if (at == 0)
        return {};
    const QByteArray v = line.mid(at + 1, 6);
    bool ok = false;
    const double value = v.trimmed().toDouble(&ok);
    // A field cut short could still convert to a number, so its full length of six is required as
    // well.
    return {ok && v.size() == 6, value / std::pow(10, layout.decimals), q == 0};
}

// LibraTek: exactly 25 characters between start and end, stable when they hold the stable character,
// the weight in characters 19 to 25 as written.
Reading readLibraTek(const QByteArray& frame, const FrameLayout& layout) {
    const int p1 = position(frame, char(layout.startCode));
    const int p2 = position(frame, char(layout.endCode));
    // The length p2 - 2 equals the text between the two characters only when the start is the
    // frame's first character. In "libratek stable" the end is at 27, which gives the 25
    // characters required.
    const QByteArray line = p2 > p1 ? frame.mid(p1, p2 - 2) : QByteArray();
    if (line.size() != 25)
        return {};
    bool ok = false;
    // A status letter, a space, the 9 characters of "BRUTO(KG)" and 7 spaces make 18, so the
    // weight starts at index 18.
    const double kg = line.mid(18, 7).trimmed().toDouble(&ok);
    // The stable character is looked for in the whole text, so it must not occur in the fixed
    // wording; a layout using 'B' is refused for this in a later test.
    return {ok, kg, line.contains(layout.stableChar)};
}

// Digitron: the line from the start character; status at the stability position, the digits of the
// weight field with implied decimals.
Reading readDigitron(const QByteArray& frame, const FrameLayout& layout) {
    const int p1 = position(frame, char(layout.startCode));
    const int p2 = position(frame, char(layout.endCode));
    if (p2 <= p1)
        return {};
    // Unlike the readers above, this line keeps the start character, so layout positions count
    // from it. "digitron stable" has the status at 2 and the digits 020350 from 3 on.
    const QByteArray line = frame.mid(p1 - 1, p2 - 1);
    const QByteArray sv = line.mid(layout.weightPos - 1, layout.weightLen);
    const QByteArray d = onlyDigits(sv);
    // mid() returns less than asked when the line is too short, so the size comparison catches a
    // truncated weight.
    if (d.isEmpty() || sv.size() != layout.weightLen)
        return {};
    // at() needs a position inside the line. The length check above covers positions up to the end
    // of the weight field, and a stability position must be at least 1.
    return {true, d.toDouble() / std::pow(10, layout.decimals),
            line.at(layout.stablePos - 1) == layout.stableChar};
}

// Picks the reader for the format, so that the round-trip test can treat all formats alike. The
// last return is reached only for a value outside the enumeration.
Reading read(Format format, const QByteArray& frame, const FrameLayout& layout) {
    switch (format) {
    case Format::Generic:
        return readGeneric(frame, layout);
    case Format::Lider:
        return readLider(frame, layout);
    case Format::Toledo:
        return readToledo(frame, layout);
    case Format::LibraTek:
        return readLibraTek(frame, layout);
    case Format::Digitron:
        return readDigitron(frame, layout);
    }
    return {};
}

// One weight to encode, the exact bytes wanted and the weight read back. The adjustment is applied
// to the format's default layout. The weight read can differ from the weight given, because the
// frame carries a rounded value: 20.3506 is read as 20.351.
struct FrameCase {
    const char* name;
    Format format;
    std::function<void(FrameLayout&)> adjust;
    double kg;
    bool stable;
    QByteArray expected;
    double readAs; // the weight the station reads
};

// Leaves the format's default layout as it is.
const auto asDemo = [](FrameLayout&) {};

// A generic scale without a start character, ending in CR, digits only with 2 decimals, the stability
// character after the weight, padded to 10 characters.
const auto crTerminated = [](FrameLayout& l) {
    // A start code of 0 stands for no start character, so the weight can begin at position 1.
    l.startCode = 0;
    l.endCode = 13;
    l.weightPos = 1;
    l.weightLen = 6;
    l.decimals = 2;
    l.decimalPoint = false;
    l.stablePos = 8;
    l.stableChar = 'S';
    l.unstableChar = 'M';
    // The length includes the CR: six digits, a space, the status at 8, a space and the CR make
    // 10, as in "001234 S \r".
    l.frameLength = 10;
};

// The literals are split after the start character because a hexadecimal escape takes in every hex
// digit that follows: an A, an E or a digit right behind it would become part of the escape. In
// the negative cases the sign takes one place of the field, so -2.035 is sent as "-02035" and not
// with a seventh character.
const std::vector<FrameCase> frameCases = {
    {.name = "generic stable",
     .format = Format::Generic,
     .adjust = asDemo,
     .kg = 20.35,
     .stable = true,
     .expected = "\x02"
                 "E020.350\x03",
     .readAs = 20.35},
    {.name = "generic unstable",
     .format = Format::Generic,
     .adjust = asDemo,
     .kg = 20.35,
     .stable = false,
     .expected = "\x02"
                 "I020.350\x03",
     .readAs = 20.35},
    {.name = "generic zero",
     .format = Format::Generic,
     .adjust = asDemo,
     .kg = 0,
     .stable = true,
     .expected = "\x02"
                 "E000.000\x03",
     .readAs = 0},
    {.name = "generic rounds up",
     .format = Format::Generic,
     .adjust = asDemo,
     .kg = 20.3506,
     .stable = true,
     .expected = "\x02"
                 "E020.351\x03",
     .readAs = 20.351},
    {.name = "generic rounds down",
     .format = Format::Generic,
     .adjust = asDemo,
     .kg = 20.3504,
     .stable = true,
     .expected = "\x02"
                 "E020.350\x03",
     .readAs = 20.35},
    {.name = "generic half away from zero",
     .format = Format::Generic,
     .adjust = asDemo,
     .kg = 1.0005,
     .stable = true,
     .expected = "\x02"
                 "E001.001\x03",
     .readAs = 1.001},
    {.name = "generic heaviest",
     .format = Format::Generic,
     .adjust = asDemo,
     .kg = 999.999,
     .stable = true,
     .expected = "\x02"
                 "E999.999\x03",
     .readAs = 999.999},
    {.name = "generic CR digits",
     .format = Format::Generic,
     .adjust = crTerminated,
     .kg = 12.34,
     .stable = true,
     .expected = "001234 S \r",
     .readAs = 12.34},
    {.name = "generic CR digits unstable",
     .format = Format::Generic,
     .adjust = crTerminated,
     .kg = 0.05,
     .stable = false,
     .expected = "000005 M \r",
     .readAs = 0.05},
    {.name = "toledo stable",
     .format = Format::Toledo,
     .adjust = asDemo,
     .kg = 20.35,
     .stable = true,
     .expected = "\x02"
                 "AE 020350\x03",
     .readAs = 20.35},
    {.name = "toledo unstable",
     .format = Format::Toledo,
     .adjust = asDemo,
     .kg = 20.35,
     .stable = false,
     .expected = "\x02"
                 "AI 020350\x03",
     .readAs = 20.35},
    {.name = "toledo zero",
     .format = Format::Toledo,
     .adjust = asDemo,
     .kg = 0,
     .stable = true,
     .expected = "\x02"
                 "AE 000000\x03",
     .readAs = 0},
    {.name = "toledo negative",
     .format = Format::Toledo,
     .adjust = asDemo,
     .kg = -2.035,
     .stable = true,
     .expected = "\x02"
                 "AE -02035\x03",
     .readAs = -2.035},
    {.name = "toledo rounds",
     .format = Format::Toledo,
     .adjust = asDemo,
     .kg = 7.2496,
     .stable = true,
     .expected = "\x02"
                 "AE 007250\x03",
     .readAs = 7.25},
    {.name = "toledo two decimals",
     .format = Format::Toledo,
     .adjust = [](FrameLayout& l) { l.decimals = 2; },
     .kg = 20.35,
     .stable = true,
     .expected = "\x02"
                 "AE 002035\x03",
     .readAs = 20.35},
    {.name = "lider stable",
     .format = Format::Lider,
     .adjust = asDemo,
     .kg = 20.35,
     .stable = true,
     .expected = "\x02"
                 "020.350E\x03",
     .readAs = 20.35},
    {.name = "lider unstable",
     .format = Format::Lider,
     .adjust = asDemo,
     .kg = 20.35,
     .stable = false,
     .expected = "\x02"
                 "020.350I\x03",
     .readAs = 20.35},
    {.name = "lider zero",
     .format = Format::Lider,
     .adjust = asDemo,
     .kg = 0,
     .stable = true,
     .expected = "\x02"
                 "000.000E\x03",
     .readAs = 0},
    {.name = "lider negative",
     .format = Format::Lider,
     .adjust = asDemo,
     .kg = -1.5,
     .stable = true,
     .expected = "\x02"
                 "-01.500E\x03",
     .readAs = -1.5},
    {.name = "lider rounds",
     .format = Format::Lider,
     .adjust = asDemo,
     .kg = 12.3456,
     .stable = true,
     .expected = "\x02"
                 "012.346E\x03",
     .readAs = 12.346},
    {.name = "libratek stable",
     .format = Format::LibraTek,
     .adjust = asDemo,
     .kg = 20.35,
     .stable = true,
     .expected = "\x02"
                 "E BRUTO(KG)       020.350\x03",
     .readAs = 20.35},
    {.name = "libratek unstable",
     .format = Format::LibraTek,
     .adjust = asDemo,
     .kg = 20.35,
     .stable = false,
     .expected = "\x02"
                 "I BRUTO(KG)       020.350\x03",
     .readAs = 20.35},
    {.name = "libratek zero",
     .format = Format::LibraTek,
     .adjust = asDemo,
     .kg = 0,
     .stable = true,
     .expected = "\x02"
                 "E BRUTO(KG)       000.000\x03",
     .readAs = 0},
    {.name = "libratek negative",
     .format = Format::LibraTek,
     .adjust = asDemo,
     .kg = -0.5,
     .stable = true,
     .expected = "\x02"
                 "E BRUTO(KG)       -00.500\x03",
     .readAs = -0.5},
    {.name = "digitron stable",
     .format = Format::Digitron,
     .adjust = asDemo,
     .kg = 20.35,
     .stable = true,
     .expected = "\x02"
                 "E020350\x03",
     .readAs = 20.35},
    {.name = "digitron unstable",
     .format = Format::Digitron,
     .adjust = asDemo,
     .kg = 20.35,
     .stable = false,
     .expected = "\x02"
                 "I020350\x03",
     .readAs = 20.35},
    {.name = "digitron zero",
     .format = Format::Digitron,
     .adjust = asDemo,
     .kg = 0,
     .stable = true,
     .expected = "\x02"
                 "E000000\x03",
     .readAs = 0},
    {.name = "digitron rounds",
     .format = Format::Digitron,
     .adjust = asDemo,
     .kg = 0.0015,
     .stable = true,
     .expected = "\x02"
                 "E000002\x03",
     .readAs = 0.002},
};

// Checks each frame twice: against bytes written by hand, and through the reader for its format.
// The first catches a change in what is sent, the second an expected frame that the reading rules
// would not accept.
TEST(ScaleFrames, EachFormatSendsWhatTheStationReads) {
    for (const FrameCase& c : frameCases) {
        SCOPED_TRACE(c.name);
        FrameLayout layout = FrameLayout::defaults(c.format);
        c.adjust(layout);
        const FrameEncoder encoder(c.format, layout);
        // An empty error text means accepted. The layout and the weight are both checked before
        // encoding, so a case that breaks a limit fails with its explanation and not with a
        // puzzling frame.
        ASSERT_EQ(encoder.layoutError(), QString());
        ASSERT_EQ(encoder.weightError(c.kg), QString());
        const QByteArray frame = encoder.frame(c.kg, c.stable);
        EXPECT_EQ(frame, c.expected);

        const Reading reading = read(c.format, frame, layout);
        // Weight and stability mean nothing in a refused reading, so the case ends here.
        ASSERT_TRUE(reading.valid);
        // Dividing by a power of ten may not give exactly the literal's value; the tolerance is
        // far below the finest step used, 0.001 kg.
        EXPECT_NEAR(reading.kg, c.readAs, 1e-9);
        EXPECT_EQ(reading.stable, c.stable);
    }
}

TEST(ScaleFrames, WeightsAFieldCannotCarryAreRefused) {
    struct Case {
        Format format;
        double kg;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {.format = Format::Generic, .kg = -0.001, .accepted = false}, // the generic reader takes no sign
        {.format = Format::Generic, .kg = -0.0004, .accepted = true}, // rounds to zero
        {.format = Format::Generic, .kg = 1000, .accepted = false}, // 7 characters with a point hold 999.999
        {.format = Format::Digitron, .kg = -1, .accepted = false},  // the Digitron reader keeps digits only
        {.format = Format::Digitron, .kg = 999.999, .accepted = true},
        {.format = Format::Digitron, .kg = 1000, .accepted = false},
        {.format = Format::Lider, .kg = -99.999, .accepted = true},
        {.format = Format::Lider, .kg = -100, .accepted = false},
        {.format = Format::Toledo, .kg = -99.999, .accepted = true},
        {.format = Format::Toledo, .kg = 1000, .accepted = false},
        {.format = Format::LibraTek, .kg = 999.9994, .accepted = true},
        {.format = Format::LibraTek, .kg = 999.9996, .accepted = false}, // rounds to 1000.000
    };
    for (const Case& c : cases) {
        // The weight is part of the trace because several cases share a format.
        SCOPED_TRACE(formatName(c.format).toStdString() + " " + std::to_string(c.kg));
        const FrameEncoder encoder(c.format, FrameLayout::defaults(c.format));
        // Only acceptance is compared, so the wording of an error can change freely.
        EXPECT_EQ(encoder.weightError(c.kg).isEmpty(), c.accepted);
    }
    // What is sent anyway (an unstable scale wobbling below zero) is clamped to the field.
    EXPECT_EQ(FrameEncoder(Format::Generic, FrameLayout::defaults(Format::Generic)).frame(-0.2, false),
              QByteArray("\x02"
                         "I000.000\x03"));
}

// Each case spoils one setting of a default layout that is otherwise accepted, so a refusal can
// only come from that setting. In the default generic frame the weight takes characters 3 to 9: a
// status at 5 falls inside it, and a weight from 1 covers the start character. Six decimals in
// Digitron's six digits leave none for whole kilograms.
TEST(ScaleFrames, LayoutsThatCannotWorkAreRefused) {
    struct Case {
        const char* name;
        Format format;
        std::function<void(FrameLayout&)> adjust;
    };
    const std::vector<Case> cases = {
        {.name = "stability inside the weight",
         .format = Format::Generic,
         .adjust = [](FrameLayout& l) { l.stablePos = 5; }},
        {.name = "weight over the start",
         .format = Format::Generic,
         .adjust = [](FrameLayout& l) { l.weightPos = 1; }},
        {.name = "frame too short",
         .format = Format::Generic,
         .adjust = [](FrameLayout& l) { l.frameLength = 9; }},
        {.name = "all decimals",
         .format = Format::Digitron,
         .adjust = [](FrameLayout& l) { l.decimals = 6; }},
        {.name = "same characters",
         .format = Format::Toledo,
         .adjust = [](FrameLayout& l) { l.unstableChar = 'E'; }},
        {.name = "toledo without start",
         .format = Format::Toledo,
         .adjust = [](FrameLayout& l) { l.startCode = 0; }},
        {.name = "libratek text holds it",
         .format = Format::LibraTek,
         .adjust = [](FrameLayout& l) { l.stableChar = 'B'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameLayout layout = FrameLayout::defaults(c.format);
        c.adjust(layout);
        EXPECT_FALSE(FrameEncoder(c.format, layout).layoutError().isEmpty());
    }
    // The other side of the "frame too short" case: start, status, 7 weight characters and end
    // make exactly 10, so 10 is accepted where 9 is refused.
    FrameLayout exact = FrameLayout::defaults(Format::Generic);
    exact.frameLength = 10;
    EXPECT_EQ(FrameEncoder(Format::Generic, exact).layoutError(), QString());
}

// The weight file: Toledo's characters 4 to 9 in hundredths (tenths on carcass-rail lines), Lider's and
// Digitron's first 8 characters as a number; the station reads no weight file for the other formats.
TEST(ScaleFrames, WeightFileLinesReadBack) {
    const FrameEncoder toledo(Format::Toledo, FrameLayout::defaults(Format::Toledo));
    EXPECT_EQ(toledo.weightFileLine(20.35, true), QByteArray("E  002035\n"));
    // Index 3 and length 6 are characters 4 to 9, here "002035". Dividing the whole number 2035 by
    // 100 gives the double nearest to 20.35, the same as the literal, so an exact comparison
    // holds.
    EXPECT_EQ(toledo.weightFileLine(20.35, true).mid(3, 6).toDouble() / 100, 20.35);
    // With the third argument true the field is in tenths: 20.35 is 203.5 tenths, rounded to 204,
    // and reads back as 20.4.
    EXPECT_EQ(toledo.weightFileLine(20.35, false, true), QByteArray("I  000204\n"));
    EXPECT_EQ(toledo.weightFileLine(20.35, false, true).mid(3, 6).toDouble() / 10, 20.4);

    for (const Format format : {Format::Lider, Format::Digitron}) {
        const FrameEncoder encoder(format, FrameLayout::defaults(format));
        // These two formats share one line: the weight in 8 characters with its point written, and
        // no status character.
        EXPECT_EQ(encoder.weightFileLine(20.35, true), QByteArray("0020.350\n"));
        EXPECT_EQ(encoder.weightFileLine(20.35, true).left(8).toDouble(), 20.35);
    }
    // A format without a weight file gives an empty line instead of an error.
    EXPECT_TRUE(FrameEncoder(Format::Generic, FrameLayout()).weightFileLine(1, true).isEmpty());
    EXPECT_TRUE(FrameEncoder(Format::LibraTek, FrameLayout()).weightFileLine(1, true).isEmpty());
}

// Each name must lead back to its own format. Reading a name ignores case and outer spaces, and an
// unknown name gives no value instead of a default format.
TEST(ScaleFrames, FormatNames) {
    for (const Format f :
         {Format::Generic, Format::Lider, Format::Toledo, Format::LibraTek, Format::Digitron})
        EXPECT_EQ(formatFromName(formatName(f)), f);
    EXPECT_EQ(formatFromName(QStringLiteral(" TOLEDO ")), Format::Toledo);
    EXPECT_EQ(formatFromName(QStringLiteral("prix")), std::nullopt);
}

} // namespace
