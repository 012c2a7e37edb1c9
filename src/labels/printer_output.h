#pragma once

// Delivering a label's bytes unchanged: to a port (a device, a file of the print-to-file folder, or
// host:port for a network printer), to the spooler (CUPS) as a raw job, to a named spooler printer, or to
// the line printer device.
//
// Port names: "GENERIC" (any case) is the first queue whose name contains it, else the default queue;
// "TSPRN", and "PRN" for imprimirPorta, the line printer device (a text job on the default queue); PRN
// otherwise (the text output's, or in another letter case) the printer device, a raw job of the port's
// bytes on the default queue; LPTn and COMn the port map's device; anything else a device path, or a
// file of the print-to-file folder. No port name ever writes a file anywhere else.

#include "job_context.h"
#include "platform/printer/port_output.h"

#include <QString>

namespace labels {

// The waits of port output, from the library's settings ([printer] connect_timeout, write_timeout,
// close_wait, host_status_wait, in seconds; a missing, negative or unreadable value keeps its default),
// and whether ZPL printers confirm each label with their host status ([printer]
// confirm_with_host_status: true, 1 or yes; off by default). Read for each label, so that a
// technician's change applies to the next one.
platform::printer::PortTimeouts portTimeouts();

// The print-to-file folder ([printer] file_folder of the library's settings; a relative one lies in the
// configuration folder): the only place where a port may be a regular file. Empty when none is set:
// then no port is a file.
QString printToFileFolder();

// Copies the print file to the port, its lines joined and followed by one CR LF. True when it FAILED
// (job.disparaSomErro); a missing file fails silently. Shows the failure messages through the job: the
// step's message, and on a line of its own why, where the port knows it (a port that is no printer, a
// printer that stopped reading); a printer that did not confirm the label (see portTimeouts) shows why
// first ("Impressora sem papel !") and then "A impressora não confirmou a impressão da etiqueta !".
bool imprimirPorta(LabelJobContext& job, const QString& arquivo, const QString& porta);

// Hands the print file's bytes unchanged to the spooler as a raw job for `impressora` (the default
// printer when empty). 0 when it succeeded, else an error code; shows the failure messages.
int imprimirSpool(LabelJobContext& job, const QString& arquivo, const QString& impressora);

// Writes the text in UTF-8 followed by a line end to the port. Throws std::runtime_error
// "Problemas ao abrir conexão com a porta " + porta + " da impressora !" on any failure, followed on a
// line of its own by why, where the port knows it (a port that is no printer, a printer that stopped
// reading or did not confirm the label). The flag is accepted and not used.
void enviarTextoPorta(const QString& texto, const QString& porta, bool naoUsado = false);

// Sends the text as a raw spooler job to the first installed printer whose name contains `busca` (any
// case), else to the default printer. Reports nothing.
void imprimirRawSpooler(const QString& busca, const QString& texto);

} // namespace labels
