/*
 * Sends labels to a printer, through a print queue or straight to a port, and turns what went
 * wrong into messages for the operator. The port name picks the way: special names are tested
 * first, and the rest is treated as a device, address or path. Spooler results on the port way are
 * converted to port results, so the same texts serve both. Failures reach callers in different
 * forms: imprimirPorta returns a flag, imprimirSpool a code, enviarTextoPorta throws and
 * imprimirRawSpooler stays silent. The printer settings are asked for again at each port write.
 */
#include "printer_output.h"

#include "core/settings.h"
#include "devices/peripheral_ports.h"
#include "platform/printer/cups_spooler.h"
#include "platform/printer/port_output.h"
#include "platform/printer/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <stdexcept>

namespace labels {

namespace {

using platform::printer::PortOutcome;
using platform::printer::SpoolOutcome;

constexpr int kFontePorta = 20;
constexpr int kFonteSpool = 9;
const QString kFimDeLinha = QStringLiteral("\r\n");

bool isGeneric(const QString& porta) {
    return porta.compare(QLatin1String("GENERIC"), Qt::CaseInsensitive) == 0;
}

// Fits the spooler's steps to the port's, so that failureMessage has to know one kind of result. A
// missing queue and a refused job both count as a failure to open, as neither has got as far as
// sending data.
PortOutcome asPortOutcome(const SpoolOutcome& job) {
    switch (job.failedAt) {
    case SpoolOutcome::none:
        return {};
    case SpoolOutcome::queue:
    case SpoolOutcome::createJob:
        return {PortOutcome::open, job.reason};
    case SpoolOutcome::sendData:
        return {PortOutcome::write, job.reason};
    case SpoolOutcome::finishJob:
        return {PortOutcome::close, job.reason};
    }
    return {PortOutcome::open, job.reason};
}

// The line printer device: a plain-text job on the default queue, each line printed as text.
PortOutcome printOnLinePrinter(const QString& texto) {
    return asPortOutcome(platform::printer::printText({}, (texto + kFimDeLinha).toUtf8(),
                                                      QStringLiteral("Spooler Document Name")));
}

// PRN in any letter case is the workstation's printer device, as on Windows (where it is LPT1): here the
// default queue, like the line printer device. Where PRN is not the line printer device (the text
// output's PRN; PRN written in another case) the queue gets, as a raw job, the bytes a port would.
bool isPrinterDevice(const QString& porta) {
    return porta.compare(QLatin1String("PRN"), Qt::CaseInsensitive) == 0;
}

// Sends the bytes as they come, so the caller chooses the encoding: deliverLabel passes
// Windows-1252, enviarTextoPorta UTF-8.
PortOutcome printOnPrinterDevice(const QByteArray& bytes) {
    return asPortOutcome(platform::printer::printRaw({}, bytes, QStringLiteral("Spooler Document Name")));
}

// A port's device: LPTn and COMn through the workstation's port map; a network address or a path as
// it is.
QString portTarget(const QString& porta) {
    return platform::printer::isNetworkAddress(porta) ? porta
                                                      : devices::workstationPortNames().devicePath(porta);
}

// The raw spooler document of imprimirRawSpooler; true when the spooler took it.
bool sendRawDocument(const QString& busca, const QString& texto) {
    // A queue matches when its name contains the searched text in any letter case, and the first
    // match in the spooler's order wins: "Generic" finds "Office-GENERIC-2". An empty search text
    // is contained in every name and so takes the first queue.
    const QString procurado = busca.toUpper();
    QString impressora; // none found: the default queue
    for (const QString& fila : platform::printer::spoolerQueues()) {
        if (fila.toUpper().contains(procurado)) {
            impressora = fila;
            break;
        }
    }
    return platform::printer::printRaw(impressora, texto.toUtf8(), QStringLiteral("Spooler Document Name"))
        .ok();
}

// The content read back from a print file, not the PrintFile of print_folder.h. Including that
// header here would make the name ambiguous in imprimirPorta.
struct PrintFile {
    QString texto;
    enum { ok, openFailed, readFailed } status = ok;
};

// The print file in Windows-1252, its lines joined without separators (a reader of lines drops CR, LF
// and CR LF alike). What was read before a read error is kept.
PrintFile readPrintFile(const QString& arquivo) {
    PrintFile lido;
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly)) {
        lido.status = PrintFile::openFailed;
        return lido;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        lido.status = PrintFile::readFailed;
    // The lines "AB" and "CD" become "ABCD"; deliverLabel later puts a single CR LF at the very
    // end, except for GENERIC.
    bytes.replace('\r', QByteArray()).replace('\n', QByteArray());
    lido.texto = platform::printer::decodeWindows1252(bytes);
    return lido;
}

// What the port knows beyond the step that failed, for the operator; empty when nothing.
QString causeText(const PortOutcome& saida) {
    using platform::printer::PrinterCondition;
    switch (saida.cause) {
    case PortOutcome::unspecified:
        return {};
    case PortOutcome::blockDevice:
        return QStringLiteral("A porta é um dispositivo de bloco (um disco), não uma impressora.");
    case PortOutcome::folder:
        return QStringLiteral("A porta é uma pasta, não uma impressora.");
    case PortOutcome::socketFile:
        return QStringLiteral("A porta é um socket local, não uma impressora.");
    case PortOutcome::otherKind:
        return QStringLiteral("A porta não é um dispositivo de impressora, um pipe nomeado nem um arquivo da "
                              "pasta de impressão.");
    case PortOutcome::unacknowledged:
        return QStringLiteral("A impressora parou de receber a etiqueta: ela não foi impressa.");
    case PortOutcome::noStatusAnswer:
        return QStringLiteral("Impressora não respondeu ao status");
    case PortOutcome::unreadableStatus:
        return QStringLiteral("Impressora respondeu ao status com um texto que não é o status");
    // This cause has no text of its own; the printer's condition below supplies it.
    case PortOutcome::printerNotReady:
        break;
    }
    switch (saida.condition) {
    case PrinterCondition::ready:
        break;
    case PrinterCondition::paperOut:
        return QStringLiteral("Impressora sem papel");
    case PrinterCondition::ribbonOut:
        return QStringLiteral("Impressora sem fita");
    case PrinterCondition::headUp:
        return QStringLiteral("Impressora com a cabeça aberta");
    case PrinterCondition::paused:
        return QStringLiteral("Impressora em pausa");
    case PrinterCondition::bufferFull:
        return QStringLiteral("Impressora com a memória de recepção cheia");
    case PrinterCondition::corruptRam:
        return QStringLiteral("Impressora perdeu a configuração (memória corrompida)");
    case PrinterCondition::temperature:
        return QStringLiteral("Impressora com a temperatura da cabeça fora da faixa");
    case PrinterCondition::busy:
        return QStringLiteral("Impressora não terminou de imprimir a etiqueta");
    }
    return {};
}

QString stageMessage(PortOutcome::Stage stage, const QString& porta) {
    switch (stage) {
    case PortOutcome::open:
        return QStringLiteral("Problemas ao abrir a porta ") + porta + QStringLiteral(" da impressora !");
    case PortOutcome::write:
        return QStringLiteral("Problemas ao enviar dados para a impressora !");
    case PortOutcome::close:
        return QStringLiteral("Problemas ao fechar a conexão com a impressora !");
    case PortOutcome::confirm:
        return QStringLiteral("A impressora não confirmou a impressão da etiqueta !");
    case PortOutcome::none:
        break;
    }
    return {};
}

// The step's message, and on a line of its own what the port knows of why.
QString failureMessage(const PortOutcome& saida, const QString& porta) {
    const QString why = causeText(saida);
    const QString message = stageMessage(saida.failedAt, porta);
    if (why.isEmpty())
        return message;
    // A missing confirmation is told cause first, as in "Impressora sem papel !" followed by "A
    // impressora não confirmou a impressão da etiqueta !"; at the other steps the step's message
    // leads and the cause follows.
    return saida.failedAt == PortOutcome::confirm ? why + QStringLiteral(" !\r") + message
                                                  : message + u'\r' + why;
}

QString anyOtherFailure(const QString& porta) {
    return QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
           QStringLiteral(" da impressora !");
}

// The message is decoded as UTF-8, so this source must stay in that encoding for its accents to
// survive.
QString withErrorCode(const char* message, int code) {
    return QString::fromUtf8(message) + QStringLiteral("\r\rCódigo Técnico do Erro => ") +
           QString::number(code);
}

// The joined print file to the port. nullopt for a failure outside the port's steps: the spooler not
// taking a GENERIC document, or anything unforeseen; the label then counts as not printed as well.
std::optional<PortOutcome> deliverLabel(const QString& porta, const QString& texto) {
    try {
        // The order of the tests matters. TSPRN and PRN in capitals are printed as text;
        // isPrinterDevice would match PRN as well, so it comes later and gets spellings such as
        // "prn", which go as raw bytes. A name left over, such as LPT1 or a network address, is
        // written to directly.
        if (isGeneric(porta))
            return sendRawDocument(porta, texto) ? std::optional<PortOutcome>(PortOutcome{}) : std::nullopt;
        if (porta == QLatin1String("TSPRN") || porta == QLatin1String("PRN"))
            return printOnLinePrinter(texto);
        const QByteArray bytes = platform::printer::encodeWindows1252(texto + kFimDeLinha);
        if (isPrinterDevice(porta))
            return printOnPrinterDevice(bytes);
        return platform::printer::writeToPort(portTarget(porta), bytes, portTimeouts(), printToFileFolder());
    } catch (const std::exception&) {
        // The exception ends here and its text is lost; imprimirPorta shows the general message of
        // anyOtherFailure instead.
        return std::nullopt;
    }
}

} // namespace

platform::printer::PortTimeouts portTimeouts() {
    platform::printer::PortTimeouts timeouts;
    const auto milliseconds = [](const char* key, int fallback) {
        bool ok = false;
        const double seconds = core::LibrarySettings::value(QString::fromLatin1(key)).toDouble(&ok);
        // Settings are in seconds, results in milliseconds: "2.5" gives 2500. Missing, unreadable
        // or negative values keep the default, while 0 is accepted; fractions of a millisecond are
        // cut off.
        return ok && seconds >= 0 ? int(seconds * 1000) : fallback;
    };
    timeouts.connectMs = milliseconds("printer/connect_timeout", timeouts.connectMs);
    timeouts.writeMs = milliseconds("printer/write_timeout", timeouts.writeMs);
    timeouts.closeWaitMs = milliseconds("printer/close_wait", timeouts.closeWaitMs);
    const QVariant confirm = core::LibrarySettings::value(QStringLiteral("printer/confirm_with_host_status"));
    const QString answer = confirm.toString().trimmed().toLower();
    // Anything but true, 1 or yes, with letter case and surrounding blanks ignored, means no
    // confirmation, so a missing setting leaves it off.
    timeouts.confirmWithHostStatus =
        answer == QLatin1String("true") || answer == QLatin1String("1") || answer == QLatin1String("yes");
    timeouts.hostStatusWaitMs = milliseconds("printer/host_status_wait", timeouts.hostStatusWaitMs);
    return timeouts;
}

QString printToFileFolder() {
    const QString folder =
        core::LibrarySettings::value(QStringLiteral("printer/file_folder")).toString().trimmed();
    // A relative folder is taken from the configuration folder and an absolute one stays as it is;
    // an unset one yields an empty text rather than the configuration folder itself.
    return folder.isEmpty() ? QString() : QDir(core::configFolder()).absoluteFilePath(folder);
}

// Prints a file through a port and returns the job's error flag, so true stands for a failed
// label. The flag is cleared at the start and read at the end, which is why nothing in between may
// change it for another reason.
bool imprimirPorta(LabelJobContext& job, const QString& arquivo, const QString& porta) {
    job.disparaSomErro = false;
    if (!QFileInfo::exists(arquivo)) {
        // A missing file counts as a failure but shows no message.
        job.disparaSomErro = true;
        return true;
    }

    const PrintFile lido = readPrintFile(arquivo);
    // A read error does not end the run: what was read is still sent below. A file that could not
    // be opened has no text and ends at the check for empty text.
    if (lido.status == PrintFile::readFailed)
        job.displayMessage(QStringLiteral("Problemas ao ler o arquivo de impressão \"") + arquivo +
                               QStringLiteral("\"!"),
                           kFontePorta, true);
    else if (lido.status == PrintFile::openFailed)
        job.displayMessage(QStringLiteral("Problemas ao acessar o arquivo de impressão \"") + arquivo +
                               QStringLiteral("\"!"),
                           kFontePorta, true);
    if (lido.texto.isEmpty())
        return job.disparaSomErro;

    const std::optional<PortOutcome> saida = deliverLabel(porta, lido.texto);
    if (!saida)
        job.displayMessage(anyOtherFailure(porta), kFontePorta, true);
    else if (!saida->ok())
        job.displayMessage(failureMessage(*saida, porta), kFontePorta, true);
    return job.disparaSomErro;
}

// Queues the file as a raw job named after the file without its folder. Returns 0 on success,
// otherwise the spooler's code after showing a message for the step that failed.
int imprimirSpool(LabelJobContext& job, const QString& arquivo, const QString& impressora) {
    const SpoolOutcome spool =
        platform::printer::printRawFile(impressora, arquivo, QFileInfo(arquivo).fileName());
    switch (spool.failedAt) {
    case SpoolOutcome::none:
        return 0;
    case SpoolOutcome::queue:
        job.displayMessage(
            QStringLiteral("Impressora Padrão não localizada !\rCaso não exista impressora Padrão "
                           "Instale uma ou use impressão diretamente para porta da Impressora "
                           "selecionando por exemplo a porta \"LPT1\"!"),
            kFonteSpool, true);
        break;
    case SpoolOutcome::createJob:
        job.displayMessage(
            withErrorCode("Problemas ao adicionar a impressão na fila de Impressão!", spool.code),
            kFonteSpool, true);
        break;
    case SpoolOutcome::sendData:
        job.displayMessage(
            withErrorCode("Problemas ao transferir dados da impressão para fila de Impressão!", spool.code),
            kFonteSpool, true);
        break;
    case SpoolOutcome::finishJob:
        job.displayMessage(
            withErrorCode("Problemas ao escalonar impressão na fila de Impressão!", spool.code), kFonteSpool,
            true);
        break;
    }
    return spool.code;
}

// Sends a text rather than a file and reports a failure by throwing; blank text is ignored. It
// differs from deliverLabel in its encoding, UTF-8 on each way, and in sending PRN as raw bytes
// even in capitals. An exception from the spooler passes through to the caller.
void enviarTextoPorta(const QString& texto, const QString& porta, bool) {
    if (texto.trimmed().isEmpty())
        return;
    bool enviado = false;
    QString why; // what the port knows of a failure, on a line of its own
    if (isGeneric(porta)) {
        // This way adds no closing CR LF, unlike the other branches.
        enviado = sendRawDocument(QStringLiteral("Generic"), texto);
    } else if (porta == QLatin1String("TSPRN")) {
        enviado = printOnLinePrinter(texto).ok();
    } else if (isPrinterDevice(porta)) {
        enviado = printOnPrinterDevice((texto + kFimDeLinha).toUtf8()).ok();
    } else {
        const PortOutcome saida = platform::printer::writeToPort(
            portTarget(porta), (texto + kFimDeLinha).toUtf8(), portTimeouts(), printToFileFolder());
        enviado = saida.ok();
        // The queue branches leave the cause empty, so their failures carry the general message
        // alone.
        why = causeText(saida);
        if (!why.isEmpty() && saida.failedAt == PortOutcome::confirm)
            why += QStringLiteral(" !");
    }
    if (!enviado)
        throw std::runtime_error(
            (why.isEmpty() ? anyOtherFailure(porta) : anyOtherFailure(porta) + u'\r' + why).toStdString());
}

// Makes one attempt and reports neither outcome: the false of a refused document is not looked at,
// and a standard exception stops here.
void imprimirRawSpooler(const QString& busca, const QString& texto) {
    try {
        sendRawDocument(busca, texto);
    } catch (const std::exception&) {
        // Reports nothing, as its callers expect.
    }
}

} // namespace labels
