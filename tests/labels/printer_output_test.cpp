// The label's way to the printer: port names reaching their outputs (a device of the port map, a file of
// the print-to-file folder, a network printer, the spooler's queues), print files joined into one line in
// Windows-1252, spooler jobs of the file's bytes unchanged, and the operator's messages when any of it fails.

#include "core/settings.h"
#include "labels/printer_output.h"
#include "labels/printer_port_choice.h"
#include "platform/printer/windows1252.h"
#include "printer_sink_process.h"
#include "private_cups.h"
#include "tcp_listener.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using labels::LabelJobContext;
using station::test::PrinterSinkProcess;
using station::test::PrivateCups;

using test_files::contentsOf;
using test_files::writeFile;

namespace {

using station::test::Listener;

// Jobs pass through cupsd and its backend before they reach the sink.
constexpr int kSpoolerWaitMs = 60000;

// A print file as a Windows layout writes it: three lines, CR LF, accented text in Windows-1252.
const QByteArray kPrintFile = "^XA\r\n^FO50,50^FDAC\xc9M BOVINO^FS\r\n^XZ\r\n";
// The same, as a port receives it: one line and one CR LF, still Windows-1252.
const QByteArray kPortBytes = "^XA^FO50,50^FDAC\xc9M BOVINO^FS^XZ\r\n";
// As the spooler's raw document and the line printer receive it: UTF-8.
const QByteArray kJoinedUtf8 = "^XA^FO50,50^FDAC\xc3\x89M BOVINO^FS^XZ";

// A folder for print files and port files, which is the print-to-file folder while the test runs (a
// port name that is a bare name is a file there) and holds the workstation's port map; the current
// folder is another one, which no port may write into.
class PrinterOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(here_.isValid());
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(here_.path());
        QSettings(core::LibrarySettings::fileName(), QSettings::IniFormat)
            .setValue(QStringLiteral("printer/file_folder"), dir_.path());
        writeFile(path("ports.ini"), "[ports]\nLPT1=" + QFile::encodeName(path("lpt1.prn")) + "\n");
        qputenv("LABEL_STATION_PORTS", QFile::encodeName(path("ports.ini")));
        writeFile(path("label.prn"), kPrintFile);
    }
    void TearDown() override {
        qunsetenv("LABEL_STATION_PORTS");
        QSettings(core::LibrarySettings::fileName(), QSettings::IniFormat)
            .remove(QStringLiteral("printer/file_folder"));
        QDir::setCurrent(previousFolder_);
        EXPECT_TRUE(QDir(here_.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << "a port wrote into the current folder";
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    QTemporaryDir here_;
    QString previousFolder_;
    LabelJobContext job_;
};

TEST_F(PrinterOutputTest, PortNamesReachTheirOutputs) {
    PrinterSinkProcess network;
    PrinterSinkProcess zebra;
    PrinterSinkProcess office;
    PrivateCups cups;
    cups.addRawQueue(QStringLiteral("Office"), office.address());
    cups.addRawQueue(QStringLiteral("Zebra_Generic_1"), zebra.address());
    cups.setDefaultQueue(QStringLiteral("Office"));

    struct Output {
        const PrinterSinkProcess* sink; // else the file
        QString file;
    };
    const struct {
        QString port;
        Output output;
        QByteArray bytes;
    } cases[] = {
        // The port map's device, whatever the letter case.
        {.port = QStringLiteral("LPT1"), .output = {nullptr, path("lpt1.prn")}, .bytes = kPortBytes},
        {.port = QStringLiteral("lpt1"), .output = {nullptr, path("lpt1.prn")}, .bytes = kPortBytes},
        // Paths, bare names included: files of the print-to-file folder.
        {.port = path("out.prn"), .output = {nullptr, path("out.prn")}, .bytes = kPortBytes},
        {.port = QStringLiteral("tsprn"), .output = {nullptr, path("tsprn")}, .bytes = kPortBytes},
        {.port = network.address(), .output = {&network, {}}, .bytes = kPortBytes},
        // The first queue whose name holds the name, any case, as a raw document in UTF-8.
        {.port = QStringLiteral("generic"), .output = {&zebra, {}}, .bytes = kJoinedUtf8},
        {.port = QStringLiteral("GENERIC"), .output = {&zebra, {}}, .bytes = kJoinedUtf8},
        // The line printer device: a text job on the default queue.
        {.port = QStringLiteral("TSPRN"), .output = {&office, {}}, .bytes = kJoinedUtf8 + "\r\n"},
        {.port = QStringLiteral("PRN"), .output = {&office, {}}, .bytes = kJoinedUtf8 + "\r\n"},
        // PRN in another case is the printer device too: the port's bytes as a raw job on the default
        // queue, never a file.
        {.port = QStringLiteral("Prn"), .output = {&office, {}}, .bytes = kPortBytes},
        {.port = QStringLiteral("prn"), .output = {&office, {}}, .bytes = kPortBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port.toStdString());
        const qsizetype before = c.output.sink ? c.output.sink->jobs().size() : 0;
        if (!c.output.sink)
            QFile::remove(c.output.file);
        EXPECT_FALSE(labels::imprimirPorta(job_, path("label.prn"), c.port));
        EXPECT_FALSE(job_.disparaSomErro);
        EXPECT_TRUE(job_.mensagemSincronizada.isEmpty()) << job_.mensagemSincronizada.toStdString();
        if (c.output.sink) {
            ASSERT_TRUE(c.output.sink->waitForJobs(int(before) + 1, kSpoolerWaitMs))
                << c.output.sink->transcript().toStdString() << cups.errorLog().toStdString();
            EXPECT_EQ(c.output.sink->jobs().last(), c.bytes);
        } else {
            EXPECT_EQ(contentsOf(c.output.file), c.bytes);
        }
    }
    EXPECT_EQ(network.jobs().size(), 1);
    EXPECT_EQ(zebra.jobs().size(), 2);
    EXPECT_EQ(office.jobs().size(), 4);

    // The text output's PRN, in any case, is the same printer device: the UTF-8 text as a raw job.
    for (const QString& port : {QStringLiteral("PRN"), QStringLiteral("pRn")}) {
        SCOPED_TRACE(port.toStdString());
        const qsizetype before = office.jobs().size();
        labels::enviarTextoPorta(QStringLiteral("^XA^FDAÇÉM^FS^XZ"), port);
        ASSERT_TRUE(office.waitForJobs(int(before) + 1, kSpoolerWaitMs)) << cups.errorLog().toStdString();
        EXPECT_EQ(office.jobs().last(), QByteArray("^XA^FDA\xc3\x87\xc3\x89M^FS^XZ\r\n"));
    }
}

TEST_F(PrinterOutputTest, EmptyAndMissingPrintFiles) {
    // An empty file counts as printed and sends nothing: the port is not even opened.
    writeFile(path("empty.prn"), "");
    writeFile(path("blank.prn"), "\r\n\r\n");
    for (const char* name : {"empty.prn", "blank.prn"}) {
        EXPECT_FALSE(labels::imprimirPorta(job_, path(name), path("out.prn"))) << name;
        EXPECT_FALSE(QFile::exists(path("out.prn"))) << name;
    }
    // A missing file fails without a word.
    EXPECT_TRUE(labels::imprimirPorta(job_, path("missing.prn"), path("out.prn")));
    EXPECT_TRUE(job_.disparaSomErro);
    EXPECT_TRUE(job_.mensagemSincronizada.isEmpty());
    EXPECT_FALSE(QFile::exists(path("out.prn")));
    // A print file that cannot be opened (a folder here) is told, and nothing is sent.
    ASSERT_TRUE(QDir().mkpath(path("folder.prn")));
    EXPECT_TRUE(labels::imprimirPorta(job_, path("folder.prn"), path("out.prn")));
    EXPECT_EQ(job_.mensagemSincronizada,
              QStringLiteral("Problemas ao acessar o arquivo de impressão \"%1\"!").arg(path("folder.prn")));
    EXPECT_EQ(job_.tamanhoFonteMsg, 20);
    EXPECT_FALSE(QFile::exists(path("out.prn")));
    // The flag is the outcome of this call alone.
    EXPECT_FALSE(labels::imprimirPorta(job_, path("label.prn"), path("out.prn")));
    EXPECT_FALSE(job_.disparaSomErro);
}

TEST_F(PrinterOutputTest, PrinterFailuresAreToldAndCountAsNotPrinted) {
    Listener refusing;
    const QString refused = refusing.address();
    refusing.close();

    // A printer that takes a few bytes of the label and hangs up.
    Listener dropping;
    std::thread printer([&] {
        const int client = ::accept(dropping.fd(), nullptr, nullptr);
        char buffer[8];
        ::recv(client, buffer, sizeof buffer, MSG_WAITALL);
        ::close(client);
    });
    QByteArray large = "^XA";
    while (large.size() < (1 << 20))
        large += "^FO10,10^GB100,100,3^FS\r\n";
    writeFile(path("large.prn"), large + "^XZ\r\n");
    QTemporaryDir outside;
    writeFile(outside.filePath("label.txt"), "somebody's text");

    const struct {
        QString file;
        QString port;
        QString message;
    } cases[] = {
        {.file = path("label.prn"),
         .port = refused,
         .message = QStringLiteral("Problemas ao abrir a porta %1 da impressora !").arg(refused)},
        {.file = path("large.prn"),
         .port = dropping.address(),
         .message = QStringLiteral("Problemas ao enviar dados para a impressora !")},
        {.file = path("label.prn"),
         .port = path("no/such/folder"),
         .message =
             QStringLiteral("Problemas ao abrir a porta %1 da impressora !").arg(path("no/such/folder"))},
        // A file outside the print-to-file folder is no printer.
        {.file = path("label.prn"),
         .port = outside.filePath("label.txt"),
         .message = QStringLiteral("Problemas ao abrir a porta %1 da impressora !")
                        .arg(outside.filePath("label.txt"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port.toStdString());
        job_.mensagemSincronizada.clear();
        EXPECT_TRUE(labels::imprimirPorta(job_, c.file, c.port));
        EXPECT_TRUE(job_.disparaSomErro);
        EXPECT_EQ(job_.mensagemSincronizada, c.message);
        EXPECT_EQ(job_.tamanhoFonteMsg, 20);
    }
    printer.join();
    EXPECT_EQ(contentsOf(outside.filePath("label.txt")), QByteArray("somebody's text"));
}

// Printers that take the connection but do not print, and ports that are no printer: the operator is
// told why, and the label counts as not printed.
TEST_F(PrinterOutputTest, WhyALabelDidNotPrintIsTold) {
    const QString confirmation = QStringLiteral("printer/confirm_with_host_status");
    QSettings(core::LibrarySettings::fileName(), QSettings::IniFormat)
        .setValue(QStringLiteral("printer/host_status_wait"), QStringLiteral("0.5"));
    QSettings(core::LibrarySettings::fileName(), QSettings::IniFormat)
        .setValue(QStringLiteral("printer/close_wait"), QStringLiteral("0.5"));
    QByteArray typical = "^XA\r\n";
    while (typical.size() < (16 << 10))
        typical += "^FO10,10^GB100,100,3^FS\r\n";
    writeFile(path("typical.prn"), typical + "^XZ\r\n");
    ASSERT_TRUE(QDir().mkpath(path("a-folder")));

    const QString notConfirmed = QStringLiteral(" !\rA impressora não confirmou a impressão da etiqueta !");
    const struct {
        const char* confirm; // the setting
        QStringList printer; // the sink's behaviour; empty with a port
        QString port;
        QString file;
        QString message; // empty: printed
    } cases[] = {
        {.confirm = "true", .printer = {}, .port = {}, .file = path("label.prn"), .message = {}},
        {.confirm = "true",
         .printer = {QStringLiteral("--status"), QStringLiteral("paper-out")},
         .port = {},
         .file = path("label.prn"),
         .message = QStringLiteral("Impressora sem papel") + notConfirmed},
        {.confirm = "true",
         .printer = {QStringLiteral("--status"), QStringLiteral("paused")},
         .port = {},
         .file = path("label.prn"),
         .message = QStringLiteral("Impressora em pausa") + notConfirmed},
        {.confirm = "true",
         .printer = {QStringLiteral("--status"), QStringLiteral("busy")},
         .port = {},
         .file = path("label.prn"),
         .message = QStringLiteral("Impressora não terminou de imprimir a etiqueta") + notConfirmed},
        {.confirm = "true",
         .printer = {QStringLiteral("--silent")},
         .port = {},
         .file = path("label.prn"),
         .message = QStringLiteral("Impressora não respondeu ao status") + notConfirmed},
        // Without the setting, what the printer's system never acknowledged.
        {.confirm = "false",
         .printer = {QStringLiteral("--silent")},
         .port = {},
         .file = path("typical.prn"),
         .message = QStringLiteral(
             "Problemas ao enviar dados para a impressora !\rA impressora parou de receber a etiqueta: "
             "ela não foi impressa.")},
        {.confirm = "false",
         .printer = {},
         .port = path("a-folder"),
         .file = path("label.prn"),
         .message =
             QStringLiteral(
                 "Problemas ao abrir a porta %1 da impressora !\rA porta é uma pasta, não uma impressora.")
                 .arg(path("a-folder"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer.join(u' ').toStdString() + " " + c.confirm);
        QSettings(core::LibrarySettings::fileName(), QSettings::IniFormat)
            .setValue(confirmation, QString::fromLatin1(c.confirm));
        std::optional<PrinterSinkProcess> sink;
        if (c.port.isEmpty())
            sink.emplace(c.printer);
        job_.mensagemSincronizada.clear();
        const bool failed = labels::imprimirPorta(job_, c.file, sink ? sink->address() : c.port);
        EXPECT_EQ(failed, !c.message.isEmpty());
        EXPECT_EQ(job_.disparaSomErro, !c.message.isEmpty());
        EXPECT_EQ(job_.mensagemSincronizada, c.message);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(job_.tamanhoFonteMsg, 20);
        }
    }

    // The text output says the same on its message's second line.
    PrinterSinkProcess paused({QStringLiteral("--status"), QStringLiteral("paused")});
    QSettings(core::LibrarySettings::fileName(), QSettings::IniFormat)
        .setValue(confirmation, QStringLiteral("true"));
    const struct {
        QString port;
        QString why;
    } textCases[] = {
        {.port = paused.address(), .why = QStringLiteral("Impressora em pausa !")},
        {.port = path("a-folder"), .why = QStringLiteral("A porta é uma pasta, não uma impressora.")},
    };
    for (const auto& c : textCases) {
        try {
            labels::enviarTextoPorta(QStringLiteral("^XA^FDX^FS^XZ"), c.port);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(
                QString::fromUtf8(error.what()),
                QStringLiteral("Problemas ao abrir conexão com a porta %1 da impressora !\r").arg(c.port) +
                    c.why);
        }
    }
    QSettings(core::LibrarySettings::fileName(), QSettings::IniFormat).remove(QStringLiteral("printer"));
}

TEST_F(PrinterOutputTest, SpoolerJobsCarryTheFileUnchanged) {
    PrinterSinkProcess office;
    PrinterSinkProcess zebra;
    PrivateCups cups;
    cups.addRawQueue(QStringLiteral("Office"), office.address());
    cups.addRawQueue(QStringLiteral("Zebra"), zebra.address());
    cups.setDefaultQueue(QStringLiteral("Office"));

    // No name: the default queue. The three lines stay three lines.
    EXPECT_EQ(labels::imprimirSpool(job_, path("label.prn"), {}), 0);
    EXPECT_EQ(labels::imprimirSpool(job_, path("label.prn"), QStringLiteral("Zebra")), 0);
    EXPECT_TRUE(job_.mensagemSincronizada.isEmpty()) << job_.mensagemSincronizada.toStdString();
    ASSERT_TRUE(office.waitForJobs(1, kSpoolerWaitMs)) << cups.errorLog().toStdString();
    ASSERT_TRUE(zebra.waitForJobs(1, kSpoolerWaitMs)) << cups.errorLog().toStdString();
    EXPECT_EQ(office.jobs(), QList<QByteArray>{kPrintFile});
    EXPECT_EQ(zebra.jobs(), QList<QByteArray>{kPrintFile});

    // A missing file: the job is not scheduled, and the message gives the system's code.
    EXPECT_EQ(labels::imprimirSpool(job_, path("missing.prn"), {}), ENOENT);
    EXPECT_EQ(job_.mensagemSincronizada,
              QStringLiteral("Problemas ao transferir dados da impressão para fila de Impressão!\r\r"
                             "Código Técnico do Erro => %1")
                  .arg(ENOENT));
    EXPECT_EQ(job_.tamanhoFonteMsg, 9);
    EXPECT_TRUE(job_.disparaSomErro);

    // A printer the spooler does not know.
    job_.mensagemSincronizada.clear();
    EXPECT_NE(labels::imprimirSpool(job_, path("label.prn"), QStringLiteral("Nowhere")), 0);
    EXPECT_TRUE(job_.mensagemSincronizada.startsWith(QStringLiteral("Impressora Padrão não localizada !\r")));

    // The text of the layout tools goes to the spooler too.
    labels::enviarTextoPorta(QStringLiteral("^XA^FDAÇÉM^FS^XZ"), QStringLiteral("TSPRN"));
    ASSERT_TRUE(office.waitForJobs(2, kSpoolerWaitMs)) << cups.errorLog().toStdString();
    EXPECT_EQ(office.jobs().last(), QByteArray("^XA^FDA\xc3\x87\xc3\x89M^FS^XZ\r\n"));
    // A raw document whose printer is not found by name goes to the default queue.
    labels::imprimirRawSpooler(QStringLiteral("Generic"), QStringLiteral("^XA^XZ"));
    ASSERT_TRUE(office.waitForJobs(3, kSpoolerWaitMs)) << cups.errorLog().toStdString();
    EXPECT_EQ(office.jobs().last(), QByteArray("^XA^XZ"));
    // Nothing of the failed jobs reached a printer.
    EXPECT_EQ(office.jobs().size(), 3);
    EXPECT_EQ(zebra.jobs().size(), 1);
}

TEST_F(PrinterOutputTest, WithoutDefaultQueue) {
    PrinterSinkProcess zebra;
    PrivateCups cups;
    cups.addRawQueue(QStringLiteral("Zebra_Generic_1"), zebra.address());

    EXPECT_NE(labels::imprimirSpool(job_, path("label.prn"), {}), 0);
    EXPECT_EQ(
        job_.mensagemSincronizada,
        QStringLiteral("Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou "
                       "use impressão diretamente para porta da Impressora selecionando por exemplo a "
                       "porta \"LPT1\"!"));
    EXPECT_EQ(job_.tamanhoFonteMsg, 9);

    // The line printer device needs the default queue.
    EXPECT_TRUE(labels::imprimirPorta(job_, path("label.prn"), QStringLiteral("TSPRN")));
    EXPECT_EQ(job_.mensagemSincronizada, QStringLiteral("Problemas ao abrir a porta TSPRN da impressora !"));
    EXPECT_THROW(labels::enviarTextoPorta(QStringLiteral("x"), QStringLiteral("TSPRN")), std::runtime_error);
    // And so does the printer device, PRN in any case, on every path: no file stands in for it.
    for (const QString& port : {QStringLiteral("PRN"), QStringLiteral("Prn")}) {
        job_.mensagemSincronizada.clear();
        EXPECT_TRUE(labels::imprimirPorta(job_, path("label.prn"), port));
        EXPECT_EQ(job_.mensagemSincronizada,
                  QStringLiteral("Problemas ao abrir a porta %1 da impressora !").arg(port));
        EXPECT_THROW(labels::enviarTextoPorta(QStringLiteral("x"), port), std::runtime_error);
        EXPECT_FALSE(QFile::exists(path(port)));
    }

    // A generic printer is found by name, and no default is needed for it.
    job_.mensagemSincronizada.clear();
    EXPECT_FALSE(labels::imprimirPorta(job_, path("label.prn"), QStringLiteral("Generic")));
    ASSERT_TRUE(zebra.waitForJobs(1, kSpoolerWaitMs)) << cups.errorLog().toStdString();
    EXPECT_EQ(zebra.jobs(), QList<QByteArray>{kJoinedUtf8});

    // No queue matches and there is no default: the document had nowhere to go.
    cups.removeQueue(QStringLiteral("Zebra_Generic_1"));
    EXPECT_TRUE(labels::imprimirPorta(job_, path("label.prn"), QStringLiteral("GENERIC")));
    EXPECT_EQ(job_.mensagemSincronizada,
              QStringLiteral("Problemas ao abrir conexão com a porta GENERIC da impressora !"));
}

TEST_F(PrinterOutputTest, TextToPortIsUtf8WithOneLineEnd) {
    labels::enviarTextoPorta(QStringLiteral("^XA^FDAÇÉM^FS^XZ"), QStringLiteral("lpt1"));
    EXPECT_EQ(contentsOf(path("lpt1.prn")), QByteArray("^XA^FDA\xc3\x87\xc3\x89M^FS^XZ\r\n"));
    // A bare name is a file of the print-to-file folder.
    labels::enviarTextoPorta(QStringLiteral("abc"), QStringLiteral("etiqueta.txt"));
    EXPECT_EQ(contentsOf(path("etiqueta.txt")), QByteArray("abc\r\n"));
    // Blank text sends nothing.
    labels::enviarTextoPorta(QStringLiteral(" \r\n "), path("blank.prn"));
    EXPECT_FALSE(QFile::exists(path("blank.prn")));
    try {
        labels::enviarTextoPorta(QStringLiteral("abc"), path("no/such/folder"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Problemas ao abrir conexão com a porta %1 da impressora !")
                      .arg(path("no/such/folder")));
    }
}

TEST(PrinterPortChoice, RoundTripAndReader) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("printer/PORT.INI"));
    EXPECT_EQ(labels::readPrinterPortChoice(file), QString());
    ASSERT_TRUE(labels::writePrinterPortChoice(QStringLiteral("LPT1"), file));
    EXPECT_EQ(contentsOf(file), QByteArray("[PORTA] LPT1"));
    EXPECT_EQ(labels::readPrinterPortChoice(file), QStringLiteral("LPT1"));

    // The reader drops seven characters of the first line whatever they are, and trims the rest.
    const struct {
        QByteArray contents;
        const char* port;
    } cases[] = {
        {.contents = "[PORTA]   COM2  \r\nLPT1", .port = "COM2"},
        {.contents = "[PORTA]127.0.0.1:9100\n", .port = "127.0.0.1:9100"},
        {.contents = "PORTA= LPT2", .port = "LPT2"},
        {.contents = "[PORTA]", .port = ""},
        {.contents = "", .port = ""},
    };
    for (const auto& c : cases) {
        writeFile(file, c.contents);
        EXPECT_EQ(labels::readPrinterPortChoice(file), QString::fromUtf8(c.port)) << c.contents.constData();
    }
}

// The program's settings file is its own (LABEL_STATION_CONFIG), so the test may write it.
TEST(PrinterPortWaits, ComeFromTheLibrarySettings) {
    const platform::printer::PortTimeouts defaults;
    const struct {
        const char* value; // nullptr: the key is missing
        int closeWaitMs;
    } cases[] = {
        {.value = nullptr, .closeWaitMs = defaults.closeWaitMs},
        {.value = "0.25", .closeWaitMs = 250},
        {.value = "0", .closeWaitMs = 0},
        {.value = "-1", .closeWaitMs = defaults.closeWaitMs},
        {.value = "soon", .closeWaitMs = defaults.closeWaitMs},
    };
    for (const auto& c : cases) {
        {
            QSettings settings(core::LibrarySettings::fileName(), QSettings::IniFormat);
            settings.remove(QStringLiteral("printer"));
            if (c.value)
                settings.setValue(QStringLiteral("printer/close_wait"), QString::fromLatin1(c.value));
            settings.setValue(QStringLiteral("printer/connect_timeout"), QStringLiteral("1.5"));
        }
        const platform::printer::PortTimeouts timeouts = labels::portTimeouts();
        EXPECT_EQ(timeouts.closeWaitMs, c.closeWaitMs) << (c.value ? c.value : "missing");
        EXPECT_EQ(timeouts.connectMs, 1500);
        EXPECT_EQ(timeouts.writeMs, defaults.writeMs);
    }
    QSettings(core::LibrarySettings::fileName(), QSettings::IniFormat).remove(QStringLiteral("printer"));
}

TEST(PrinterPortWaits, ConfirmationComesFromTheLibrarySettings) {
    const platform::printer::PortTimeouts defaults;
    EXPECT_FALSE(defaults.confirmWithHostStatus);
    const struct {
        const char* confirm; // nullptr: the key is missing
        const char* wait;
        bool confirmed;
        int waitMs;
    } cases[] = {
        {.confirm = nullptr, .wait = nullptr, .confirmed = false, .waitMs = defaults.hostStatusWaitMs},
        {.confirm = "true", .wait = nullptr, .confirmed = true, .waitMs = defaults.hostStatusWaitMs},
        {.confirm = "1", .wait = "2.5", .confirmed = true, .waitMs = 2500},
        {.confirm = "Yes", .wait = "-3", .confirmed = true, .waitMs = defaults.hostStatusWaitMs},
        {.confirm = "false", .wait = "4", .confirmed = false, .waitMs = 4000},
        {.confirm = "no", .wait = nullptr, .confirmed = false, .waitMs = defaults.hostStatusWaitMs},
    };
    for (const auto& c : cases) {
        {
            QSettings settings(core::LibrarySettings::fileName(), QSettings::IniFormat);
            settings.remove(QStringLiteral("printer"));
            if (c.confirm)
                settings.setValue(QStringLiteral("printer/confirm_with_host_status"),
                                  QString::fromLatin1(c.confirm));
            if (c.wait)
                settings.setValue(QStringLiteral("printer/host_status_wait"), QString::fromLatin1(c.wait));
        }
        const platform::printer::PortTimeouts timeouts = labels::portTimeouts();
        EXPECT_EQ(timeouts.confirmWithHostStatus, c.confirmed) << (c.confirm ? c.confirm : "missing");
        EXPECT_EQ(timeouts.hostStatusWaitMs, c.waitMs) << (c.wait ? c.wait : "missing");
    }
    QSettings(core::LibrarySettings::fileName(), QSettings::IniFormat).remove(QStringLiteral("printer"));
}

TEST(Windows1252, EveryByteRoundTrips) {
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    const QString text = platform::printer::decodeWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(platform::printer::encodeWindows1252(text), all);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC)); // euro sign
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0xC9), QChar(0x00C9));
    // What the code page cannot hold becomes one question mark per character.
    EXPECT_EQ(platform::printer::encodeWindows1252(QStringLiteral("a\u2713b\U0001F600c")),
              QByteArray("a?b?c"));
}

} // namespace
