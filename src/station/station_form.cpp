#include "station_form.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace station {

namespace {

QFrame* panel(const char* name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

} // namespace

TF_ImpressaoEtiquetas::TF_ImpressaoEtiquetas(QWidget* owner)
    : QDialog(owner) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetas"));
    setWindowTitle(QStringLiteral("Saída da Produção"));
    resize(1023, 700);

    B_SaldoProducao = new QPushButton(QStringLiteral("Saldo &Produção"), this);
    B_SaldoProducao->setObjectName(QStringLiteral("B_SaldoProducao"));

    Panel3 = panel("Panel3", this);
    Panel3->setFixedHeight(195);
    pnlEtiqueta = panel("pnlEtiqueta", Panel3);
    pnlProcesso = panel("pnlProcesso", Panel3);
    cmbProcessoDetalhe = new QComboBox(pnlProcesso);
    cmbProcessoDetalhe->setObjectName(QStringLiteral("cmbProcessoDetalhe"));
    auto* processLayout = new QHBoxLayout(pnlProcesso);
    processLayout->addWidget(cmbProcessoDetalhe);
    auto* topLayout = new QVBoxLayout(Panel3);
    topLayout->addWidget(pnlEtiqueta);
    topLayout->addWidget(pnlProcesso);

    pnlProdutosProcessos = panel("pnlProdutosProcessos", this);

    auto* body = new QHBoxLayout;
    body->addStretch(1);
    body->addWidget(pnlProdutosProcessos);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(B_SaldoProducao, 0, Qt::AlignLeft);
    layout->addWidget(Panel3);
    layout->addLayout(body, 1);
}

} // namespace station
