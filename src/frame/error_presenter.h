#pragma once

#include <QDialog>
#include <QString>
#include <exception>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace platform::db {
class Connection;
}

namespace frame {

// The error presenter: the application's handler for every exception that escapes an event handler of a
// library form. It shows the operator text the server gives for the error and keeps the raw text for
// support; an on-line accounting inconsistency is answered by listing the inconsistencies instead.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The handler installed on the application object. When the database session is gone (the error
    // says so, or the translation finds it so) the operator reads the library's own text for a lost
    // connection, once per session: the errors that follow on the same dead session are only logged, or a
    // screen that queries whenever it is activated would bring the message back for ever. Any other
    // failure of the server's translation propagates: the presenter does not present its own errors.
    void Translate(QObject* sender, const std::exception& error);

    // "Copiar informações técnicas": the shown and the raw text to the clipboard.
    void Copiarinformaestcnicas1Click();
    // OK and "Fechar".
    void SpeedButton1Click();

    QPlainTextEdit* Memo1;
    QPushButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    // The raw message of the last error shown.
    QString sMensagemTecnica;

private:
    // The operator text the server gives for a raw error message.
    static QString OperatorText(const QString& message);
    // True the first time the session "Data_Base" holds now is found lost.
    bool FirstNewsOfLostSession();
    void ProcessarInconsistenciaContabil();

    // The session the operator was last told was lost.
    bool lostSessionTold_ = false;
    std::weak_ptr<platform::db::Connection> lostSession_;
};

// The text an exception carries to the operator-text translation: its message, and for a database
// error also the server's detail lines, as libpq words them.
QString ExceptionMessage(const std::exception& error);

} // namespace frame
