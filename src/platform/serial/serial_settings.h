#pragma once

// The values a serial line is set up with, and the texts that name them: the ERP's (Portuguese, in the
// peripheral tables) and the port settings file's (English, in PORT.INI). Every list and every name
// lives here once; the peripheral record, the port settings file and whoever else sets up a line call
// these.

#include <QSerialPort>
#include <QString>
#include <optional>
#include <span>

namespace platform::serial {

// The rates a port settings file writes as a number (any other is written as Custom), which are also the
// rates a scale may be set to: 110 300 600 1200 2400 4800 9600 14400 19200 38400 56000 57600 115200 128000
// 256000.
std::span<const qint32> standardBaudRates();
// The rates a barcode reader may be set to: 2400 4800 9600 14400 19200 38400.
std::span<const qint32> readerBaudRates();
bool isListedRate(std::span<const qint32> rates, qint32 rate);

// 5 to 8; anything else has no data bits.
std::optional<QSerialPort::DataBits> dataBitsFromCount(qint32 bits);

// 1 is one stop bit, 1.5 one and a half, anything else two.
QSerialPort::StopBits stopBitsFromCount(double bits);
// "1", "1.5", "2" in the port settings file.
QString stopBitsText(QSerialPort::StopBits bits);
std::optional<QSerialPort::StopBits> stopBitsFromText(const QString& text);

// The ERP's parity texts, upper-cased first (accent-aware): "NENHUM", "PAR", "ÍMPAR", "MARCA"; anything
// else, an unaccented IMPAR and an empty text included, is space parity.
QSerialPort::Parity parityFromErpText(const QString& text);
// "None", "Even", "Odd", "Mark", "Space" in the port settings file, read in any letter case.
QString parityText(QSerialPort::Parity parity);
std::optional<QSerialPort::Parity> parityFromText(const QString& text);

// The ERP's flow control texts, upper-cased first: "NENHUM", "HARDWARE", "SOFTWARE"; anything else names
// none, and the caller keeps what it had.
std::optional<QSerialPort::FlowControl> flowControlFromErpText(const QString& text);
// "None", "Hardware", "Software" in the port settings file, read in any letter case; "Custom", which
// other programs write, is read as none.
QString flowControlText(QSerialPort::FlowControl flow);
std::optional<QSerialPort::FlowControl> flowControlFromText(const QString& text);

} // namespace platform::serial
