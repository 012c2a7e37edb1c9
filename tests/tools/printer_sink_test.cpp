// The printer sink as a program: jobs sent over TCP and through its named pipe are stored byte for
// byte, one file per job, numbered in arrival order.

#include "job_store.h"
#include "platform/printer/zpl_host_status.h"
#include "running_tool.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using platform::printer::PrinterCondition;
using platform::printer::ZplHostStatus;
using tools::printer_sink::JobStore;
using tools::test::RunningTool;

namespace {

// The marker makes a file that cannot be opened differ from an empty one in a comparison.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An empty job skips the loop, so the connection just opens and closes. A failed ASSERT leaves
// only this helper; the calling test goes on.
void sendOverTcp(quint16 port, const QByteArray& job) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(socket.waitForConnected(10000)) << socket.errorString().toStdString();
    // Written in pieces, as a spooler streams a large job.
    for (qsizetype at = 0; at < job.size(); at += 1000) {
        socket.write(job.mid(at, 1000));
        ASSERT_TRUE(socket.waitForBytesWritten(10000));
    }
    socket.disconnectFromHost();
    // The socket may already be closed by the time disconnectFromHost() returns, and waiting is
    // only meaningful while it is not.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(10000);
}

void writeToPipe(const QString& path, const QByteArray& job) {
    // Opening a named pipe for writing blocks until some process has it open for reading, so the
    // sink must be running first.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    qsizetype done = 0;
    while (done < job.size()) {
        // One write may take only part of the job, so the loop moves on by the number of bytes
        // accepted.
        const ssize_t n = ::write(fd, job.constData() + done, size_t(job.size() - done));
        ASSERT_GT(n, 0);
        done += n;
    }
    ::close(fd);
}

TEST(PrinterSink, StoresEveryJobByteForByte) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("labels"));
    const QString pipe = dir.filePath(QStringLiteral("lp0"));
    // Port 0 lets the system choose a free port, so parallel runs do not collide; the sink's first
    // awaited line tells which one it got.
    RunningTool sink(QStringLiteral(PRINTER_SINK),
                     {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--fifo"), pipe,
                      QStringLiteral("--out"), out});
    const QString listening = sink.waitForLine(QStringLiteral("listening on 127.0.0.1:"));
    ASSERT_FALSE(listening.isEmpty()) << sink.transcript().toStdString();
    const quint16 port = quint16(listening.section(QLatin1Char(':'), -1).toUInt());
    // waitForLine() consumes the lines it passes over, so the waits must follow the order in which
    // the sink prints.
    ASSERT_FALSE(sink.waitForLine(QStringLiteral("storing jobs")).isEmpty())
        << sink.transcript().toStdString();

    // A ZPL label with accented UTF-8 text, CR LF line ends and a binary graphic; a second job of
    // another kind; a third through the pipe, larger than the pipe's buffer.
    QByteArray graphic;
    // Since 7 and 256 share no factor, the first 256 steps give each byte value once, NUL, CR and
    // LF included. A sink that treated the job as text would alter or cut it.
    for (int i = 0; i < 3000; ++i)
        graphic += char(i * 7);
    const QByteArray first =
        "^XA\r\n^FO50,50^A0N,30,30^FDACÉM BOVINO RESFRIADO^FS\r\n~DGLOGO.GRF," + graphic + "\r\n^XZ\r\n";
    const QByteArray second = "\r\n\x02L\r\nD11\r\n121100000500050CONTRAFILÉ\r\nE\r\n";
    QByteArray third = "^XA^FO10,10^FDPIPE^FS";
    // Over 200000 bytes is about three times the usual 65536-byte pipe buffer on Linux, so the job
    // cannot pass in one piece.
    while (third.size() < 200000)
        third += "^FO10,10^GB100,100,3^FS\n";
    third += "^XZ";

    // An empty connection (a station checking the printer is there) stores nothing.
    sendOverTcp(port, {});
    // Each job's line is awaited before the next job is sent; this fixes which job gets which
    // number.
    sendOverTcp(port, first);
    ASSERT_FALSE(sink.waitForLine(QStringLiteral("job-0001.zpl")).isEmpty())
        << sink.transcript().toStdString();
    sendOverTcp(port, second);
    const QString secondLine = sink.waitForLine(QStringLiteral("job-0002.zpl"));
    ASSERT_FALSE(secondLine.isEmpty()) << sink.transcript().toStdString();
    writeToPipe(pipe, third);
    const QString thirdLine = sink.waitForLine(QStringLiteral("job-0003.zpl"));
    ASSERT_FALSE(thirdLine.isEmpty()) << sink.transcript().toStdString();

    EXPECT_EQ(contents(out + QStringLiteral("/job-0001.zpl")), first);
    EXPECT_EQ(contents(out + QStringLiteral("/job-0002.zpl")), second);
    EXPECT_EQ(contents(out + QStringLiteral("/job-0003.zpl")), third);
    // Exactly three files also shows that the empty connection left none.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3);
    // The size is in bytes, not characters: the accented letter in this job takes two bytes in
    // UTF-8.
    EXPECT_TRUE(secondLine.contains(QStringLiteral("%1 bytes").arg(second.size())))
        << secondLine.toStdString();
    // The line shows the job's first label line, where the blank line is skipped and the control
    // character before the L is printed as a point.
    EXPECT_TRUE(secondLine.contains(QStringLiteral(".L"))) << secondLine.toStdString();
    EXPECT_TRUE(thirdLine.contains(QStringLiteral("pipe"))) << thirdLine.toStdString();

    // Ending the sink removes the pipe it made.
    sink.process().terminate();
    // The pipe is looked for only after the process has ended, since its removal is part of the
    // shutdown.
    ASSERT_TRUE(sink.process().waitForFinished(10000));
    EXPECT_FALSE(QFile::exists(pipe));
}

// ~HS is answered at once, on the job's connection, with the state the sink plays; the job is still
// stored as received.
TEST(PrinterSink, AnswersTheHostStatusOfThePrinterItPlays) {
    const struct {
        QStringList options;
        PrinterCondition condition;
    } cases[] = {
        {.options = {}, .condition = PrinterCondition::ready},
        {.options = {QStringLiteral("--status"), QStringLiteral("paused")},
         .condition = PrinterCondition::paused},
        {.options = {QStringLiteral("--status"), QStringLiteral("paper-out")},
         .condition = PrinterCondition::paperOut},
        {.options = {QStringLiteral("--status"), QStringLiteral("busy")},
         .condition = PrinterCondition::busy},
    };
    // Each case has its own directory and sink, so the stored job is number 1 every time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString out = dir.filePath(QStringLiteral("labels"));
        RunningTool sink(
            QStringLiteral(PRINTER_SINK),
            QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--out"), out} +
                c.options);
        const QString listening = sink.waitForLine(QStringLiteral("listening on 127.0.0.1:"));
        ASSERT_FALSE(listening.isEmpty()) << sink.transcript().toStdString();
        ASSERT_FALSE(sink.waitForLine(QStringLiteral("storing jobs")).isEmpty());

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(listening.section(u':', -1).toUInt()));
        ASSERT_TRUE(socket.waitForConnected(10000)) << socket.errorString().toStdString();
        // The request split in two writes, as a network may deliver it.
        socket.write("^XA^FDX^FS^XZ~H");
        ASSERT_TRUE(socket.waitForBytesWritten(10000));
        // The wait above has already pushed out the first piece, so the command's last letter
        // travels in a separate write.
        socket.write("S");
        QByteArray answer;
        ZplHostStatus status;
        // The answer may also come in pieces. An empty or partial answer parses as incomplete and
        // the loop reads on; a complete or malformed one ends it, and the assertion after it tells
        // the two apart.
        while (ZplHostStatus::parse(answer, &status) == ZplHostStatus::Read::incomplete) {
            ASSERT_TRUE(socket.waitForReadyRead(10000)) << answer.constData();
            answer += socket.readAll();
        }
        ASSERT_EQ(ZplHostStatus::parse(answer, &status), ZplHostStatus::Read::complete) << answer.constData();
        EXPECT_EQ(status.condition(), c.condition);
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(10000);
        ASSERT_FALSE(sink.waitForLine(QStringLiteral("job-0001.zpl")).isEmpty())
            << sink.transcript().toStdString();
        // The status request stays in the stored job, although it was answered on the way.
        EXPECT_EQ(contents(QDir(out).filePath(QStringLiteral("job-0001.zpl"))),
                  QByteArray("^XA^FDX^FS^XZ~HS"));
    }
}

// The highest number counts, whatever the extension: 7 and 12 are present, so the next job is 13
// and the gap from 8 to 11 is not filled. The names without a job number are ignored.
TEST(PrinterSink, NumberingContinuesAfterTheJobsAlreadyStored) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"job-0007.zpl", "job-0012.prn", "notes.txt", "job-x.zpl"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    JobStore store(dir.path());
    QString error;
    ASSERT_TRUE(store.open(&error)) << error.toStdString();
    const QString path = store.store("^XA^XZ", &error);
    EXPECT_EQ(path, dir.filePath(QStringLiteral("job-0013.zpl")));
    EXPECT_EQ(contents(path), QByteArray("^XA^XZ"));
}

// The first line that is not blank is taken and trimmed, and a control character becomes a point.
// A long line is cut to 57 characters plus three points, 60 in all. An empty job gives an empty
// line.
TEST(PrinterSink, FirstLabelLine) {
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {"^XA\n^FO1,1^FS\n^XZ", "^XA"},
        {"\r\n\r\n  N\r\nA10,10\r\n", "N"},
        {"\x1b%-12345X@PJL\n", ".%-12345X@PJL"},
        {"", ""},
        {QByteArray(100, 'x'), QString(57, QLatin1Char('x')) + "..."},
    };
    for (const auto& [job, expected] : cases)
        EXPECT_EQ(JobStore::firstLabelLine(job), expected) << job.toStdString();
}

} // namespace
