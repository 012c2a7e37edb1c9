#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace frame {

// The station's prompt: a borderless strip with a message and any of the buttons Sim / Não / OK. The
// caller puts the message either in Panel1's caption (a short text) or in Label1 (a long one), sets
// Panel1's colour, shows the buttons it wants and opens it modally: Sim and OK end it accepted, Não
// (also Esc, whether or not its button is shown) rejected; resultado tells which button it was.
class TF_ImpressaoEtiquetasMensagem : public QDialog {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetasMensagem(QWidget* parent = nullptr);

    // Panel1's text is the caption; the caption's colour is its WindowText colour (setMessageColour).
    QLabel* Panel1;
    QLabel* Label1;
    QPushButton* SpeedButton2; // "&Sim"
    QPushButton* SpeedButton3; // "&Não"
    QPushButton* SpeedButton1; // "&OK"
    QMenu* PopupMenu1;
    QAction* Nao1;

    // 6 Sim, 7 Não, 1 OK.
    int resultado = 0;
    unsigned char montagem_pallet = 0;

    void setMessageColour(const QColor& color);

    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton1Click();
    void SomErro();

    // Closing the strip any other way (Esc, the window manager) is Não.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace frame
