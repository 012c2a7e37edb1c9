// Writing print jobs to ports: a network printer (the printer sink, and small servers of the test that
// refuse or drop the job), files (only inside the print-to-file folder), devices and named pipes.

#include "platform/printer/port_output.h"
#include "printer_sink_process.h"
#include "tcp_listener.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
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

using test_files::contentsOf;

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

// The print-to-file folder `files`, the current folder `here` and a folder `elsewhere`: regular files
// are written in the first only.
class PortFiles : public testing::Test {
protected:
    void SetUp() override {
        for (const QTemporaryDir* dir : {&files, &here, &elsewhere})
            ASSERT_TRUE(dir->isValid());
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(here.path());
    }
    void TearDown() override {
        QDir::setCurrent(previousFolder_);
        EXPECT_TRUE(QDir(here.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << "a port wrote into the current folder";
    }

    QTemporaryDir files, here, elsewhere;

private:
    QString previousFolder_;
};

TEST_F(PortFiles, FilesAreReplacedInsideThePrintToFileFolderOnly) {
    const QString file = files.filePath(QStringLiteral("label.prn"));
    ASSERT_TRUE(writeToPort(file, "a much longer first label\r\n", {}, files.path()).ok());
    ASSERT_TRUE(writeToPort(file, "second\r\n", {}, files.path()).ok());
    EXPECT_EQ(contentsOf(file), QByteArray("second\r\n"));

    // Somebody's document elsewhere, a link from the folder to it, a link to where a file would be made.
    const QString document = elsewhere.filePath(QStringLiteral("document.txt"));
    {
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    ASSERT_TRUE(QFile::link(document, files.filePath(QStringLiteral("to-document"))));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("planted")),
                            files.filePath(QStringLiteral("dangling"))));
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(elsewhere.path(), files.filePath(QStringLiteral("out"))));

    const struct {
        const char* name;
        QString target;
        QString folder;  // the print-to-file folder given
        QString written; // the file that receives the label; empty: the port fails at opening
    } cases[] = {
        {"a bare name is a file of the folder", QStringLiteral("bare.prn"), files.path(),
         files.filePath(QStringLiteral("bare.prn"))},
        {"a subfolder of the folder", files.filePath(QStringLiteral("sub/a.prn")), files.path(),
         files.filePath(QStringLiteral("sub/a.prn"))},
        {"a bare name without a folder", QStringLiteral("PRN"), QString(), QString()},
        {"a bare name of the printer choices", QStringLiteral("tsprn"), QString(), QString()},
        {"a file of the folder when none is set", file, QString(), QString()},
        {"a new file outside the folder", elsewhere.filePath(QStringLiteral("new.prn")), files.path(),
         QString()},
        {"an existing file outside the folder", document, files.path(), QString()},
        {"out of the folder by ..", files.filePath(QStringLiteral("../x.prn")), files.path(), QString()},
        {"a link in the folder to a file outside", files.filePath(QStringLiteral("to-document")),
         files.path(), QString()},
        {"a link in the folder to a missing file outside", files.filePath(QStringLiteral("dangling")),
         files.path(), QString()},
        {"through a linked folder", files.filePath(QStringLiteral("out/y.prn")), files.path(), QString()},
        {"a missing folder inside", files.filePath(QStringLiteral("no/such/folder/x")), files.path(),
         QString()},
        // A missing device is not created.
        {"a missing device", QStringLiteral("/dev/no-such-label-printer"), files.path(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PortOutcome outcome = writeToPort(c.target, "label\r\n", {}, c.folder);
        if (c.written.isEmpty()) {
            EXPECT_EQ(outcome.failedAt, PortOutcome::open) << outcome.reason.toStdString();
        } else {
            EXPECT_TRUE(outcome.ok()) << outcome.reason.toStdString();
            EXPECT_EQ(contentsOf(c.written), QByteArray("label\r\n"));
        }
    }
    EXPECT_EQ(contentsOf(document), QByteArray("keep me"));
    EXPECT_EQ(contentsOf(file), QByteArray("second\r\n"));
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{QStringLiteral("document.txt")});
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/no-such-label-printer")));
}

TEST_F(PortFiles, DevicesAndPipesAreWrittenWhereverTheyAre) {
    // A device outside any print-to-file folder.
    EXPECT_TRUE(writeToPort(QStringLiteral("/dev/null"), "label\r\n").ok());

    // A named pipe with a reader takes the label; without one it fails at once.
    const QString pipe = elsewhere.filePath(QStringLiteral("lp0"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(writeToPort(pipe, "x").failedAt, PortOutcome::open);
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(writeToPort(pipe, "label\r\n").ok());
    char buffer[16] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
    EXPECT_EQ(QByteArray(buffer, 7), QByteArray("label\r\n"));
    ::close(reader);
}

} // namespace
