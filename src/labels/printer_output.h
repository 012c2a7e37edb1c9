#pragma once

// Delivering a label's bytes unchanged: to a port (a device, a file, or host:port for a network printer),
// to the spooler (CUPS) as a raw job, to a named spooler printer, or to the line printer device.

#include "job_context.h"
#include "platform/printer/port_output.h"

#include <QString>

namespace labels {

// The waits of port output, from the library's settings ([printer] connect_timeout, write_timeout,
// close_wait, in seconds; a missing, negative or unreadable value keeps its default). Read for each
// label, so that a technician's change applies to the next one.
platform::printer::PortTimeouts portTimeouts();

// Copies the print file to the port, its lines joined and followed by one CR LF. True when it FAILED
// (job.disparaSomErro); a missing file fails silently. Shows the failure messages through the job.
bool imprimirPorta(LabelJobContext& job, const QString& arquivo, const QString& porta);

// Hands the print file's bytes unchanged to the spooler as a raw job for `impressora` (the default
// printer when empty). 0 when it succeeded, else an error code; shows the failure messages.
int imprimirSpool(LabelJobContext& job, const QString& arquivo, const QString& impressora);

// Writes the text in UTF-8 followed by a line end to the port. Throws std::runtime_error
// "Problemas ao abrir conexão com a porta " + porta + " da impressora !" on any failure. The flag is
// accepted and not used.
void enviarTextoPorta(const QString& texto, const QString& porta, bool naoUsado = false);

// Sends the text as a raw spooler job to the first installed printer whose name contains `busca` (any
// case), else to the default printer. Reports nothing.
void imprimirRawSpooler(const QString& busca, const QString& texto);

} // namespace labels
