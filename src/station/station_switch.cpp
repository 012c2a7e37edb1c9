// Line and process switching: the station's combos show the login's line and process lists; choosing an
// entry moves the login's row and brings the station back to its idle production state for it.
//
// Nothing here touches a label job that is running: the job prints from the record it was started with
// (labels/label_worker.h), so a switch while it prints changes what the next box records, never what that
// job records.

#include "core/guard.h"
#include "core/shared_routines.h"
#include "frame/num_edit.h"
#include "login/login_form.h"
#include "scale_connection.h"
#include "station_form.h"
#include "station_order_queries.h"
#include "station_queries.h"
#include "station_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTcpSocket>

namespace station {

namespace {

// Entering the line or the process combo clears the product being typed.
class SwitchComboFocus : public QObject {
public:
    explicit SwitchComboFocus(TF_ImpressaoEtiquetas* station)
        : QObject(station)
        , station_(station) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || !station_->isVisible())
            return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        core::guarded(station_, [&] {
            if (watched == station_->DBLookupComboBox2)
                station_->DBLookupComboBox2Enter();
            else
                station_->cmbProcessoDetalheEnter();
        });
        return false;
    }

private:
    TF_ImpressaoEtiquetas* station_;
};

bool linhaComRegistroAutomatico(const QString& tipo) {
    return tipo == QLatin1String("D") || tipo == QLatin1String("E");
}

} // namespace

QString& TF_ImpressaoEtiquetas::linhaLembrada() {
    static QString descricao;
    return descricao;
}

void TF_ImpressaoEtiquetas::connectSwitchHandlers() {
    auto* focus = new SwitchComboFocus(this);
    DBLookupComboBox2->installEventFilter(focus);
    cmbProcessoDetalhe->installEventFilter(focus);
}

void TF_ImpressaoEtiquetas::DBLookupComboBox2Enter() {
    Edit2->clear();
}

void TF_ImpressaoEtiquetas::cmbProcessoDetalheEnter() {
    Edit2->clear();
}

void TF_ImpressaoEtiquetas::regraB() {
    if (parametroPeriferico.protocoloBalancaPrix == 1)
        return;
    // Rule A answers the box's own state for a process type that has no flag.
    CheckBox2->setChecked(regraA());
}

void TF_ImpressaoEtiquetas::voltaAoEstadoOcioso() {
    idioma = 0;
    replicar = 0;
    Label22->clear();
    Edit2->clear();
    B_SaldoProducao->setEnabled(false);

    // the print date back to today, production mode, the entry disabled
    entradaOciosa();
    if (linha(QStringLiteral("INFORMAR_QTDE_PECAS")).toInt() == 0) {
        const QSignalBlocker quiet(AdrockSpinEdit1);
        AdrockSpinEdit1->setValue(1);
    }

    pesagemAtiva = false;
    verificaTara = false;
}

void TF_ImpressaoEtiquetas::reconstroiOrdens() {
    {
        const QSignalBlocker quiet(cmbPrioridadeOP);
        cmbPrioridadeOP->setCurrentIndex(cmbPrioridadeOP->findData(0));
    }
    cmbPrioridadeOP->setEnabled(false);
    core::LimpaClausulaIn(queries::kListaOrdens);
    abreOrdemProducao(codigo_produto_new);
    if (Q_OrdemProducao.isOpen() && !Q_OrdemProducao.isEmpty())
        id_item_tabela_pcp_new = Q_OrdemProducao.field(QStringLiteral("ID_ITEM_TABELA_PCP")).value();
}

void TF_ImpressaoEtiquetas::fechaBalancasDaEmpresa() {
    // The list is built again for the new company: its scales' INDICE number that company's ports.
    ScaleConnection::of(*this).closeConnections();
    fechaPortaLeitor();
}

void TF_ImpressaoEtiquetas::DBLookupComboBox2CloseUp() {
    // The login's line follows the choice; its own handlers adjust the process panels.
    const int row = DBLookupComboBox2->currentIndex();
    if (row >= 0) {
        login_->DBLookupComboBox2->setCurrentIndex(row);
        emit login_->DBLookupComboBox2->activated(row);
    }

    // 1. the stop control
    if (!pnlParar->isHidden() && hooks().atualizaLinhaProducao)
        hooks().atualizaLinhaProducao(*this, linha(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong());

    // 2. the company's parameters; a company without a movement type ends the switch here
    queries::openParametros(Q_Parametros, empresaLinha());

    // 3. and 4. the orders, when the line is not the one chosen last
    const QString descricao = linha(QStringLiteral("DESCRICAO")).toString();
    if (descricao != linhaLembrada())
        reconstroiOrdens();
    linhaLembrada() = descricao;

    // 5. to 7.
    const QString tipo = linha(QStringLiteral("TIPO_PROCESSO")).toString();
    login_->v_origem = tipo;
    regraB();
    voltaAoEstadoOcioso();

    // 8.
    if (!replicar && !linhaComRegistroAutomatico(tipo)) {
        BitBtn3->setEnabled(false);
        LedConfirma->setOn(false);
    }

    // 9. the standard weight given up
    if (CheckBox5->isChecked()) {
        ScaleConnection::of(*this).switchScale(false);
        LedConfirma->setOn(false);
        BitBtn3->setEnabled(false);
        ndtPesoPadrao->clear();
        ndtPesoPadraoExit();
        lblPesoBruto->show();
        lblPesoBruto->setText(QStringLiteral("0.000"));
        lblTara->setText(QStringLiteral("0.000"));
        lblPesoLiq->setText(QStringLiteral("0.000"));
        CheckBox5->setChecked(false);
        // what the standard weight locked is free again: the scale stays off until the next product
        ndtPesoPadrao->hide();
        b_Liga->setEnabled(true);
        CheckBox2->setEnabled(parametroPeriferico.protocoloBalancaPrix != 1);
    }

    // 10. the origin; only the sausage line renames the production button
    if (aplicaOrigem() && tipo == QLatin1String("E"))
        B_Producao->setText(QStringLiteral("F1-Embutidos"));

    // 11.
    tipo_movimento = Q_Parametros.field(QStringLiteral("PRODUCAO")).value();
    pesagemAtiva = false;

    // 12. the scales of the line's company
    const platform::db::Query& qryBalanca = ScaleConnection::of(*this).qryBalanca();
    const bool balancasDaEmpresa =
        qryBalanca.isOpen() && !qryBalanca.isEmpty() &&
        qryBalanca.field(QStringLiteral("CODIGO_EMPRESA")).value().toLongLong() == empresaLinha();
    if (!balancasDaEmpresa) {
        fechaBalancasDaEmpresa();
        carregaBalancas();
    } else if (!B_Producao->isEnabled()) {
        B_Producao->setEnabled(true);
    }

    // 13. and 14.
    ajustaPesoPadraoDoUsuario();
    carregaEmpresaEtiqueta();

    // 15. to 19.
    AplicaDireitosEstorno();
    AjustaPainelLoteAbate();
    edtEtiqueta->setEnabled(false);
    paintEdit(edtEtiqueta, EditColour::buttonFace);
    atualizarGridProdutosProcessos();
    btnCarregarGRF->hide();
    AtualizaLeituraPreEtiqueta();
}

void TF_ImpressaoEtiquetas::cmbProcessoDetalheCloseUp() {
    // The login's process follows the choice.
    const int row = cmbProcessoDetalhe->currentIndex();
    if (row >= 0) {
        login_->cmbProcessos->setCurrentIndex(row);
        emit login_->cmbProcessos->activated(row);
    }

    // 1. and 2.
    reconstroiOrdens();
    linhaLembrada() = linha(QStringLiteral("DESCRICAO")).toString();
    login_->v_origem = linha(QStringLiteral("TIPO_PROCESSO")).toString();

    // 3. and 4.
    regraB();
    voltaAoEstadoOcioso();

    // 5. and 6.
    B_Producao->setEnabled(true);
    Q_DetalhesProduto.close();
    edtEtiqueta->setEnabled(false);
    paintEdit(edtEtiqueta, EditColour::buttonFace);
    atualizarGridProdutosProcessos();
}

} // namespace station
