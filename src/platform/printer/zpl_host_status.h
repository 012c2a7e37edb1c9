#pragma once

// A ZPL printer's answer to ~HS (host status return): three strings, each <STX>fields<ETX><CR><LF>.
//
//   string 1  aaa,b,c,dddd,eee,f,g,h,iii,j,k,l
//             b paper out, c pause, eee formats in the receive buffer, f receive buffer full,
//             h partial format in progress, j corrupt RAM (configuration lost), k under and
//             l over temperature (flags are 1 when set; aaa, dddd, g and iii are not read)
//   string 2  mmm,n,o,p,q,r,s,t,uuuuuuuu,v,www
//             o head up, p ribbon out, uuuuuuuu labels remaining in the batch (the rest not read)
//   string 3  xxxx,y (password and static RAM; not read)
//
// Pure parsing, no input or output: the port output feeds it what the printer sent.

#include <QByteArray>

namespace platform::printer {

// What the printer's state means for the label just sent, the first that applies in this order.
enum class PrinterCondition {
    ready,       // no error flag, nothing left in the receive buffer or the batch: the label is printed
    paperOut,    // paper out flag
    ribbonOut,   // ribbon out flag
    headUp,      // head up (open) flag
    paused,      // pause flag
    bufferFull,  // receive buffer full flag
    corruptRam,  // configuration data lost
    temperature, // under or over temperature
    busy,        // formats still in the receive buffer, a partial format, or labels left in the batch
};

struct ZplHostStatus {
    bool paperOut = false;
    bool paused = false;
    int formatsInBuffer = 0;
    bool bufferFull = false;
    bool partialFormat = false;
    bool corruptRam = false;
    bool underTemperature = false;
    bool overTemperature = false;
    bool headUp = false;
    bool ribbonOut = false;
    qint64 labelsRemaining = 0;

    PrinterCondition condition() const;

    enum class Read {
        incomplete, // the three strings have not all arrived yet
        malformed,  // three strings arrived, but not with the fields above
        complete,
    };
    // Reads the first answer in `received`; bytes before its first STX are skipped (a printer may
    // echo or send other things first). On `complete`, `consumed` (when given) is how many bytes of
    // `received` the answer took, so that a later answer can be read from the rest.
    static Read parse(const QByteArray& received, ZplHostStatus* status, qsizetype* consumed = nullptr);

    // The answer of a printer in this state, as a printer sends it (the printer sink plays printers
    // with it).
    QByteArray answer() const;
};

} // namespace platform::printer
