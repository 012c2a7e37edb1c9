// The frames the scale simulator sends, written out by hand for each format, and read back with the
// station's rules for that format, so that a frame the station would misread fails here.

#include "scale_frames.h"

#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

using namespace tools::scale;

namespace {

struct Reading {
    bool valid = false;
    double kg = 0;
    bool stable = false;
};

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
    QByteArray s = frame;
    s.replace("\r", "").replace("\n", "");
    QByteArray v = s.mid(layout.weightPos - 1, layout.weightLen);
    if (const auto comma = v.indexOf(','); comma >= 0)
        v.remove(comma, 1);
    if (const auto point = v.indexOf('.'); point >= 0)
        v.remove(point, 1);
    QByteArray t = v;
    if (const auto point = t.indexOf('.'); point >= 0)
        t.remove(point, 1);
    t.replace(" ", "");
    if (onlyDigits(v) != t)
        return {};
    bool ok = false;
    const double value = v.trimmed().toDouble(&ok);
    const bool stable = layout.stablePos > 0 && frame.size() >= layout.stablePos &&
                        frame.at(layout.stablePos - 1) == layout.stableChar;
    return {ok, value / std::pow(10, layout.decimals), stable};
}

// Lider: the last complete text between start and end characters; its last character is the status,
// the rest the weight as written.
Reading readLider(const QByteArray& frame, const FrameLayout& layout) {
    QByteArray text = frame;
    QByteArray value;
    for (;;) {
        const int a = position(text, char(layout.startCode));
        const int b = position(text, char(layout.endCode));
        if (a > 0 && b > a) {
            value = text.mid(a, b - a - 1);
            text.remove(0, b);
        } else if (b > 0 && b <= a) {
            text.remove(0, b);
        } else {
            break;
        }
    }
    if (value.size() < 2)
        return {};
    const char status = value.back();
    bool ok = false;
    const double kg = value.chopped(1).trimmed().toDouble(&ok);
    return {ok, kg, status != layout.unstableChar};
}

// Toledo: skip the start character and the one after it; the 6 characters two after the oscillating or
// the stable character are the weight with implied decimals.
Reading readToledo(const QByteArray& frame, const FrameLayout& layout) {
    const int p1 = position(frame, char(layout.startCode));
    const int p2 = position(frame, char(layout.endCode));
    const QByteArray line = p2 > p1 ? frame.mid(p1 + 1, p2 - p1 - 2) : QByteArray();
    const int q = position(line, layout.unstableChar);
    const int s = position(line, layout.stableChar);
    const int at = q > 0 ? q : s;
    if (at == 0)
        return {};
    const QByteArray v = line.mid(at + 1, 6);
    bool ok = false;
    const double value = v.trimmed().toDouble(&ok);
    return {ok && v.size() == 6, value / std::pow(10, layout.decimals), q == 0};
}

// LibraTek: exactly 25 characters between start and end, stable when they hold the stable character,
// the weight in characters 19 to 25 as written.
Reading readLibraTek(const QByteArray& frame, const FrameLayout& layout) {
    const int p1 = position(frame, char(layout.startCode));
    const int p2 = position(frame, char(layout.endCode));
    const QByteArray line = p2 > p1 ? frame.mid(p1, p2 - 2) : QByteArray();
    if (line.size() != 25)
        return {};
    bool ok = false;
    const double kg = line.mid(18, 7).trimmed().toDouble(&ok);
    return {ok, kg, line.contains(layout.stableChar)};
}

// Digitron: the line from the start character; status at the stability position, the digits of the
// weight field with implied decimals.
Reading readDigitron(const QByteArray& frame, const FrameLayout& layout) {
    const int p1 = position(frame, char(layout.startCode));
    const int p2 = position(frame, char(layout.endCode));
    if (p2 <= p1)
        return {};
    const QByteArray line = frame.mid(p1 - 1, p2 - 1);
    const QByteArray sv = line.mid(layout.weightPos - 1, layout.weightLen);
    const QByteArray d = onlyDigits(sv);
    if (d.isEmpty() || sv.size() != layout.weightLen)
        return {};
    return {true, d.toDouble() / std::pow(10, layout.decimals),
            line.at(layout.stablePos - 1) == layout.stableChar};
}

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

struct FrameCase {
    const char* name;
    Format format;
    std::function<void(FrameLayout&)> adjust;
    double kg;
    bool stable;
    QByteArray expected;
    double readAs; // the weight the station reads
};

const auto asDemo = [](FrameLayout&) {};

// A generic scale without a start character, ending in CR, digits only with 2 decimals, the stability
// character after the weight, padded to 10 characters.
const auto crTerminated = [](FrameLayout& l) {
    l.startCode = 0;
    l.endCode = 13;
    l.weightPos = 1;
    l.weightLen = 6;
    l.decimals = 2;
    l.decimalPoint = false;
    l.stablePos = 8;
    l.stableChar = 'S';
    l.unstableChar = 'M';
    l.frameLength = 10;
};

const std::vector<FrameCase> frameCases = {
    {"generic stable", Format::Generic, asDemo, 20.35, true,
     "\x02"
     "E020.350\x03",
     20.35},
    {"generic unstable", Format::Generic, asDemo, 20.35, false,
     "\x02"
     "I020.350\x03",
     20.35},
    {"generic zero", Format::Generic, asDemo, 0, true,
     "\x02"
     "E000.000\x03",
     0},
    {"generic rounds up", Format::Generic, asDemo, 20.3506, true,
     "\x02"
     "E020.351\x03",
     20.351},
    {"generic rounds down", Format::Generic, asDemo, 20.3504, true,
     "\x02"
     "E020.350\x03",
     20.35},
    {"generic half away from zero", Format::Generic, asDemo, 1.0005, true,
     "\x02"
     "E001.001\x03",
     1.001},
    {"generic heaviest", Format::Generic, asDemo, 999.999, true,
     "\x02"
     "E999.999\x03",
     999.999},
    {"generic CR digits", Format::Generic, crTerminated, 12.34, true, "001234 S \r", 12.34},
    {"generic CR digits unstable", Format::Generic, crTerminated, 0.05, false, "000005 M \r", 0.05},
    {"toledo stable", Format::Toledo, asDemo, 20.35, true,
     "\x02"
     "AE 020350\x03",
     20.35},
    {"toledo unstable", Format::Toledo, asDemo, 20.35, false,
     "\x02"
     "AI 020350\x03",
     20.35},
    {"toledo zero", Format::Toledo, asDemo, 0, true,
     "\x02"
     "AE 000000\x03",
     0},
    {"toledo negative", Format::Toledo, asDemo, -2.035, true,
     "\x02"
     "AE -02035\x03",
     -2.035},
    {"toledo rounds", Format::Toledo, asDemo, 7.2496, true,
     "\x02"
     "AE 007250\x03",
     7.25},
    {"toledo two decimals", Format::Toledo, [](FrameLayout& l) { l.decimals = 2; }, 20.35, true,
     "\x02"
     "AE 002035\x03",
     20.35},
    {"lider stable", Format::Lider, asDemo, 20.35, true,
     "\x02"
     "020.350E\x03",
     20.35},
    {"lider unstable", Format::Lider, asDemo, 20.35, false,
     "\x02"
     "020.350I\x03",
     20.35},
    {"lider zero", Format::Lider, asDemo, 0, true,
     "\x02"
     "000.000E\x03",
     0},
    {"lider negative", Format::Lider, asDemo, -1.5, true,
     "\x02"
     "-01.500E\x03",
     -1.5},
    {"lider rounds", Format::Lider, asDemo, 12.3456, true,
     "\x02"
     "012.346E\x03",
     12.346},
    {"libratek stable", Format::LibraTek, asDemo, 20.35, true,
     "\x02"
     "E BRUTO(KG)       020.350\x03",
     20.35},
    {"libratek unstable", Format::LibraTek, asDemo, 20.35, false,
     "\x02"
     "I BRUTO(KG)       020.350\x03",
     20.35},
    {"libratek zero", Format::LibraTek, asDemo, 0, true,
     "\x02"
     "E BRUTO(KG)       000.000\x03",
     0},
    {"libratek negative", Format::LibraTek, asDemo, -0.5, true,
     "\x02"
     "E BRUTO(KG)       -00.500\x03",
     -0.5},
    {"digitron stable", Format::Digitron, asDemo, 20.35, true,
     "\x02"
     "E020350\x03",
     20.35},
    {"digitron unstable", Format::Digitron, asDemo, 20.35, false,
     "\x02"
     "I020350\x03",
     20.35},
    {"digitron zero", Format::Digitron, asDemo, 0, true,
     "\x02"
     "E000000\x03",
     0},
    {"digitron rounds", Format::Digitron, asDemo, 0.0015, true,
     "\x02"
     "E000002\x03",
     0.002},
};

TEST(ScaleFrames, EachFormatSendsWhatTheStationReads) {
    for (const FrameCase& c : frameCases) {
        SCOPED_TRACE(c.name);
        FrameLayout layout = FrameLayout::defaults(c.format);
        c.adjust(layout);
        const FrameEncoder encoder(c.format, layout);
        ASSERT_EQ(encoder.layoutError(), QString());
        ASSERT_EQ(encoder.weightError(c.kg), QString());
        const QByteArray frame = encoder.frame(c.kg, c.stable);
        EXPECT_EQ(frame, c.expected);

        const Reading reading = read(c.format, frame, layout);
        ASSERT_TRUE(reading.valid);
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
        {Format::Generic, -0.001, false}, // the generic reader takes no sign
        {Format::Generic, -0.0004, true}, // rounds to zero
        {Format::Generic, 1000, false},   // 7 characters with a point hold 999.999
        {Format::Digitron, -1, false},    // the Digitron reader keeps digits only
        {Format::Digitron, 999.999, true},  {Format::Digitron, 1000, false},
        {Format::Lider, -99.999, true},     {Format::Lider, -100, false},
        {Format::Toledo, -99.999, true},    {Format::Toledo, 1000, false},
        {Format::LibraTek, 999.9994, true}, {Format::LibraTek, 999.9996, false}, // rounds to 1000.000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatName(c.format).toStdString() + " " + std::to_string(c.kg));
        const FrameEncoder encoder(c.format, FrameLayout::defaults(c.format));
        EXPECT_EQ(encoder.weightError(c.kg).isEmpty(), c.accepted);
    }
    // What is sent anyway (an unstable scale wobbling below zero) is clamped to the field.
    EXPECT_EQ(FrameEncoder(Format::Generic, FrameLayout::defaults(Format::Generic)).frame(-0.2, false),
              QByteArray("\x02"
                         "I000.000\x03"));
}

TEST(ScaleFrames, LayoutsThatCannotWorkAreRefused) {
    struct Case {
        const char* name;
        Format format;
        std::function<void(FrameLayout&)> adjust;
    };
    const std::vector<Case> cases = {
        {"stability inside the weight", Format::Generic, [](FrameLayout& l) { l.stablePos = 5; }},
        {"weight over the start", Format::Generic, [](FrameLayout& l) { l.weightPos = 1; }},
        {"frame too short", Format::Generic, [](FrameLayout& l) { l.frameLength = 9; }},
        {"all decimals", Format::Digitron, [](FrameLayout& l) { l.decimals = 6; }},
        {"same characters", Format::Toledo, [](FrameLayout& l) { l.unstableChar = 'E'; }},
        {"toledo without start", Format::Toledo, [](FrameLayout& l) { l.startCode = 0; }},
        {"libratek text holds it", Format::LibraTek, [](FrameLayout& l) { l.stableChar = 'B'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameLayout layout = FrameLayout::defaults(c.format);
        c.adjust(layout);
        EXPECT_FALSE(FrameEncoder(c.format, layout).layoutError().isEmpty());
    }
    FrameLayout exact = FrameLayout::defaults(Format::Generic);
    exact.frameLength = 10;
    EXPECT_EQ(FrameEncoder(Format::Generic, exact).layoutError(), QString());
}

// The weight file: Toledo's characters 4 to 9 in hundredths (tenths on carcass-rail lines), Lider's and
// Digitron's first 8 characters as a number; the station reads no weight file for the other formats.
TEST(ScaleFrames, WeightFileLinesReadBack) {
    const FrameEncoder toledo(Format::Toledo, FrameLayout::defaults(Format::Toledo));
    EXPECT_EQ(toledo.weightFileLine(20.35, true), QByteArray("E  002035\n"));
    EXPECT_EQ(toledo.weightFileLine(20.35, true).mid(3, 6).toDouble() / 100, 20.35);
    EXPECT_EQ(toledo.weightFileLine(20.35, false, true), QByteArray("I  000204\n"));
    EXPECT_EQ(toledo.weightFileLine(20.35, false, true).mid(3, 6).toDouble() / 10, 20.4);

    for (const Format format : {Format::Lider, Format::Digitron}) {
        const FrameEncoder encoder(format, FrameLayout::defaults(format));
        EXPECT_EQ(encoder.weightFileLine(20.35, true), QByteArray("0020.350\n"));
        EXPECT_EQ(encoder.weightFileLine(20.35, true).left(8).toDouble(), 20.35);
    }
    EXPECT_TRUE(FrameEncoder(Format::Generic, FrameLayout()).weightFileLine(1, true).isEmpty());
    EXPECT_TRUE(FrameEncoder(Format::LibraTek, FrameLayout()).weightFileLine(1, true).isEmpty());
}

TEST(ScaleFrames, FormatNames) {
    for (const Format f :
         {Format::Generic, Format::Lider, Format::Toledo, Format::LibraTek, Format::Digitron})
        EXPECT_EQ(formatFromName(formatName(f)), f);
    EXPECT_EQ(formatFromName(QStringLiteral(" TOLEDO ")), Format::Toledo);
    EXPECT_EQ(formatFromName(QStringLiteral("prix")), std::nullopt);
}

} // namespace
