#pragma once

// The library's process-wide objects and its life: what it builds when it is loaded, binds when the host
// lends its database session, opens for the host, and frees before it is unloaded. The exported entry
// points are thin wrappers over LibraryLifecycle.

#include <QDialog>
#include <QString>
#include <functional>
#include <libpq-fe.h>

namespace frame {
class TDataModule_Library;
class TF_Erro;
class TF_PesquisaGlobal5;
} // namespace frame

namespace library {

using frame::TDataModule_Library;
using frame::TF_Erro;
using frame::TF_PesquisaGlobal5;

// The library's globals; null before load() and after LibExit.
extern QDialog* F_PesquisaGlobal;
extern QDialog* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern QDialog* F_PesquisaGlobal5Report;
extern TF_Erro* F_Erro;
extern TDataModule_Library* DataModule_Library;
extern QDialog* F_ImpressaoEtiquetasLogin;

class LibraryLifecycle {
public:
    using FormFactory = std::function<QDialog*()>;

    // Creates the application object when the process has none, the lookup dialogs, the error presenter
    // and the data module. Safe to call again. The short date format needs no setting: the library's date
    // texts come from core/texts.h, and the process's locale (numbers included) stays the host's.
    static void load();
    // Binds "Data_Base" to the host's session, installs the error presenter as the handler of escaping
    // exceptions, and reads (and consumes) the host's session parameter rows. Database errors propagate.
    static void DBSync(PGconn* hostSession);
    // Makes the error presenter the handler of exceptions that escape an event handler (part of DBSync).
    static void installErrorPresenter();
    // Opens the login made by the factory: modal after the clock check (returns when it closes, then
    // frees it), or modeless (returns at once; the form only hides when closed).
    static void openLogin(bool modal, const FormFactory& createLogin);
    // Frees the globals, the data module last, then the modeless logins and the application object the
    // library made. Harmless when they are already gone.
    static void LibExit();

    // The session parameters the host left: rows of orvex.orvex_session named "*BDE*..." in n_value
    // order, as "KEY=VALUE" lines with every "*BDE*" removed from the name. The rows are deleted.
    static QStringList LeParametrosSessao();
    // True when the server clock is within 3 hours (inclusive) of the local clock.
    static bool clockWithinTolerance(const QDateTime& server, const QDateTime& local);
};

} // namespace library
