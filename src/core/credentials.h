#pragma once

// The credential check: whether a typed user name and password are a database account's, by opening a
// session of its own with them; and the look-ups of an account in the database's dictionary (all_users).

#include <QString>
#include <QStringList>

namespace platform::db {
class Database;
}

namespace core {

// Checks a user name and password against the database's own accounts: `database` (disconnected first,
// its parameters replaced by USERNAME and PASSWORD) opens a session of its own on the server and database
// of "Data_Base" as that user. True when it is connected afterwards; every failure, an empty password and
// a server that did not ask for the password included, is false and leaves it disconnected.
bool connectUser(platform::db::Database& database, const QString& usuario, const QString& senha);

// The database account a typed user name names: account names do not depend on letter case for the
// operator ("SUPERVISOR" is the account supervisor), so the one account whose name matches without regard
// to case, else the name as typed.
QString accountName(const QString& usuario);

// The numeric id of the account a typed user name names (accountName), as the dictionary gives it; empty
// when there is none. `statement` is the caller's own text of the look-up: it reads the column ID from
// all_users for the user name bound to :usuario.
QString accountUserId(const QStringList& statement, const QString& usuario);

} // namespace core
