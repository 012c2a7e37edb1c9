// Writing print jobs to ports: a network printer (the printer sink, and small servers of the test that
// refuse or drop the job), a file, a named pipe with no reader.

#include "platform/printer/port_output.h"
#include "printer_sink_process.h"
#include "tcp_listener.h"

#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::printer::isNetworkAddress;
using platform::printer::PortOutcome;
using platform::printer::writeToPort;
using station::test::PrinterSinkProcess;

namespace {

using station::test::Listener;

QByteArray label(int size) {
    QByteArray bytes = "^XA^FO50,50^A0N,30,30^FDAC\xc9M^FS";
    while (bytes.size() < size - 3)
        bytes += char('A' + bytes.size() % 26);
    return bytes + "^XZ";
}

TEST(PortOutput, NetworkAddressesAndPaths) {
    const struct {
        const char* target;
        bool network;
    } cases[] = {
        {"127.0.0.1:9100", true},  {"printer-3.plant.local:9100", true},
        {"[::1]:9100", true},      {"/dev/usb/lp0", false},
        {"/tmp/label.prn", false}, {"label.prn", false},
        {"LPT1", false},           {"host:", false},
        {"host:0", false},         {"host:70000", false},
        {"./a:9100/x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNetworkAddress(QString::fromLatin1(c.target)), c.network) << c.target;
}

TEST(PortOutput, NetworkPrinterReceivesEveryByte) {
    PrinterSinkProcess sink;
    // One small label, and one larger than the socket buffers, so the writer has to wait for the
    // printer to take bytes.
    const QByteArray small = label(200) + "\r\n";
    const QByteArray large = label(8 << 20);
    EXPECT_TRUE(writeToPort(sink.address(), small).ok());
    EXPECT_TRUE(writeToPort(sink.address(), large).ok());
    ASSERT_TRUE(sink.waitForJobs(2)) << sink.transcript().toStdString();
    const QList<QByteArray> jobs = sink.jobs();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0], small);
    EXPECT_TRUE(jobs[1] == large) << "the large job arrived with " << jobs[1].size() << " bytes";
}

TEST(PortOutput, PrinterThatRefusesOrDropsTheJobFails) {
    // Nobody listens: the connection is refused.
    Listener closed;
    const QString refusedAddress = closed.address();
    closed.close();
    const PortOutcome refused = writeToPort(refusedAddress, label(100));
    EXPECT_EQ(refused.failedAt, PortOutcome::open) << refused.reason.toStdString();

    // A printer that reads a few bytes of a label and hangs up: the rest never arrives.
    Listener dropping;
    std::atomic<int> received{0};
    std::thread printer([&] {
        const int client = ::accept(dropping.fd(), nullptr, nullptr);
        char buffer[16];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_WAITALL);
        received = int(n);
        ::close(client);
    });
    const PortOutcome dropped = writeToPort(dropping.address(), label(256 << 10));
    printer.join();
    EXPECT_EQ(received, 16);
    EXPECT_EQ(dropped.failedAt, PortOutcome::write) << dropped.reason.toStdString();

    // A printer that accepts and then says nothing: writing still ends, within its timeouts.
    Listener silent;
    const PortOutcome unanswered = writeToPort(silent.address(), label(100), {1000, 1000, 200});
    EXPECT_TRUE(unanswered.ok()) << unanswered.reason.toStdString();
}

TEST(PortOutput, FilesAreReplacedAndPipesWithoutReaderFail) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("label.prn"));
    ASSERT_TRUE(writeToPort(file, "a much longer first label\r\n").ok());
    ASSERT_TRUE(writeToPort(file, "second\r\n").ok());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("second\r\n"));

    EXPECT_EQ(writeToPort(dir.filePath(QStringLiteral("no/such/folder/x")), "x").failedAt, PortOutcome::open);
    // A missing device is not created.
    EXPECT_EQ(writeToPort(QStringLiteral("/dev/no-such-label-printer"), "x").failedAt, PortOutcome::open);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/no-such-label-printer")));

    const QString pipe = dir.filePath(QStringLiteral("lp0"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(writeToPort(pipe, "x").failedAt, PortOutcome::open);
}

} // namespace
