#pragma once

// Answers every dialog that opens while it lives, so that an action under test can show whatever it
// shows and the test reads it afterwards: message boxes, the standard message dialog, the error
// presenter and the station prompt are read into `seen` and closed (the prompt with its Sim or Não
// button when `promptButton` says so); the station screen, when it opens modally, is noted, handed to
// `onStation` and closed.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace station::test {

class DialogAnswerer {
public:
    explicit DialogAnswerer(std::function<void(QWidget*)> onStation = {})
        : onStation_(std::move(onStation)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }

    QStringList seen;

    // How the station prompt is answered: closed as it stands, or with its Sim or Não button.
    enum class PromptButton { None, Sim, Nao };
    PromptButton promptButton = PromptButton::None;

private:
    void answer() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                seen << "box: " + box->text();
                box->done(QMessageBox::Ok);
            } else if (w->objectName() == "F_MensagemPadrao") {
                seen << "message: " + w->findChild<QLabel*>("lblMsg")->text();
                static_cast<QDialog*>(w)->done(1);
            } else if (w->objectName() == "F_Erro") {
                seen << "error: " + w->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
                static_cast<QDialog*>(w)->done(1);
            } else if (w->objectName() == "F_ImpressaoEtiquetasMensagem") {
                seen << "prompt: " + w->findChild<QLabel*>("Panel1")->text() +
                            w->findChild<QLabel*>("Label1")->text();
                if (promptButton == PromptButton::None)
                    static_cast<QDialog*>(w)->done(1);
                else
                    w->findChild<QPushButton*>(promptButton == PromptButton::Sim ? "SpeedButton2"
                                                                                 : "SpeedButton3")
                        ->click();
            } else if (w->objectName() == "F_ImpressaoEtiquetas" && static_cast<QDialog*>(w)->isModal()) {
                seen << "station: " + w->windowTitle();
                if (onStation_)
                    onStation_(w);
                static_cast<QDialog*>(w)->reject();
            }
        }
    }

    std::function<void(QWidget*)> onStation_;
    QTimer timer_;
};

} // namespace station::test
