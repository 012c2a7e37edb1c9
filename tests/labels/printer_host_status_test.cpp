// A ZPL printer's host status answer (~HS) read into the printer's condition.

#include "platform/printer/zpl_host_status.h"

#include <gtest/gtest.h>

using platform::printer::PrinterCondition;
using platform::printer::ZplHostStatus;

namespace {

// An answer as a printer sends it: each string between STX and ETX, followed by CR LF.
QByteArray answer(const char* first, const char* second, const char* third = "1234,0") {
    // The line end lies outside the STX and ETX frame. Most cases keep the default third string:
    // it must be present for an answer to be complete, but no condition here depends on it.
    QByteArray all;
    for (const char* string : {first, second, third})
        all += QByteArray("\x02") + string + "\x03\r\n";
    return all;
}

// Counting fields from 0, the cases below change 1 for paper out, 2 for pause, 4 for the formats
// waiting, 5 for a full buffer, 7 for a partly received format, 9 for lost configuration, and 10
// and 11 for under and over temperature.
constexpr const char* kReady1 = "030,0,0,0812,000,0,0,0,000,0,0,0";
// Here field 2 is the head, field 3 the ribbon and field 8 the labels left in the batch, again
// counting from 0.
constexpr const char* kReady2 = "001,0,0,0,1,2,6,0,00000000,1,000";

TEST(ZplHostStatus, AnswersReadIntoTheCondition) {
    using Read = ZplHostStatus::Read;
    // Incomplete means that further bytes could still finish the answer; malformed means that
    // waiting would not help. The ETX of the third string decides: cutting the last two bytes
    // still gives a complete answer, cutting three does not. A new STX inside an unfinished string
    // is malformed. Fields missing from the end of a first string of eight count as clear, but a
    // second string of four is too short.
    const struct {
        const char* name;
        QByteArray received;
        Read read;
        // When several flags are set, one condition is reported: paper out wins over the pause
        // that comes with it, so the user is told the cause. Rows that are not complete leave this
        // at its default, and it is not compared.
        PrinterCondition condition; // when complete
    } cases[] = {
        {.name = "ready",
         .received = answer(kReady1, kReady2),
         .read = Read::complete,
         .condition = PrinterCondition::ready},
        {.name = "paper out (and paused, as a printer pauses)",
         .received = answer("030,1,1,0812,000,0,0,0,000,0,0,0", kReady2),
         .read = Read::complete,
         .condition = PrinterCondition::paperOut},
        {.name = "paused",
         .received = answer("030,0,1,0812,000,0,0,0,000,0,0,0", kReady2),
         .read = Read::complete,
         .condition = PrinterCondition::paused},
        {.name = "head up",
         .received = answer(kReady1, "001,0,1,0,1,2,6,0,00000000,1,000"),
         .read = Read::complete,
         .condition = PrinterCondition::headUp},
        {.name = "ribbon out",
         .received = answer(kReady1, "001,0,0,1,1,2,6,0,00000000,1,000"),
         .read = Read::complete,
         .condition = PrinterCondition::ribbonOut},
        {.name = "receive buffer full",
         .received = answer("030,0,0,0812,000,1,0,0,000,0,0,0", kReady2),
         .read = Read::complete,
         .condition = PrinterCondition::bufferFull},
        {.name = "configuration lost",
         .received = answer("030,0,0,0812,000,0,0,0,000,1,0,0", kReady2),
         .read = Read::complete,
         .condition = PrinterCondition::corruptRam},
        {.name = "over temperature",
         .received = answer("030,0,0,0812,000,0,0,0,000,0,0,1", kReady2),
         .read = Read::complete,
         .condition = PrinterCondition::temperature},
        {.name = "under temperature",
         .received = answer("030,0,0,0812,000,0,0,0,000,0,1,0", kReady2),
         .read = Read::complete,
         .condition = PrinterCondition::temperature},
        {.name = "a format still in the receive buffer",
         .received = answer("030,0,0,0812,001,0,0,0,000,0,0,0", kReady2),
         .read = Read::complete,
         .condition = PrinterCondition::busy},
        {.name = "a format partly received",
         .received = answer("030,0,0,0812,000,0,0,1,000,0,0,0", kReady2),
         .read = Read::complete,
         .condition = PrinterCondition::busy},
        {.name = "labels left in the batch",
         .received = answer(kReady1, "001,0,0,0,1,2,6,0,00000002,1,000"),
         .read = Read::complete,
         .condition = PrinterCondition::busy},
        {.name = "the communication settings and label length are not read",
         .received = answer("999,0,0,9999,000,0,1,0,123,0,0,0", kReady2),
         .read = Read::complete,
         .condition = PrinterCondition::ready},
        {.name = "an older printer's shorter first string",
         .received = answer("030,0,0,0812,000,0,0,0", kReady2),
         .read = Read::complete,
         .condition = PrinterCondition::ready},
        {.name = "other bytes before the answer",
         .received = "junk\r\n" + answer(kReady1, kReady2),
         .read = Read::complete,
         .condition = PrinterCondition::ready},
        {.name = "no CR LF after the last string yet",
         .received = answer(kReady1, kReady2).chopped(2),
         .read = Read::complete,
         .condition = PrinterCondition::ready},
        {.name = "nothing yet", .received = QByteArray(), .read = Read::incomplete, .condition = {}},
        {.name = "two strings of three",
         .received = answer(kReady1, kReady2).left(answer(kReady1, kReady2).lastIndexOf('\x02')),
         .read = Read::incomplete,
         .condition = {}},
        {.name = "the third string not ended",
         .received = answer(kReady1, kReady2).chopped(3),
         .read = Read::incomplete,
         .condition = {}},
        {.name = "a flag that is no number",
         .received = answer("030,x,0,0812,000,0,0,0,000,0,0,0", kReady2),
         .read = Read::malformed,
         .condition = {}},
        {.name = "a count with a sign",
         .received = answer("030,0,0,0812,-01,0,0,0,000,0,0,0", kReady2),
         .read = Read::malformed,
         .condition = {}},
        {.name = "the second string too short",
         .received = answer(kReady1, "001,0,0,0"),
         .read = Read::malformed,
         .condition = {}},
        {.name = "an empty first string",
         .received = answer("", kReady2),
         .read = Read::malformed,
         .condition = {}},
        {.name = "an answer cut short by another",
         .received = "\x02"
                     "030,0,0\x02" +
                     answer(kReady1, kReady2),
         .read = Read::malformed,
         .condition = {}},
    };
    for (const auto& c : cases) {
        // Adds the row's name to the failure messages, since the raw bytes would not say which
        // case broke.
        SCOPED_TRACE(c.name);
        ZplHostStatus status;
        EXPECT_EQ(ZplHostStatus::parse(c.received, &status), c.read);
        // The condition of a status is checked only after a complete read; for the other results
        // the test expects nothing of what the object holds.
        if (c.read == Read::complete) {
            EXPECT_EQ(status.condition(), c.condition);
        }
    }
}

TEST(ZplHostStatus, CountsAndConsecutiveAnswers) {
    ZplHostStatus status;
    qsizetype consumed = 0;
    const QByteArray first = answer("030,0,0,0812,012,0,0,0,000,0,0,0", "001,0,0,0,1,2,6,0,00000345,1,000");
    const QByteArray both = first + answer(kReady1, kReady2);
    ASSERT_EQ(ZplHostStatus::parse(both, &status, &consumed), ZplHostStatus::Read::complete);
    // The count covers the CR LF after the third string, so the next answer begins exactly at that
    // offset and a reader can cut its buffer there.
    EXPECT_EQ(consumed, first.size());
    // Leading zeros do not change the base: 012 is twelve, not the ten it would be in octal.
    EXPECT_EQ(status.formatsInBuffer, 12);
    EXPECT_EQ(status.labelsRemaining, 345);
    // The same object is read into again. It held 12 formats and 345 labels, which would mean
    // busy, so ready shows that the second answer replaces the earlier values. The consumed count
    // is optional and left out here.
    ASSERT_EQ(ZplHostStatus::parse(both.mid(consumed), &status), ZplHostStatus::Read::complete);
    EXPECT_EQ(status.condition(), PrinterCondition::ready);
}

// What the printer sink answers reads back as the state it plays.
TEST(ZplHostStatus, AnswersOfEveryStateReadBack) {
    // Starts from a default status, which by itself reads as ready, and applies one change, so
    // each row names just what differs from a ready printer.
    const auto played = [](auto change) {
        ZplHostStatus status;
        change(status);
        return status;
    };
    // The last row uses the largest number that fits the eight digits of the label count, so it
    // would show a field that is cut or overflows on the way.
    const struct {
        ZplHostStatus status;
        PrinterCondition condition;
    } cases[] = {
        {.status = played([](ZplHostStatus&) {}), .condition = PrinterCondition::ready},
        {.status = played([](ZplHostStatus& s) { s.paperOut = s.paused = true; }),
         .condition = PrinterCondition::paperOut},
        {.status = played([](ZplHostStatus& s) { s.ribbonOut = true; }),
         .condition = PrinterCondition::ribbonOut},
        {.status = played([](ZplHostStatus& s) { s.headUp = true; }), .condition = PrinterCondition::headUp},
        {.status = played([](ZplHostStatus& s) { s.paused = true; }), .condition = PrinterCondition::paused},
        {.status = played([](ZplHostStatus& s) { s.bufferFull = true; }),
         .condition = PrinterCondition::bufferFull},
        {.status = played([](ZplHostStatus& s) { s.corruptRam = true; }),
         .condition = PrinterCondition::corruptRam},
        {.status = played([](ZplHostStatus& s) { s.overTemperature = true; }),
         .condition = PrinterCondition::temperature},
        {.status = played([](ZplHostStatus& s) { s.formatsInBuffer = 3; }),
         .condition = PrinterCondition::busy},
        {.status = played([](ZplHostStatus& s) { s.labelsRemaining = 99999999; }),
         .condition = PrinterCondition::busy},
    };
    for (const auto& c : cases) {
        ZplHostStatus read;
        // The answer is built by the status itself rather than by the helper at the top, so writer
        // and parser are checked against each other.
        const QByteArray sent = c.status.answer();
        ASSERT_EQ(ZplHostStatus::parse(sent, &read), ZplHostStatus::Read::complete) << sent.constData();
        EXPECT_EQ(read.condition(), c.condition) << sent.constData();
        // Busy can come from either count, so the condition alone would not show that the number
        // survived, or that it landed in the right field.
        EXPECT_EQ(read.formatsInBuffer, c.status.formatsInBuffer);
        EXPECT_EQ(read.labelsRemaining, c.status.labelsRemaining);
    }
}

} // namespace
