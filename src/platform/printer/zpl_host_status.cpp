#include "zpl_host_status.h"

#include <QList>
#include <optional>

namespace platform::printer {

namespace {

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';

// A whole number of digits only; nullopt for anything else (empty, signs, spaces).
std::optional<qint64> number(const QByteArray& field) {
    if (field.isEmpty() || field.size() > 12)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The fields at `indexes` of `fields`, as numbers; false when one is missing or no number. A field not
// asked for may hold anything.
bool numbers(const QList<QByteArray>& fields, std::initializer_list<std::pair<int, qint64*>> wanted) {
    for (const auto& [index, value] : wanted) {
        if (index >= fields.size())
            return false;
        const std::optional<qint64> read = number(fields[index].trimmed());
        if (!read)
            return false;
        *value = *read;
    }
    return true;
}

} // namespace

PrinterCondition ZplHostStatus::condition() const {
    if (paperOut)
        return PrinterCondition::paperOut;
    if (ribbonOut)
        return PrinterCondition::ribbonOut;
    if (headUp)
        return PrinterCondition::headUp;
    if (paused)
        return PrinterCondition::paused;
    if (bufferFull)
        return PrinterCondition::bufferFull;
    if (corruptRam)
        return PrinterCondition::corruptRam;
    if (underTemperature || overTemperature)
        return PrinterCondition::temperature;
    if (formatsInBuffer > 0 || partialFormat || labelsRemaining > 0)
        return PrinterCondition::busy;
    return PrinterCondition::ready;
}

ZplHostStatus::Read ZplHostStatus::parse(const QByteArray& received, ZplHostStatus* status,
                                         qsizetype* consumed) {
    QByteArray strings[3];
    qsizetype at = 0;
    for (QByteArray& string : strings) {
        const qsizetype start = received.indexOf(kStx, at);
        if (start < 0)
            return Read::incomplete;
        const qsizetype end = received.indexOf(kEtx, start + 1);
        if (end < 0)
            return Read::incomplete;
        string = received.mid(start + 1, end - start - 1);
        at = end + 1;
    }
    // The CR LF after the last ETX belongs to the answer when it has arrived.
    for (const char c : {'\r', '\n'})
        if (at < received.size() && received[at] == c)
            ++at;
    if (consumed)
        *consumed = at;

    // A string holding another STX means an answer was cut short and a new one began.
    for (const QByteArray& string : strings)
        if (string.contains(kStx))
            return Read::malformed;

    const QList<QByteArray> first = strings[0].split(',');
    const QList<QByteArray> second = strings[1].split(',');
    qint64 paperOut = 0, paused = 0, formats = 0, bufferFull = 0;
    qint64 headUp = 0, ribbonOut = 0, remaining = 0;
    if (!numbers(first, {{1, &paperOut}, {2, &paused}, {4, &formats}, {5, &bufferFull}}) ||
        !numbers(second, {{2, &headUp}, {3, &ribbonOut}, {8, &remaining}}))
        return Read::malformed;
    // Older printers end string 1 earlier: the flags they do not send are taken as clear.
    qint64 partial = 0, corrupt = 0, under = 0, over = 0;
    if (first.size() > 7 && !numbers(first, {{7, &partial}}))
        return Read::malformed;
    if (first.size() > 11 && !numbers(first, {{9, &corrupt}, {10, &under}, {11, &over}}))
        return Read::malformed;

    ZplHostStatus read;
    read.paperOut = paperOut != 0;
    read.paused = paused != 0;
    read.formatsInBuffer = int(std::min<qint64>(formats, 1 << 30));
    read.bufferFull = bufferFull != 0;
    read.partialFormat = partial != 0;
    read.corruptRam = corrupt != 0;
    read.underTemperature = under != 0;
    read.overTemperature = over != 0;
    read.headUp = headUp != 0;
    read.ribbonOut = ribbonOut != 0;
    read.labelsRemaining = remaining;
    if (status)
        *status = read;
    return Read::complete;
}

QByteArray ZplHostStatus::answer() const {
    const auto flag = [](bool set) { return set ? '1' : '0'; };
    // Interface 8 data bits, 1 stop bit, 9600 baud (030); a label of 812 dots; no graphics stored.
    const QByteArray first = QByteArray("030,") + flag(paperOut) + ',' + flag(paused) + ",0812," +
                             QByteArray::number(formatsInBuffer).rightJustified(3, '0') + ',' +
                             flag(bufferFull) + ",0," + flag(partialFormat) + ",000," + flag(corruptRam) +
                             ',' + flag(underTemperature) + ',' + flag(overTemperature);
    const QByteArray second = QByteArray("001,0,") + flag(headUp) + ',' + flag(ribbonOut) + ",1,2,6,0," +
                              QByteArray::number(labelsRemaining).rightJustified(8, '0') + ",1,000";
    const QByteArray third = "1234,0";
    QByteArray all;
    for (const QByteArray& string : {first, second, third})
        all += kStx + string + kEtx + "\r\n";
    return all;
}

} // namespace platform::printer
