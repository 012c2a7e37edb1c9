// A ZPL printer's host status answer (~HS) read into the printer's condition.

#include "platform/printer/zpl_host_status.h"

#include <gtest/gtest.h>

using platform::printer::PrinterCondition;
using platform::printer::ZplHostStatus;

namespace {

// An answer as a printer sends it: each string between STX and ETX, followed by CR LF.
QByteArray answer(const char* first, const char* second, const char* third = "1234,0") {
    QByteArray all;
    for (const char* string : {first, second, third})
        all += QByteArray("\x02") + string + "\x03\r\n";
    return all;
}

constexpr const char* kReady1 = "030,0,0,0812,000,0,0,0,000,0,0,0";
constexpr const char* kReady2 = "001,0,0,0,1,2,6,0,00000000,1,000";

TEST(ZplHostStatus, AnswersReadIntoTheCondition) {
    using Read = ZplHostStatus::Read;
    const struct {
        const char* name;
        QByteArray received;
        Read read;
        PrinterCondition condition; // when complete
    } cases[] = {
        {"ready", answer(kReady1, kReady2), Read::complete, PrinterCondition::ready},
        {"paper out (and paused, as a printer pauses)", answer("030,1,1,0812,000,0,0,0,000,0,0,0", kReady2),
         Read::complete, PrinterCondition::paperOut},
        {"paused", answer("030,0,1,0812,000,0,0,0,000,0,0,0", kReady2), Read::complete,
         PrinterCondition::paused},
        {"head up", answer(kReady1, "001,0,1,0,1,2,6,0,00000000,1,000"), Read::complete,
         PrinterCondition::headUp},
        {"ribbon out", answer(kReady1, "001,0,0,1,1,2,6,0,00000000,1,000"), Read::complete,
         PrinterCondition::ribbonOut},
        {"receive buffer full", answer("030,0,0,0812,000,1,0,0,000,0,0,0", kReady2), Read::complete,
         PrinterCondition::bufferFull},
        {"configuration lost", answer("030,0,0,0812,000,0,0,0,000,1,0,0", kReady2), Read::complete,
         PrinterCondition::corruptRam},
        {"over temperature", answer("030,0,0,0812,000,0,0,0,000,0,0,1", kReady2), Read::complete,
         PrinterCondition::temperature},
        {"under temperature", answer("030,0,0,0812,000,0,0,0,000,0,1,0", kReady2), Read::complete,
         PrinterCondition::temperature},
        {"a format still in the receive buffer", answer("030,0,0,0812,001,0,0,0,000,0,0,0", kReady2),
         Read::complete, PrinterCondition::busy},
        {"a format partly received", answer("030,0,0,0812,000,0,0,1,000,0,0,0", kReady2), Read::complete,
         PrinterCondition::busy},
        {"labels left in the batch", answer(kReady1, "001,0,0,0,1,2,6,0,00000002,1,000"), Read::complete,
         PrinterCondition::busy},
        {"the communication settings and label length are not read",
         answer("999,0,0,9999,000,0,1,0,123,0,0,0", kReady2), Read::complete, PrinterCondition::ready},
        {"an older printer's shorter first string", answer("030,0,0,0812,000,0,0,0", kReady2), Read::complete,
         PrinterCondition::ready},
        {"other bytes before the answer", "junk\r\n" + answer(kReady1, kReady2), Read::complete,
         PrinterCondition::ready},
        {"no CR LF after the last string yet", answer(kReady1, kReady2).chopped(2), Read::complete,
         PrinterCondition::ready},
        {"nothing yet", QByteArray(), Read::incomplete, {}},
        {"two strings of three",
         answer(kReady1, kReady2).left(answer(kReady1, kReady2).lastIndexOf('\x02')),
         Read::incomplete,
         {}},
        {"the third string not ended", answer(kReady1, kReady2).chopped(3), Read::incomplete, {}},
        {"a flag that is no number",
         answer("030,x,0,0812,000,0,0,0,000,0,0,0", kReady2),
         Read::malformed,
         {}},
        {"a count with a sign", answer("030,0,0,0812,-01,0,0,0,000,0,0,0", kReady2), Read::malformed, {}},
        {"the second string too short", answer(kReady1, "001,0,0,0"), Read::malformed, {}},
        {"an empty first string", answer("", kReady2), Read::malformed, {}},
        {"an answer cut short by another",
         "\x02"
         "030,0,0\x02" +
             answer(kReady1, kReady2),
         Read::malformed,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZplHostStatus status;
        EXPECT_EQ(ZplHostStatus::parse(c.received, &status), c.read);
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
    EXPECT_EQ(consumed, first.size());
    EXPECT_EQ(status.formatsInBuffer, 12);
    EXPECT_EQ(status.labelsRemaining, 345);
    ASSERT_EQ(ZplHostStatus::parse(both.mid(consumed), &status), ZplHostStatus::Read::complete);
    EXPECT_EQ(status.condition(), PrinterCondition::ready);
}

// What the printer sink answers reads back as the state it plays.
TEST(ZplHostStatus, AnswersOfEveryStateReadBack) {
    const auto played = [](auto change) {
        ZplHostStatus status;
        change(status);
        return status;
    };
    const struct {
        ZplHostStatus status;
        PrinterCondition condition;
    } cases[] = {
        {played([](ZplHostStatus&) {}), PrinterCondition::ready},
        {played([](ZplHostStatus& s) { s.paperOut = s.paused = true; }), PrinterCondition::paperOut},
        {played([](ZplHostStatus& s) { s.ribbonOut = true; }), PrinterCondition::ribbonOut},
        {played([](ZplHostStatus& s) { s.headUp = true; }), PrinterCondition::headUp},
        {played([](ZplHostStatus& s) { s.paused = true; }), PrinterCondition::paused},
        {played([](ZplHostStatus& s) { s.bufferFull = true; }), PrinterCondition::bufferFull},
        {played([](ZplHostStatus& s) { s.corruptRam = true; }), PrinterCondition::corruptRam},
        {played([](ZplHostStatus& s) { s.overTemperature = true; }), PrinterCondition::temperature},
        {played([](ZplHostStatus& s) { s.formatsInBuffer = 3; }), PrinterCondition::busy},
        {played([](ZplHostStatus& s) { s.labelsRemaining = 99999999; }), PrinterCondition::busy},
    };
    for (const auto& c : cases) {
        ZplHostStatus read;
        const QByteArray sent = c.status.answer();
        ASSERT_EQ(ZplHostStatus::parse(sent, &read), ZplHostStatus::Read::complete) << sent.constData();
        EXPECT_EQ(read.condition(), c.condition) << sent.constData();
        EXPECT_EQ(read.formatsInBuffer, c.status.formatsInBuffer);
        EXPECT_EQ(read.labelsRemaining, c.status.labelsRemaining);
    }
}

} // namespace
