#include "login_form.h"

namespace login {

TF_ImpressaoEtiquetasLogin::TF_ImpressaoEtiquetasLogin(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasLogin"));
    setWindowTitle(QStringLiteral("Login"));
}

} // namespace login
