#include "printer_port_dialog.h"

#include "printer_port_choice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <stdexcept>

namespace labels {

TF_PortaImpressao::TF_PortaImpressao(QWidget* parent, QString arquivo)
    : frame::TFilter5(parent)
    , arquivo_(arquivo.isEmpty() ? printerPortChoiceFile() : std::move(arquivo)) {
    setObjectName(QStringLiteral("F_PortaImpressao"));
    setWindowTitle(QStringLiteral("Porta Impressora"));
    Centred = true;

    Label1 = new QLabel(QStringLiteral("Porta"), ClientArea);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmbPorta = new QComboBox(ClientArea);
    cmbPorta->setObjectName(QStringLiteral("cmbPorta"));
    // Only the ports offered: nothing else can be typed.
    cmbPorta->setEditable(false);
    cmbPorta->addItems(printerPortChoices());
    Label1->setBuddy(cmbPorta);

    auto* row = new QHBoxLayout(ClientArea);
    row->addWidget(Label1);
    row->addWidget(cmbPorta, 1);
}

void TF_PortaImpressao::showEvent(QShowEvent* event) {
    frame::TFilter5::showEvent(event);
    // The port chosen last; a file that is missing or holds a port not offered starts on the first one.
    cmbPorta->setCurrentIndex(std::max(0, cmbPorta->findText(readPrinterPortChoice(arquivo_))));
    cmbPorta->setFocus();
}

void TF_PortaImpressao::SpeedButton2Click() {
    if (!writePrinterPortChoice(cmbPorta->currentText(), arquivo_))
        throw std::runtime_error(
            (QStringLiteral("Não foi possível gravar a porta de impressão em ") + arquivo_ + u'.')
                .toStdString());
    frame::TFilter5::SpeedButton2Click();
}

} // namespace labels
