#pragma once

#include <QDialog>

class QComboBox;
class QFrame;
class QPushButton;

namespace station {

// The production-output station: the screen on which each box is identified, weighed and labelled.
// The login creates it (owning it) and shows it modally; the station reads line, process, rights and
// printer port from the login.
class TF_ImpressaoEtiquetas : public QDialog {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetas(QWidget* owner = nullptr);

    QFrame* Panel3;      // top panel: order, process and order-label regions
    QFrame* pnlEtiqueta; // order found by reading its barcode
    QFrame* pnlProcesso; // process of the line
    QComboBox* cmbProcessoDetalhe;
    QFrame* pnlProdutosProcessos; // progress of the products of the process
    QPushButton* B_SaldoProducao;
};

} // namespace station
