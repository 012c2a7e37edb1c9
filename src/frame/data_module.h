#pragma once

#include "core/language.h"
#include "platform/db/database.h"

#include <QObject>

namespace frame {

// The shared data module: the database object "Data_Base" that every statement of the library reaches,
// and the language dispatcher.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* parent = nullptr);

    platform::db::Database Database1{QStringLiteral("Data_Base")};
    core::TsiLangDispatcher* siLangDispatcher_Main;

    // Creation handler: loads the translation of Qt's own texts when one is installed.
    void DataModuleCreate();
    // Runs on every session Database1 opens by itself (never on a lent one): checks that the user holds
    // the station's role (setting database/role, default orvex_user), applies the ERP's session settings,
    // and sets the company of the parameter DEFAULT COMPANY (1 when missing or not a number).
    void Database1AfterConnect(platform::db::Database& database);
    void SetEmpresa(qlonglong empresa);
};

} // namespace frame
