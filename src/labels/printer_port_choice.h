#pragma once

// The printer port choice file, PORT.INI: one line without a line end, "[PORTA] " followed by the
// port name ("[PORTA] LPT1"). Written by the port chooser, read by the port chooser and the graphic
// file packages.
//
// It lives in printer/ under the library's configuration folder: the configuration folder's own
// PORT.INI is the serial-port settings file (an INI of its own), and the two must not overwrite
// each other.

#include <QString>
#include <QStringList>

namespace labels {

// The ports the chooser offers, in its order.
const QStringList& printerPortChoices();

// configFolder()/printer/PORT.INI.
QString printerPortChoiceFile();

// The port name of the file's first line: its first seven characters dropped, blanks trimmed. Empty
// when the file is missing or empty.
QString readPrinterPortChoice(const QString& file = printerPortChoiceFile());

// Writes "[PORTA] " + port (no line end), creating the folder when missing. False when it could not.
bool writePrinterPortChoice(const QString& port, const QString& file = printerPortChoiceFile());

} // namespace labels
