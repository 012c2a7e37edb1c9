#pragma once

#include <QDialog>

namespace login {

// The operator login of the label station: confirms the password, and chooses line, process and
// printer port before it opens the station.
class TF_ImpressaoEtiquetasLogin : public QDialog {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetasLogin(QWidget* parent = nullptr);
};

} // namespace login
