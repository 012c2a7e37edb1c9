// The serial line values and their names: the ERP's texts, the port settings file's texts, and the rate
// lists, from the one table every caller uses.

#include "platform/serial/serial_settings.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace platform::serial;

// Each text goes through both lookups, which treat an unknown text differently: parity falls back
// to SpaceParity, while flow control gives nullopt. So "hardware" yields SpaceParity with
// HardwareControl, and "Par" yields EvenParity with no flow control.
TEST(SerialSettings, ErpTexts) {
    const struct {
        const char* text;
        QSerialPort::Parity parity;
        std::optional<QSerialPort::FlowControl> flow;
    } cases[] = {
        {.text = "NENHUM", .parity = QSerialPort::NoParity, .flow = QSerialPort::NoFlowControl},
        {.text = "nenhum", .parity = QSerialPort::NoParity, .flow = QSerialPort::NoFlowControl},
        {.text = "Par", .parity = QSerialPort::EvenParity, .flow = std::nullopt},
        {.text = "ímpar",
         .parity = QSerialPort::OddParity,
         .flow = std::nullopt}, // upper-cased with its accent
        {.text = "IMPAR",
         .parity = QSerialPort::SpaceParity,
         .flow = std::nullopt}, // without the accent it is no parity name
        {.text = "MARCA", .parity = QSerialPort::MarkParity, .flow = std::nullopt},
        {.text = "ESPACO", .parity = QSerialPort::SpaceParity, .flow = std::nullopt},
        {.text = "", .parity = QSerialPort::SpaceParity, .flow = std::nullopt},
        {.text = "hardware", .parity = QSerialPort::SpaceParity, .flow = QSerialPort::HardwareControl},
        {.text = "SOFTWARE", .parity = QSerialPort::SpaceParity, .flow = QSerialPort::SoftwareControl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The literals are UTF-8, so the accented letter must be decoded as one character for
        // "ímpar" to match in upper case. Read byte by byte it would turn into two characters and
        // fall back to SpaceParity.
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(parityFromErpText(text), c.parity);
        EXPECT_EQ(flowControlFromErpText(text), c.flow);
    }
}

TEST(SerialSettings, FileTextsRoundTripAndReadInAnyCase) {
    for (const auto parity : {QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity,
                              QSerialPort::MarkParity, QSerialPort::SpaceParity}) {
        // The lookup's optional is compared with a plain value, so a name that fails to read back
        // counts as a mismatch.
        EXPECT_EQ(parityFromText(parityText(parity)), parity);
        EXPECT_EQ(parityFromText(parityText(parity).toUpper()), parity);
    }
    for (const auto flow :
         {QSerialPort::NoFlowControl, QSerialPort::HardwareControl, QSerialPort::SoftwareControl})
        EXPECT_EQ(flowControlFromText(flowControlText(flow)), flow);
    for (const auto stop : {QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop})
        EXPECT_EQ(stopBitsFromText(stopBitsText(stop)), stop);

    // The round trips would still pass if a spelling changed in both directions at once. These
    // fixed texts catch that, since files already written hold the old spelling.
    EXPECT_EQ(parityText(QSerialPort::EvenParity), "Even");
    EXPECT_EQ(stopBitsText(QSerialPort::OneAndHalfStop), "1.5");
    EXPECT_EQ(flowControlText(QSerialPort::HardwareControl), "Hardware");
    // Padding and lower case are accepted here, and NoFlowControl is not a general fallback: the
    // empty text below gives nullopt.
    EXPECT_EQ(flowControlFromText(" custom "), QSerialPort::NoFlowControl);
    // Unlike the ERP lookup, an unknown parity text is reported as nullopt instead of becoming
    // SpaceParity.
    EXPECT_EQ(parityFromText("Bogus"), std::nullopt);
    EXPECT_EQ(stopBitsFromText("3"), std::nullopt);
    EXPECT_EQ(flowControlFromText(""), std::nullopt);
}

TEST(SerialSettings, CountsAndRates) {
    const struct {
        double count;
        QSerialPort::StopBits stop;
    } stops[] = {{.count = 1, .stop = QSerialPort::OneStop},
                 {.count = 1.5, .stop = QSerialPort::OneAndHalfStop},
                 {.count = 2, .stop = QSerialPort::TwoStop},
                 {.count = 0, .stop = QSerialPort::TwoStop},
                 {.count = 1.7, .stop = QSerialPort::TwoStop}};
    // Only 1 and 1.5 select their own setting; the other counts here, even 0 and 1.7, end as
    // TwoStop. Both values are exact in a double, so comparing them is reliable.
    for (const auto& c : stops)
        EXPECT_EQ(stopBitsFromCount(c.count), c.stop) << c.count;

    // 4 and 9 sit just outside the accepted range of 5 to 8, and are refused, not clamped.
    EXPECT_EQ(dataBitsFromCount(4), std::nullopt);
    EXPECT_EQ(dataBitsFromCount(5), QSerialPort::Data5);
    EXPECT_EQ(dataBitsFromCount(8), QSerialPort::Data8);
    EXPECT_EQ(dataBitsFromCount(9), std::nullopt);

    EXPECT_EQ(standardBaudRates().size(), 15u);
    EXPECT_TRUE(isListedRate(standardBaudRates(), 110));
    EXPECT_TRUE(isListedRate(standardBaudRates(), 256000));
    // 31250 lies between the listed 110 and 256000, so this shows that a rate must match an entry
    // and not merely fall within the range.
    EXPECT_FALSE(isListedRate(standardBaudRates(), 31250));
    EXPECT_TRUE(isListedRate(readerBaudRates(), 38400));
    EXPECT_FALSE(isListedRate(readerBaudRates(), 115200)); // a scale's rate, not a reader's
    EXPECT_FALSE(isListedRate(readerBaudRates(), 1200));
}

} // namespace
