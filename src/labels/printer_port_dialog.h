#pragma once

// The port chooser: the operator picks the workstation's printer port for the graphic file packages
// from the ports the chooser offers, and OK stores it in the printer port choice file
// (printer_port_choice.h), which the packages read. It opens on the port the file holds.

#include "frame/form_bases.h"

#include <QString>

class QComboBox;
class QLabel;

namespace labels {

class TF_PortaImpressao : public frame::TFilter5 {
    Q_OBJECT
public:
    // `arquivo`: the printer port choice file, the workstation's by default.
    explicit TF_PortaImpressao(QWidget* parent = nullptr, QString arquivo = {});

    QLabel* Label1; // "Porta"
    QComboBox* cmbPorta;

    // Stores the chosen port, then closes with OK. Throws std::runtime_error when the file cannot be
    // written; the dialog then stays open.
    void SpeedButton2Click() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString arquivo_;
};

} // namespace labels
