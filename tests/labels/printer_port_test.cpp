// Writing print jobs to ports: a network printer (the printer sink, playing healthy and failing printers,
// and small servers of the test that refuse or drop the job), files (only inside the print-to-file
// folder), devices (a pseudo-terminal playing a printer that answers its status) and named pipes; paths
// that are no port.

#include "platform/printer/port_output.h"
#include "printer_sink_process.h"
#include "tcp_listener.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using platform::printer::isNetworkAddress;
using platform::printer::PortOutcome;
using platform::printer::PortTimeouts;
using platform::printer::PrinterCondition;
using platform::printer::writeToPort;
using platform::printer::ZplHostStatus;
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
        {.target = "127.0.0.1:9100", .network = true},
        {.target = "printer-3.plant.local:9100", .network = true},
        {.target = "[::1]:9100", .network = true},
        {.target = "/dev/usb/lp0", .network = false},
        {.target = "/tmp/label.prn", .network = false},
        {.target = "label.prn", .network = false},
        {.target = "LPT1", .network = false},
        {.target = "host:", .network = false},
        {.target = "host:0", .network = false},
        {.target = "host:70000", .network = false},
        {.target = "./a:9100/x", .network = false},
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

PortTimeouts confirming(PortTimeouts timeouts, int waitMs) {
    timeouts.confirmWithHostStatus = true;
    timeouts.hostStatusWaitMs = waitMs;
    return timeouts;
}

// Printers that take the connection but not the label (TCP alone cannot tell: the printer's system
// acknowledges what fits in its buffer before the printer reads it), and printers whose host status
// tells they did not print it. Each a sink playing that printer.
TEST(PortOutput, PrintersThatDoNotPrintTheLabelFailIt) {
    const PortTimeouts quick{5000, 2000, 500}; // connect, write, close wait
    const PortTimeouts asking = confirming(quick, 1000);
    // A few kilobytes, as a label with a logo: more than a silent printer's system takes in for it.
    const QByteArray typical = label(16 << 10);
    const QStringList silent{QStringLiteral("--silent")};
    const QStringList frozen{QStringLiteral("--freeze-after"), QStringLiteral("4096")};
    const auto status = [](const char* state) { return QStringList{QStringLiteral("--status"), state}; };
    const struct {
        const char* name;
        QStringList printer;
        QByteArray bytes;
        PortTimeouts timeouts;
        PortOutcome::Stage stage;
        PortOutcome::Cause cause;
        PrinterCondition condition = PrinterCondition::ready;
    } cases[] = {
        {.name = "silent: the bytes stay in the send queue",
         .printer = silent,
         .bytes = typical,
         .timeouts = quick,
         .stage = PortOutcome::write,
         .cause = PortOutcome::unacknowledged},
        {.name = "silent, a label larger than every buffer: the write times out",
         .printer = silent,
         .bytes = label(8 << 20),
         .timeouts = quick,
         .stage = PortOutcome::write,
         .cause = PortOutcome::unspecified},
        {.name = "silent, asked: no status",
         .printer = silent,
         .bytes = label(200),
         .timeouts = asking,
         .stage = PortOutcome::confirm,
         .cause = PortOutcome::noStatusAnswer},
        {.name = "frozen mid-job",
         .printer = frozen,
         .bytes = typical,
         .timeouts = quick,
         .stage = PortOutcome::write,
         .cause = PortOutcome::unacknowledged},
        {.name = "frozen mid-job, asked",
         .printer = frozen,
         .bytes = typical,
         .timeouts = asking,
         .stage = PortOutcome::confirm,
         .cause = PortOutcome::noStatusAnswer},
        {.name = "a format that never ends printing",
         .printer = status("busy"),
         .bytes = label(200),
         .timeouts = asking,
         .stage = PortOutcome::confirm,
         .cause = PortOutcome::printerNotReady,
         .condition = PrinterCondition::busy},
        {.name = "paused",
         .printer = status("paused"),
         .bytes = label(200),
         .timeouts = asking,
         .stage = PortOutcome::confirm,
         .cause = PortOutcome::printerNotReady,
         .condition = PrinterCondition::paused},
        {.name = "paper out",
         .printer = status("paper-out"),
         .bytes = label(200),
         .timeouts = asking,
         .stage = PortOutcome::confirm,
         .cause = PortOutcome::printerNotReady,
         .condition = PrinterCondition::paperOut},
        {.name = "head up",
         .printer = status("head-up"),
         .bytes = label(200),
         .timeouts = asking,
         .stage = PortOutcome::confirm,
         .cause = PortOutcome::printerNotReady,
         .condition = PrinterCondition::headUp},
        {.name = "no answer to ~HS",
         .printer = status("none"),
         .bytes = label(200),
         .timeouts = asking,
         .stage = PortOutcome::confirm,
         .cause = PortOutcome::noStatusAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterSinkProcess sink(c.printer);
        const PortOutcome outcome = writeToPort(sink.address(), c.bytes, c.timeouts);
        EXPECT_EQ(outcome.failedAt, c.stage) << outcome.reason.toStdString();
        EXPECT_EQ(outcome.cause, c.cause) << outcome.reason.toStdString();
        EXPECT_EQ(outcome.condition, c.condition);
    }
}

TEST(PortOutput, AHealthyPrinterConfirmsEveryLabel) {
    PrinterSinkProcess sink;
    const PortTimeouts asking = confirming({}, 5000);
    const QByteArray small = label(200);
    const QByteArray large = label(4 << 20);
    EXPECT_TRUE(writeToPort(sink.address(), small, asking).ok());
    EXPECT_TRUE(writeToPort(sink.address(), large, asking).ok());
    // A job that is no ZPL format is not asked (the printer may not speak ZPL).
    EXPECT_TRUE(writeToPort(sink.address(), "plain text\r\n", asking).ok());
    ASSERT_TRUE(sink.waitForJobs(3)) << sink.transcript().toStdString();
    const QList<QByteArray> jobs = sink.jobs();
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_EQ(jobs[0], small + "~HS");
    EXPECT_TRUE(jobs[1] == large + "~HS") << "the large job arrived with " << jobs[1].size() << " bytes";
    EXPECT_EQ(jobs[2], QByteArray("plain text\r\n"));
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
        {.name = "a bare name is a file of the folder",
         .target = QStringLiteral("bare.prn"),
         .folder = files.path(),
         .written = files.filePath(QStringLiteral("bare.prn"))},
        {.name = "a subfolder of the folder",
         .target = files.filePath(QStringLiteral("sub/a.prn")),
         .folder = files.path(),
         .written = files.filePath(QStringLiteral("sub/a.prn"))},
        {.name = "a bare name without a folder",
         .target = QStringLiteral("PRN"),
         .folder = QString(),
         .written = QString()},
        {.name = "a bare name of the printer choices",
         .target = QStringLiteral("tsprn"),
         .folder = QString(),
         .written = QString()},
        {.name = "a file of the folder when none is set",
         .target = file,
         .folder = QString(),
         .written = QString()},
        {.name = "a new file outside the folder",
         .target = elsewhere.filePath(QStringLiteral("new.prn")),
         .folder = files.path(),
         .written = QString()},
        {.name = "an existing file outside the folder",
         .target = document,
         .folder = files.path(),
         .written = QString()},
        {.name = "out of the folder by ..",
         .target = files.filePath(QStringLiteral("../x.prn")),
         .folder = files.path(),
         .written = QString()},
        {.name = "a link in the folder to a file outside",
         .target = files.filePath(QStringLiteral("to-document")),
         .folder = files.path(),
         .written = QString()},
        {.name = "a link in the folder to a missing file outside",
         .target = files.filePath(QStringLiteral("dangling")),
         .folder = files.path(),
         .written = QString()},
        {.name = "through a linked folder",
         .target = files.filePath(QStringLiteral("out/y.prn")),
         .folder = files.path(),
         .written = QString()},
        {.name = "a missing folder inside",
         .target = files.filePath(QStringLiteral("no/such/folder/x")),
         .folder = files.path(),
         .written = QString()},
        // A missing device is not created.
        {.name = "a missing device",
         .target = QStringLiteral("/dev/no-such-label-printer"),
         .folder = files.path(),
         .written = QString()},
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

namespace {

// A local socket bound at `path` (a printer port mistyped as a program's socket); closed with the object.
class LocalSocketFile {
public:
    explicit LocalSocketFile(const QString& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (fd_ < 0 || size_t(name.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        bound_ =
            ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd_, 1) == 0;
    }
    ~LocalSocketFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool bound() const { return bound_; }

private:
    int fd_ = -1;
    bool bound_ = false;
};

TEST_F(PortFiles, FoldersAndSocketsAreNoPorts) {
    const QString socketPath = elsewhere.filePath(QStringLiteral("printer.sock"));
    LocalSocketFile socket(socketPath);
    ASSERT_TRUE(socket.bound());
    ASSERT_TRUE(QFile::link(socketPath, files.filePath(QStringLiteral("to-socket"))));
    const struct {
        const char* name;
        QString target;
        PortOutcome::Cause cause;
    } cases[] = {
        {.name = "a folder", .target = elsewhere.path(), .cause = PortOutcome::folder},
        {.name = "the print-to-file folder itself", .target = files.path(), .cause = PortOutcome::folder},
        {.name = "a local socket", .target = socketPath, .cause = PortOutcome::socketFile},
        {.name = "a link in the folder to a socket",
         .target = files.filePath(QStringLiteral("to-socket")),
         .cause = PortOutcome::socketFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PortOutcome outcome = writeToPort(c.target, "label\r\n", {}, files.path());
        EXPECT_EQ(outcome.failedAt, PortOutcome::open) << outcome.reason.toStdString();
        EXPECT_EQ(outcome.cause, c.cause) << outcome.reason.toStdString();
    }
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{QStringLiteral("printer.sock")});
}

// A block device is a disk, never a printer: refused before it is opened, however it is named. Made
// with a device number no driver has, so that even a mistaken write would reach nothing.
TEST_F(PortFiles, BlockDevicesAreRefusedUntouched) {
    const QString disk = elsewhere.filePath(QStringLiteral("sdz"));
    const dev_t number = makedev(240, 77);
    if (::mknod(QFile::encodeName(disk).constData(), S_IFBLK | 0600, number) != 0)
        GTEST_SKIP() << "cannot make a block device here (needs root): " << std::strerror(errno);
    ASSERT_TRUE(QFile::link(disk, files.filePath(QStringLiteral("lp0"))));
    for (const QString& target : {disk, files.filePath(QStringLiteral("lp0"))}) {
        SCOPED_TRACE(target.toStdString());
        for (const PortTimeouts& timeouts : {PortTimeouts{}, confirming({}, 200)}) {
            const PortOutcome outcome = writeToPort(target, "^XA^XZ\r\n", timeouts, files.path());
            EXPECT_EQ(outcome.failedAt, PortOutcome::open) << outcome.reason.toStdString();
            EXPECT_EQ(outcome.cause, PortOutcome::blockDevice) << outcome.reason.toStdString();
        }
    }
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(disk).constData(), &info), 0);
    EXPECT_TRUE(S_ISBLK(info.st_mode));
    EXPECT_EQ(info.st_rdev, number);
}

// A device is asked its status when the setting says so; a named pipe is one-way and is not.
TEST_F(PortFiles, DevicesAreAskedTheirStatusPipesAreNot) {
    const PortTimeouts asking = confirming({}, 300);
    // /dev/null takes the label and never answers.
    const PortOutcome unanswered = writeToPort(QStringLiteral("/dev/null"), "^XA^XZ\r\n", asking);
    EXPECT_EQ(unanswered.failedAt, PortOutcome::confirm) << unanswered.reason.toStdString();
    EXPECT_EQ(unanswered.cause, PortOutcome::noStatusAnswer);
    EXPECT_TRUE(writeToPort(QStringLiteral("/dev/null"), "plain text\r\n", asking).ok());

    const QString pipe = elsewhere.filePath(QStringLiteral("lp1"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(writeToPort(pipe, "^XA^XZ\r\n", asking).ok());
    char buffer[32] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 8);
    EXPECT_EQ(QByteArray(buffer, 8), QByteArray("^XA^XZ\r\n"));
    ::close(reader);
}

// A printer on a character device that talks back: a pseudo-terminal whose master side plays the
// printer, answering every ~HS with `status`.
class TalkingDevice {
public:
    explicit TalkingDevice(const ZplHostStatus& status) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        path_ = QString::fromLocal8Bit(::ptsname(master_));
        // Raw: bytes pass unchanged both ways. Held open so that the setting stays.
        slave_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw{};
        if (slave_ < 0 || ::tcgetattr(slave_, &raw) != 0)
            return;
        ::cfmakeraw(&raw);
        ::tcsetattr(slave_, TCSANOW, &raw);
        printer_ = std::thread([this, answer = status.answer()] {
            QByteArray got;
            while (!stop_) {
                pollfd entry{master_, POLLIN, 0};
                if (::poll(&entry, 1, 20) <= 0)
                    continue;
                char buffer[4096];
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n <= 0)
                    continue;
                got.append(buffer, n);
                for (qsizetype at; (at = got.indexOf("~HS")) >= 0; got.remove(0, at + 3)) {
                    received_ += got.left(at + 3);
                    (void)!::write(master_, answer.constData(), size_t(answer.size()));
                }
            }
            received_ += got;
        });
    }
    ~TalkingDevice() {
        stop_ = true;
        if (printer_.joinable())
            printer_.join();
        for (const int fd : {slave_, master_})
            if (fd >= 0)
                ::close(fd);
    }
    const QString& path() const { return path_; }
    // What the printer read; call once the writing is over.
    QByteArray received() {
        stop_ = true;
        if (printer_.joinable())
            printer_.join();
        return received_;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
    std::atomic<bool> stop_{false};
    std::thread printer_;
    QByteArray received_;
};

TEST(PortDevices, ADeviceThatAnswersConfirmsTheLabel) {
    ZplHostStatus paused;
    paused.paused = true;
    const struct {
        ZplHostStatus status;
        PortOutcome::Stage stage;
    } cases[] = {{.status = ZplHostStatus{}, .stage = PortOutcome::none},
                 {.status = paused, .stage = PortOutcome::confirm}};
    for (const auto& c : cases) {
        TalkingDevice device(c.status);
        ASSERT_FALSE(device.path().isEmpty());
        const PortOutcome outcome = writeToPort(device.path(), "^XA^FDX^FS^XZ\r\n", confirming({}, 300));
        EXPECT_EQ(outcome.failedAt, c.stage) << outcome.reason.toStdString();
        EXPECT_EQ(outcome.condition, c.status.condition());
        EXPECT_TRUE(device.received().startsWith("^XA^FDX^FS^XZ\r\n~HS"));
    }
}

} // namespace
