/*
 * Holds the baud rate lists and the tables that pair Qt's serial values with their texts, and
 * converts in both directions. One table row can carry both an ERP text and a settings file text.
 * The templates search a table row by row, and the public functions choose the table and, where
 * needed, the fallback.
 */
#include "serial_settings.h"

#include <algorithm>
#include <array>

namespace platform::serial {

namespace {

// The size is written out by hand: a size larger than the list would pad it with zeros, and
// isListedRate would then accept 0.
constexpr std::array<qint32, 15> standardRates = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                                  19200, 38400, 56000, 57600, 115200, 128000, 256000};
constexpr std::array<qint32, 6> readerRates = {2400, 4800, 9600, 14400, 19200, 38400};

// One row per value: its ERP text (none where the ERP has no word for it) and its settings file text.
template <typename Value>
struct Name {
    Value value;
    const char16_t* erp;
    const char16_t* file;
};

constexpr Name<QSerialPort::Parity> parities[] = {
    {QSerialPort::NoParity, u"NENHUM", u"None"},   {QSerialPort::EvenParity, u"PAR", u"Even"},
    {QSerialPort::OddParity, u"ÍMPAR", u"Odd"},    {QSerialPort::MarkParity, u"MARCA", u"Mark"},
    {QSerialPort::SpaceParity, nullptr, u"Space"},
};

// The first row doubles as fileText's fallback, so its place matters: a value without a row is
// written as None.
constexpr Name<QSerialPort::FlowControl> flows[] = {
    {QSerialPort::NoFlowControl, u"NENHUM", u"None"},
    {QSerialPort::HardwareControl, u"HARDWARE", u"Hardware"},
    {QSerialPort::SoftwareControl, u"SOFTWARE", u"Software"},
};

constexpr Name<QSerialPort::StopBits> stopBits[] = {
    {QSerialPort::OneStop, nullptr, u"1"},
    {QSerialPort::OneAndHalfStop, nullptr, u"1.5"},
    {QSerialPort::TwoStop, nullptr, u"2"},
};

template <typename Value, std::size_t N>
std::optional<Value> fromErpText(const Name<Value> (&names)[N], const QString& text) {
    // Only the letter case is folded: "ímpar" becomes "ÍMPAR" and matches, while " PAR" with a
    // leading blank does not. Rows with a null ERP text are passed over.
    const QString upper = text.toUpper();
    for (const auto& name : names)
        if (name.erp && upper == QStringView(name.erp))
            return name.value;
    return std::nullopt;
}

template <typename Value, std::size_t N>
std::optional<Value> fromFileText(const Name<Value> (&names)[N], const QString& text) {
    const QString trimmed = text.trimmed();
    for (const auto& name : names)
        if (trimmed.compare(QStringView(name.file), Qt::CaseInsensitive) == 0)
            return name.value;
    return std::nullopt;
}

// The first row's text for a value no row holds.
template <typename Value, std::size_t N>
QString fileText(const Name<Value> (&names)[N], Value value) {
    for (const auto& name : names)
        if (name.value == value)
            return QString::fromUtf16(name.file);
    return QString::fromUtf16(names[0].file);
}

} // namespace

std::span<const qint32> standardBaudRates() {
    return standardRates;
}

std::span<const qint32> readerBaudRates() {
    return readerRates;
}

bool isListedRate(std::span<const qint32> rates, qint32 rate) {
    return std::find(rates.begin(), rates.end(), rate) != rates.end();
}

std::optional<QSerialPort::DataBits> dataBitsFromCount(qint32 bits) {
    // The enumerators Data5 to Data8 have the values 5 to 8, so the range check makes the cast
    // valid.
    if (bits >= 5 && bits <= 8)
        return QSerialPort::DataBits(bits);
    return std::nullopt;
}

QSerialPort::StopBits stopBitsFromCount(double bits) {
    // 1 and 1.5 are exact in binary floating point, so == works for them; 0 or 2.5 falls through
    // to two stop bits.
    if (bits == 1)
        return QSerialPort::OneStop;
    if (bits == 1.5)
        return QSerialPort::OneAndHalfStop;
    return QSerialPort::TwoStop;
}

QString stopBitsText(QSerialPort::StopBits bits) {
    return fileText(stopBits, bits);
}

std::optional<QSerialPort::StopBits> stopBitsFromText(const QString& text) {
    return fromFileText(stopBits, text);
}

QSerialPort::Parity parityFromErpText(const QString& text) {
    // The space parity row has no ERP text, so this result comes only from the fallback.
    return fromErpText(parities, text).value_or(QSerialPort::SpaceParity);
}

QString parityText(QSerialPort::Parity parity) {
    return fileText(parities, parity);
}

std::optional<QSerialPort::Parity> parityFromText(const QString& text) {
    return fromFileText(parities, text);
}

std::optional<QSerialPort::FlowControl> flowControlFromErpText(const QString& text) {
    return fromErpText(flows, text);
}

QString flowControlText(QSerialPort::FlowControl flow) {
    return fileText(flows, flow);
}

std::optional<QSerialPort::FlowControl> flowControlFromText(const QString& text) {
    // Tested ahead of the table, which has no Custom row: the lookup alone would return nothing,
    // and loadPortSettings would keep the port's previous flow control.
    if (text.trimmed().compare(u"Custom", Qt::CaseInsensitive) == 0)
        return QSerialPort::NoFlowControl;
    return fromFileText(flows, text);
}

} // namespace platform::serial
