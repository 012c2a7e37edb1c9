#include "core/credentials.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace core {

namespace {

// Every look-up of an account in the dictionary goes through here: the statement's :usuario bound to
// the user name, on the library's session.
platform::db::Query lookUpAccount(const QStringList& statement, const QString& usuario) {
    platform::db::Query q;
    q.sql() = statement;
    q.setParam(QStringLiteral("usuario"), usuario);
    q.open();
    return q;
}

} // namespace

QString accountName(const QString& usuario) {
    const QString typed = usuario.trimmed();
    const platform::db::Query q = lookUpAccount(
        {QStringLiteral("SELECT username FROM all_users WHERE upper(username) = upper(:usuario)")}, typed);
    return q.rowCount() == 1 ? q.field("username").asString() : typed;
}

QString accountUserId(const QStringList& statement, const QString& usuario) {
    const platform::db::Query q = lookUpAccount(statement, accountName(usuario));
    return q.isEmpty() ? QString() : q.field(QStringLiteral("ID")).asString();
}

bool connectUser(platform::db::Database& database, const QString& usuario, const QString& senha) {
    database.close();
    // The password is used for this one check and not kept in the parameter list.
    database.params() = QStringList{QStringLiteral("USERNAME=") + usuario};
    try {
        const platform::db::Database* library =
            platform::db::DatabaseRegistry::find(QStringLiteral("Data_Base"));
        if (library)
            database.adopt(
                library->connection()->openAs(accountName(usuario).toStdString(), senha.toStdString()));
    } catch (const std::exception&) {
        database.close();
    }
    return database.connected();
}

} // namespace core
