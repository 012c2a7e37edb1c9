/*
 * Lists recorded accounting inconsistencies in a read-only grid and prints them as a rich-text
 * report. openList runs the query, copies its rows into Linhas and fills the grid from that copy.
 * reportHtml builds its page from Linhas too, so screen and paper show the same rows, and openList
 * has to run before either has content.
 */
#include "inconsistency_form.h"

#include "core/guard.h"
#include "core/shared_routines.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <stdexcept>

namespace frame {

using platform::db::Query;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências de Contabilização"));
    resize(800, 400);

    // The column count follows the titles, while openList writes six fixed columns: the title
    // list, its values array and its loop bound have to change together.
    grdInconsistencia = new QTableWidget(0, core::inconsistencyColumnTitles().size(), this);
    grdInconsistencia->setObjectName(QStringLiteral("grdInconsistencia"));
    grdInconsistencia->setHorizontalHeaderLabels(core::inconsistencyColumnTitles());
    grdInconsistencia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdInconsistencia->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdInconsistencia->verticalHeader()->hide();
    grdInconsistencia->horizontalHeader()->setStretchLastSection(true);

    btnImprime = new QPushButton(QStringLiteral("&Imprime"), this);
    btnImprime->setObjectName(QStringLiteral("btnImprime"));
    core::guardedConnect(btnImprime, &QPushButton::clicked, this,
                         &TF_ProcessarContabilizacaoInconsistencia::btnImprimeClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnImprime);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdInconsistencia, 1);
    layout->addLayout(buttons);
}

void TF_ProcessarContabilizacaoInconsistencia::openList() {
    qryInconsistencia.clear();
    // The error text is cut to 250 characters under the alias descricao, the name the loop below
    // reads.
    qryInconsistencia.add(QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao"));
    qryInconsistencia.add(QStringLiteral("  from orvex_fis.inconsistencia_contabilizacao i"));
    qryInconsistencia.add(QStringLiteral(" order by i.data, i.especie"));
    qryInconsistencia.open();

    // Emptied first, so a second call replaces the list instead of adding to it.
    Linhas.clear();
    for (qryInconsistencia.first(); !qryInconsistencia.eof(); qryInconsistencia.next()) {
        const auto text = [this](const char* column) {
            return qryInconsistencia.field(QString::fromLatin1(column)).asString();
        };
        Linhas.append({text("codigo_empresa"),
                       core::dateTimeText(qryInconsistencia.field(QStringLiteral("data")).asDateTime()),
                       text("chave"), text("especie"), text("documento"), text("descricao")});
    }

    // The rows have to exist before setItem, which does not create them; the grid then owns the
    // items.
    grdInconsistencia->setRowCount(Linhas.size());
    for (int row = 0; row < Linhas.size(); ++row) {
        const core::InconsistencyLine& line = Linhas[row];
        const QString values[] = {line.empresa, line.data,      line.chave,
                                  line.especie, line.documento, line.descricao};
        for (int column = 0; column < 6; ++column)
            grdInconsistencia->setItem(row, column, new QTableWidgetItem(values[column]));
    }
    grdInconsistencia->resizeColumnsToContents();
}

QString TF_ProcessarContabilizacaoInconsistencia::reportHtml() const {
    const QString hoje = core::DataHoraServidor().toString(core::shortDateFormat());
    // The period carries the server's current day at both ends, whatever dates the rows have.
    return core::inconsistencyReportHtml(core::NomeEmpresa(core::EmpresaAtual()),
                                         hoje + QStringLiteral(" a ") + hoje, Linhas);
}

void TF_ProcessarContabilizacaoInconsistencia::btnImprimeClick() {
    const QString html = reportHtml();
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    // Leaves before a QPrinter exists; the click is connected through guardedConnect, which
    // catches the exception.
    if (printerInfo.isNull())
        throw std::runtime_error("Nenhuma impressora padrão está configurada.");
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Relação Inconsistências Contabilização"));
    // Set before print, which lays the document out on the page as the printer then describes it.
    printer.setPageOrientation(QPageLayout::Landscape);
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
}

} // namespace frame
