#pragma once

// What the server said beside results (NOTICE, WARNING) on the library's sessions while an object of
// this class lives: the notices' logging category is switched on and its messages are kept here, from
// every thread, instead of reaching the terminal. Other messages go where they went before.

#include "platform/db/connection.h"

#include <QLoggingCategory>
#include <QStringList>
#include <cstring>
#include <mutex>

namespace station::test {

class ServerNotices {
public:
    ServerNotices() {
        current() = this;
        QLoggingCategory::setFilterRules(QString::fromLatin1(categoryName()) + QStringLiteral("=true"));
        previous_ = qInstallMessageHandler(record);
    }
    ~ServerNotices() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        current() = nullptr;
    }
    ServerNotices(const ServerNotices&) = delete;
    ServerNotices& operator=(const ServerNotices&) = delete;

    QStringList seen() const {
        const std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    static const char* categoryName() { return platform::db::serverNotices().categoryName(); }

    static ServerNotices*& current() {
        static ServerNotices* instance = nullptr;
        return instance;
    }

    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        ServerNotices* self = current();
        if (self && context.category && std::strcmp(context.category, categoryName()) == 0) {
            const std::lock_guard lock(self->mutex_);
            self->seen_ << message;
        } else if (self && self->previous_) {
            self->previous_(type, context, message);
        }
    }

    QtMessageHandler previous_ = nullptr;
    mutable std::mutex mutex_; // guards seen_, filled from any thread a session runs on
    QStringList seen_;
};

} // namespace station::test
