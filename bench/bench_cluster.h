#pragma once

// The database of the benchmarks that need one: a private cluster with the demonstration plant of its
// own, made in the build folder with tools/private-db (some seconds) and removed afterwards, or, with
// STATION_BENCH_DB=DIR, a cluster tools/private-db already runs in DIR (./station db start makes one in
// .station/demo-db), left running. Programs connect with a demonstration user's own name and password.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>

namespace bench {

inline void say(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Runs tools/private-db; its standard output, or nullopt (with its complaint printed) when it fails.
inline std::optional<QByteArray> privateDb(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::SeparateChannels);
    tool.start(QStringLiteral(STATION_SOURCE_DIR "/tools/private-db"), arguments);
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        say(QStringLiteral("tools/private-db %1 failed: %2")
                .arg(arguments.join(u' '), QString::fromLocal8Bit(tool.readAllStandardError()).trimmed()));
        return std::nullopt;
    }
    return tool.readAllStandardOutput();
}

// A value as tools/private-db env quotes it: '...' pieces, with \' between them for a quote.
inline QByteArray shellUnquote(const QByteArray& quoted) {
    QByteArray value;
    bool inQuotes = false;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '\'')
            inQuotes = !inQuotes;
        else if (c == '\\' && !inQuotes && i + 1 < quoted.size())
            value += quoted[++i];
        else
            value += c;
    }
    return value;
}

// The libpq environment of the cluster's administrator; the station then connects to the cluster's
// database with the demonstration user's own name and password.
inline bool useCluster(const QString& dir) {
    const auto env = privateDb({QStringLiteral("env"), dir});
    if (!env)
        return false;
    for (QByteArray line : env->split('\n')) {
        line = line.trimmed();
        if (line.startsWith("export "))
            line = line.mid(7);
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            qputenv(line.left(eq).constData(), shellUnquote(line.mid(eq + 1)));
    }
    return true;
}

inline QString demoPassword(const QString& user) {
    QFile users(QStringLiteral(STATION_SOURCE_DIR "/erp/demo/users.tsv"));
    if (!users.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!users.atEnd()) {
        const QStringList fields = QString::fromUtf8(users.readLine()).trimmed().split(u'\t');
        if (fields.size() >= 2 && fields[0] == user)
            return fields[1];
    }
    return {};
}

// A value for a libpq connection string.
inline QString conninfoValue(QString value) {
    value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

// A libpq connection string for a demonstration user on the cluster useCluster chose.
inline QString demoUserConnInfo(const QString& user) {
    return QStringLiteral("user=%1 password=%2 passfile=/dev/null")
        .arg(conninfoValue(user), conninfoValue(demoPassword(user)));
}

// Runs `measure` on the benchmarks' cluster; `figure` names the program in what it says.
inline void withPrivateCluster(const QString& figure, const QString& ownDir,
                               const std::function<void()>& measure) {
    QString dir = qEnvironmentVariable("STATION_BENCH_DB");
    const bool ownCluster = dir.isEmpty();
    if (ownCluster) {
        dir = ownDir;
        say(QStringLiteral("%1: starting a private database in %2").arg(figure, dir));
        if (!privateDb({QStringLiteral("start"), dir, QStringLiteral("--demo"), QStringLiteral("--fresh")})) {
            say(QStringLiteral("%1: no database, no figures").arg(figure));
            return;
        }
    }
    if (useCluster(dir)) {
        try {
            measure();
        } catch (const std::exception& error) {
            say(QStringLiteral("%1: stopped by %2, no figures")
                    .arg(figure, QString::fromLocal8Bit(error.what())));
        }
    } else {
        say(QStringLiteral("%1: no cluster in %2, no figures").arg(figure, dir));
    }
    if (ownCluster)
        privateDb({QStringLiteral("stop"), dir, QStringLiteral("--remove")});
}

} // namespace bench
