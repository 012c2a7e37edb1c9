/*
 * Owns the library's global forms, its data module and, when the host has none, the Qt application
 * object, from the first call until the exit. Loading creates whatever is missing; syncing binds
 * the host's database session and takes the parameters the host left in a table. The login is
 * opened only after the server's time has been read, and a modal one only when the local clock is
 * near it. The exit ends the label jobs first, then frees the forms and the data module, and the
 * application object last.
 */
#include "library/library.h"

#include "core/guard.h"
#include "core/shared_routines.h"
#include "frame/application.h"
#include "frame/data_module.h"
#include "frame/error_presenter.h"
#include "frame/lookup_dialog.h"
#include "frame/message_dialog.h"
#include "labels/label_worker.h"
#include "platform/db/query.h"

#include <QMessageBox>
#include <QPointer>

namespace library {

using namespace frame;

QDialog* F_PesquisaGlobal = nullptr;
QDialog* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
QDialog* F_PesquisaGlobal5Report = nullptr;
TF_Erro* F_Erro = nullptr;
TDataModule_Library* DataModule_Library = nullptr;
QDialog* F_ImpressaoEtiquetasLogin = nullptr;

namespace {

// The application object exists for as long as the library is loaded; Qt keeps pointers to argv.
int applicationArgc = 1;
char applicationName[] = "label-station";
char* applicationArgv[] = {applicationName, nullptr};
LibraryApplication* ownApplication = nullptr;

// Modeless logins stay with the library until it is unloaded.
QList<QPointer<QDialog>> modelessForms;

QDialog* makeLookupDialog(const char* name) {
    auto* dialog = new QDialog;
    dialog->setObjectName(QString::fromLatin1(name));
    return dialog;
}

template <typename T>
void freeGlobal(T*& global) {
    T* object = global;
    global = nullptr; // cleared first, so nothing reaches an object being destroyed
    delete object;
}

} // namespace

// May be called any number of times, since each object is made only when its pointer is null. The
// application object comes first because Qt widgets cannot be created without one. When the host
// already has one, ownApplication stays null.
void LibraryLifecycle::load() {
    if (!QCoreApplication::instance())
        ownApplication = new LibraryApplication(applicationArgc, applicationArgv);
    if (!F_PesquisaGlobal)
        F_PesquisaGlobal = makeLookupDialog("F_PesquisaGlobal");
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = makeLookupDialog("F_PesquisaGlobal2");
    if (!F_PesquisaGlobal5)
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    if (!F_PesquisaGlobal5Report)
        F_PesquisaGlobal5Report = makeLookupDialog("F_PesquisaGlobal5Report");
    if (!F_Erro)
        F_Erro = new TF_Erro;
    if (!DataModule_Library)
        DataModule_Library = new TDataModule_Library;
}

void LibraryLifecycle::DBSync(PGconn* hostSession) {
    if (!DataModule_Library)
        load();
    installErrorPresenter();
    auto& database = DataModule_Library->Database1;
    database.close();
    // The parameters are rows in the host's own database, so the session is bound once to read
    // them and bound again after they are set.
    database.bind(hostSession);
    const QStringList parameters = LeParametrosSessao();
    database.close(); // a lent session stays open
    database.params() = parameters;
    database.bind(hostSession);

    bool isNumber = false;
    // " 2 " selects language 2; an empty or non-numeric text selects 1.
    const int language = database.param(QStringLiteral("LANGUAGE")).trimmed().toInt(&isNumber);
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(isNumber ? language : 1);
}

void LibraryLifecycle::installErrorPresenter() {
    core::setExceptionHandler([](QObject* sender, const std::exception& error) {
        // F_Erro is looked up when an error arrives, not captured: LibExit clears it before it
        // removes this handler, and an error in between is then dropped.
        if (F_Erro)
            F_Erro->Translate(sender, error);
    });
}

QStringList LibraryLifecycle::LeParametrosSessao() {
    platform::db::Query q(QStringLiteral("data_base"));
    q.add("select * from orvex.orvex_session where name like '*BDE*%' order by n_value");
    q.open();
    QStringList lines;
    // A row named "*BDE*LANGUAGE" with the value 2 becomes "LANGUAGE=2".
    for (q.first(); !q.eof(); q.next())
        lines.append(q.field("name").asString().remove(QStringLiteral("*BDE*")) + u'=' +
                     q.field("c_value").asString());
    q.close();
    q.clear();
    // The rows are used once: a later DBSync finds only what the host has written since.
    q.add("delete from orvex.orvex_session where name like '*BDE*%'");
    q.exec();
    return lines;
}

bool LibraryLifecycle::clockWithinTolerance(const QDateTime& server, const QDateTime& local) {
    // Three hours each way, limits included: with the server at 12:00, a local time from 09:00 to
    // 15:00 passes and 15:00:01 does not.
    constexpr qint64 kToleranceMs = 3 * 60 * 60 * 1000;
    return !(server.addMSecs(-kToleranceMs) > local || server.addMSecs(kToleranceMs) < local);
}

void LibraryLifecycle::openLogin(bool modal, const FormFactory& createLogin) {
    QDialog* login = createLogin();
    F_ImpressaoEtiquetasLogin = login;
    QDateTime server;
    try {
        server = core::DataHoraServidor();
    } catch (...) {
        if (modal) {
            F_ImpressaoEtiquetasLogin = nullptr;
            delete login;
        }
        throw;
    }
    // The clock comparison below applies to modal logins only.
    if (!modal) {
        // Closing a modeless login hides it; the library destroys it when it is unloaded.
        login->setAttribute(Qt::WA_DeleteOnClose, false);
        modelessForms.append(login);
        login->show();
        return;
    }
    const QDateTime local = QDateTime::currentDateTime();
    if (!clockWithinTolerance(server, local)) {
        showMessageBox(QMessageBox::Warning, QString(),
                       QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    } else {
        login->exec();
    }
    // exec() runs its own event loop, in which another login may have been opened and stored in
    // the global; only this form's own pointer is cleared.
    if (F_ImpressaoEtiquetasLogin == login)
        F_ImpressaoEtiquetasLogin = nullptr;
    delete login;
}

void LibraryLifecycle::LibExit() {
    // Label jobs end before anything they may call goes.
    labels::TGeraEtiquetaTesteira::terminateAll();
    // QPointer turns null when its form was destroyed elsewhere, and deleting null does nothing.
    for (const auto& form : modelessForms)
        delete form.data();
    modelessForms.clear();
    // This may still point to one of the modeless forms just deleted.
    F_ImpressaoEtiquetasLogin = nullptr;
    // The remaining widgets have to go before the application object they depend on.
    freeGlobal(F_PesquisaGlobal);
    freeGlobal(F_PesquisaGlobal2);
    freeGlobal(F_PesquisaGlobal5);
    freeGlobal(F_PesquisaGlobal5Report);
    freeGlobal(F_Erro);
    freeGlobal(DataModule_Library);
    core::setExceptionHandler({});
    // The application object the library made goes too, while Qt's globals still stand; a later call
    // (after the host loads the library again) makes a new one.
    delete ownApplication;
    // Null makes a repeated LibExit harmless and lets load() create a new object. An application
    // object owned by the host was never stored here, so it is left alone.
    ownApplication = nullptr;
}

} // namespace library
