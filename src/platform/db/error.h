#pragma once

#include <QString>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>

namespace platform::db {

// A statement or connection the server refused. what() is the server's message as libpq reports it
// (the text an operator-text translation expects); sqlstate() is its five-character code, "08006" for a
// connection that failed or broke, and empty when there is none.
class DbError : public std::runtime_error {
public:
    DbError(const std::string& message, std::string sqlstate, std::string detail = {})
        : std::runtime_error(message)
        , sqlstate_(std::move(sqlstate))
        , detail_(std::move(detail)) {}

    const std::string& sqlstate() const { return sqlstate_; }
    const std::string& detail() const { return detail_; }
    QString message() const { return QString::fromUtf8(what()); }
    // The session is gone: a connection error (class 08) or the server ending the session (shut down,
    // or the backend terminated by an administrator). Nothing more can run on it.
    bool connectionLost() const;

    // The error of a failed result (or of the connection when there is no result).
    static DbError fromResult(const PGresult* result, PGconn* connection);
    static DbError fromConnection(PGconn* connection);

private:
    std::string sqlstate_;
    std::string detail_;
};

} // namespace platform::db
