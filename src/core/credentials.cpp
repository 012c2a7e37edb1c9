#include "core/credentials.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace core {

QString NomeDaConta(const QString& usuario) {
    const QString typed = usuario.trimmed();
    platform::db::Query q;
    q.add("SELECT username FROM all_users WHERE upper(username) = upper(:usuario)");
    q.setParam(QStringLiteral("usuario"), typed);
    q.open();
    return q.rowCount() == 1 ? q.field("username").asString() : typed;
}

bool ConectaUsuario(platform::db::Database& database, const QString& usuario, const QString& senha) {
    database.close();
    // The password is used for this one check and not kept in the parameter list.
    database.params() = QStringList{QStringLiteral("USERNAME=") + usuario};
    try {
        const platform::db::Database* library =
            platform::db::DatabaseRegistry::find(QStringLiteral("Data_Base"));
        if (library)
            database.adopt(
                library->connection()->openAs(NomeDaConta(usuario).toStdString(), senha.toStdString()));
    } catch (const std::exception&) {
        database.close();
    }
    return database.connected();
}

} // namespace core
