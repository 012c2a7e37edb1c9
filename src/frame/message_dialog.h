#pragma once

#include <QDialog>
#include <QMessageBox>

class QLabel;
class QPushButton;

namespace frame {

// Modal results the message dialogs give, with the values the library's callers compare against.
enum ModalResult { mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// The standard message dialog: one large centred red text and an OK button, with the error sound when
// asked for. Shown through MostraMensagem.
class TF_MensagemPadrao : public QDialog {
    Q_OBJECT
public:
    explicit TF_MensagemPadrao(QWidget* parent = nullptr);

    QLabel* lblMsg;
    QPushButton* btnOk;
    QPushButton* btnSim;
    QPushButton* btnNao;
    // Play the error sound when the dialog is shown.
    bool DisparaSomErro = false;

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows texto (without leading and trailing blanks and line breaks) in the standard message dialog with
// a font of tamanho points, with the error sound when som is set, and returns when the operator closes
// it. Safe to call from a worker thread: the dialog then runs on the user-interface thread, which the
// caller waits for.
void MostraMensagem(const QString& texto, int tamanho, bool som);

// A plain message box (warning, error, information) with one OK button, over `parent` or else the active
// window; the carriage returns of the ERP's texts break the line.
void showMessageBox(QMessageBox::Icon icone, const QString& titulo, const QString& texto,
                    QWidget* parent = nullptr);
// showMessageBox with the ERP's captions: "Erro" and "Advertência".
void errorBox(QWidget* parent, const QString& texto);
void warningBox(QWidget* parent, const QString& texto);

} // namespace frame
