/*
 * Shows a modal message on one shared prompt window, created when there is none, and turns the way
 * it was closed into a bool. Both notice functions go through showStationPrompt and drop its
 * answer. Because the window outlives each call, text, buttons and font size are set before exec,
 * and the font is put back after it.
 */
#include "station_prompts.h"

#include "frame/message_dialog.h"
#include "frame/station_prompt.h"
#include "station_form.h"

#include <QLabel>
#include <QPushButton>

namespace station {

bool showStationPrompt(QWidget* owner, const QString& text, int points, PromptButtons buttons,
                       PromptText where, bool red) {
    if (!F_ImpressaoEtiquetasMensagem) {
        F_ImpressaoEtiquetasMensagem = new frame::TF_ImpressaoEtiquetasMensagem(owner);
        F_ImpressaoEtiquetasMensagem->setObjectName(QStringLiteral("F_ImpressaoEtiquetasMensagem"));
    }
    frame::TF_ImpressaoEtiquetasMensagem& prompt = *F_ImpressaoEtiquetasMensagem;
    QLabel* shown = where == PromptText::caption ? prompt.Panel1 : prompt.Label1;
    QLabel* other = where == PromptText::caption ? prompt.Label1 : prompt.Panel1;
    const QFont saved = shown->font();
    QFont font = saved;
    font.setPointSize(points);
    shown->setFont(font);
    shown->setText(text);
    other->clear();
    if (red)
        prompt.setMessageColour(Qt::red);
    const bool yesNo = buttons == PromptButtons::yesNo;
    prompt.SpeedButton1->setVisible(!yesNo);
    prompt.SpeedButton2->setVisible(yesNo);
    prompt.SpeedButton3->setVisible(yesNo);
    // A yes/no call reads its answer from this field, so the value left by an earlier call must go
    // before exec.
    prompt.resultado = 0;
    const int result = prompt.exec();
    shown->setFont(saved);
    shown->clear();
    prompt.SpeedButton1->show();
    // OK prompts answer through the dialog code instead.
    return yesNo ? prompt.resultado == frame::mrYes : result == QDialog::Accepted;
}

void showStationNotice(QWidget* owner, const QString& text, int points) {
    showStationPrompt(owner, text, points);
}

void showStationLongNotice(QWidget* owner, const QString& text, int points, bool red) {
    showStationPrompt(owner, text, points, PromptButtons::ok, PromptText::label, red);
}

} // namespace station
