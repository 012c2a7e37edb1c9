/*
 * Keeps the summary rows in linhas_ and mirrors them into the station's table. openForBox()
 * replaces the rows with those its query returns, and acrescenta() adds one below whatever is
 * there. Both end in refresh(), which fills the table from linhas_ alone, so a change to the rows
 * shows up only after that call.
 */
#include "slaughter_lot_summary.h"

#include "station/station_form.h"

#include <QTableWidget>

namespace lots {

namespace {

// The slaughter lots of a box, in the order they were linked.
void openResumoLote(platform::db::Query& q, const QVariant& idLoteEntrada) {
    // The same query object serves box after box, so the previous result and statement go before
    // the new lines are added.
    q.close();
    q.clear();
    q.add("SELECT /*PRG# 4902*/ ll.id_lote_abate, l.numero_lote, l.sequencia, ll.quantidade_peca");
    q.add("  FROM orvex_pcp.lote_entrada_lote_abate ll, orvex_pec.lote_abate l");
    q.add(" WHERE l.id_lote_abate = ll.id_lote_abate");
    q.add("   AND ll.id_lote_entrada = :id_lote_entrada");
    q.add(" ORDER BY ll.id_lote_entrada_lote_abate");
    q.setParam("id_lote_entrada", idLoteEntrada);
    q.open();
}

} // namespace

SlaughterLotSummary& SlaughterLotSummary::of(station::TF_ImpressaoEtiquetas& station) {
    return station::partOrNew<SlaughterLotSummary>(station);
}

SlaughterLotSummary::SlaughterLotSummary(station::TF_ImpressaoEtiquetas& station)
    : QObject(&station)
    , station_(station) {
    station::namePart(*this);
}

void SlaughterLotSummary::openForBox(const QVariant& idLoteEntrada) {
    // Clearing first lets a null id fall through to refresh() with no rows, which empties the
    // table.
    linhas_.clear();
    if (!idLoteEntrada.isNull()) {
        openResumoLote(Q_ResumoLote, idLoteEntrada);
        for (Q_ResumoLote.first(); !Q_ResumoLote.eof(); Q_ResumoLote.next())
            linhas_.push_back({Q_ResumoLote.field(QStringLiteral("ID_LOTE_ABATE")).value(),
                               Q_ResumoLote.field(QStringLiteral("NUMERO_LOTE")).value(),
                               Q_ResumoLote.field(QStringLiteral("SEQUENCIA")).value(),
                               Q_ResumoLote.field(QStringLiteral("QUANTIDADE_PECA")).value()});
    }
    refresh();
}

void SlaughterLotSummary::acrescenta(const ResumoLoteLinha& linha) {
    // Nothing is merged: a lot already listed gets a second row, and the rows stay until the next
    // openForBox().
    linhas_.push_back(linha);
    refresh();
}

void SlaughterLotSummary::refresh() {
    QTableWidget* grade = station_.grdResumoLote;
    // Shrinking the row count also discards the cells of the rows that go.
    grade->setRowCount(int(linhas_.size()));
    for (int i = 0; i < grade->rowCount(); ++i) {
        const ResumoLoteLinha& linha = linhas_.at(std::size_t(i));
        // The order here is the column order; idLoteAbate stays in linhas_ without being shown.
        const QVariant valores[] = {linha.numeroLote, linha.sequencia, linha.quantidadePeca};
        // The table takes ownership of each item and deletes the one it replaces, so nothing is
        // freed here. A null value becomes an empty cell.
        for (int coluna = 0; coluna < 3; ++coluna)
            grade->setItem(i, coluna, new QTableWidgetItem(valores[coluna].toString()));
    }
}

} // namespace lots
