#include "data_module.h"

#include "core/settings.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace frame {

using platform::db::Query;

TDataModule_Library::TDataModule_Library(QObject* parent)
    : QObject(parent)
    , siLangDispatcher_Main(new core::TsiLangDispatcher(this)) {
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    Database1.afterConnect = [this](platform::db::Database& database) { Database1AfterConnect(database); };
    Database1.setLimits(core::LibrarySettings::sessionLimits());
    DataModuleCreate();
}

void TDataModule_Library::DataModuleCreate() {
    // Qt's built-in texts (standard buttons, context menus) in Portuguese, when the translations are
    // installed; without them Qt's English texts stay.
    auto* translator = new QTranslator(this);
    translator->setObjectName(QStringLiteral("cxLocalizer"));
    if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

void TDataModule_Library::Database1AfterConnect(platform::db::Database& database) {
    Query q(database.connection());
    // The station's rights come with membership of its role. The session keeps its own user (taking on
    // the role would make USER name the role in every statement), so membership is what is checked.
    const QString role =
        core::LibrarySettings::value(QStringLiteral("database/role"), QStringLiteral("orvex_user"))
            .toString();
    q.add("SELECT pg_has_role(session_user, :papel, 'MEMBER') AS membro, session_user AS usuario");
    q.setParam("papel", role);
    q.open();
    if (!q.field("membro").value().toBool())
        throw platform::db::DbError(
            QStringLiteral("permission denied: user \"%1\" is not a member of role \"%2\"")
                .arg(q.field("usuario").asString(), role)
                .toStdString(),
            "42501");
    q.clear();
    q.add("SELECT orvex.set_nls_parameters()");
    q.exec();
    q.clear();
    bool isNumber = false;
    qlonglong empresa = database.param(QStringLiteral("DEFAULT COMPANY")).trimmed().toLongLong(&isNumber);
    if (!isNumber)
        empresa = 1;
    q.add("SELECT orvex_pkg_orvex.set_empresa(:empresa)");
    q.setParam("empresa", empresa);
    q.exec();
}

void TDataModule_Library::SetEmpresa(qlonglong empresa) {
    Query q;
    q.add("SELECT orvex_pkg_orvex.set_empresa(:empresa)");
    q.setParam("empresa", empresa);
    q.exec();
}

} // namespace frame
