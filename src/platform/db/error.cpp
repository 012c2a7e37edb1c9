/*
 * Turns libpq failures into DbError, picking the most specific message and SQLSTATE on hand, and
 * tells a lost session from a refused statement.
 */
#include "error.h"

namespace platform::db {

namespace {

std::string trimmed(const char* text) {
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

} // namespace

DbError DbError::fromResult(const PGresult* result, PGconn* connection) {
    if (!result)
        return fromConnection(connection);
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
    std::string message = primary ? trimmed(primary) : trimmed(PQresultErrorMessage(result));
    if (message.empty())
        message = trimmed(PQerrorMessage(connection));
    std::string sqlstate = state ? state : "";
    // An error libpq raises itself carries no SQLSTATE; on a broken connection this code makes
    // connectionLost() true for it.
    if (sqlstate.empty() && connection && PQstatus(connection) == CONNECTION_BAD)
        sqlstate = "08006";
    return DbError(message, sqlstate, trimmed(detail));
}

bool DbError::connectionLost() const {
    // The whole class 08 counts, including the 08003 thrown when no session is bound, but only
    // three codes of class 57: a cancelled statement (57014) leaves the session usable.
    return sqlstate_.rfind("08", 0) == 0 || sqlstate_ == "57P01" || sqlstate_ == "57P02" ||
           sqlstate_ == "57P03";
}

DbError DbError::fromConnection(PGconn* connection) {
    std::string message = connection ? trimmed(PQerrorMessage(connection)) : "";
    return DbError(message.empty() ? "no connection to the server" : message, "08006");
}

} // namespace platform::db
