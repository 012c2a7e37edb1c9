#pragma once

#include "core/texts.h"
#include "platform/db/query.h"

#include <QDialog>

class QPushButton;
class QTableWidget;
class QPrinter;

namespace frame {

// The list of the on-line accounting inconsistencies the server recorded, shown by the error presenter
// instead of the error that reported them; "&Imprime" prints it to the default printer.
class TF_ProcessarContabilizacaoInconsistencia : public QDialog {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    // Reads every recorded inconsistency, by date and kind, into the grid.
    void openList();
    bool hasInconsistencies() const { return !Linhas.isEmpty(); }

    // "&Imprime": the report straight to the default printer, no dialog.
    void btnImprimeClick();
    // The report's rich text for the current list, with the session's company and today's server date.
    QString reportHtml() const;

    platform::db::Query qryInconsistencia;
    QList<core::InconsistencyLine> Linhas;
    QTableWidget* grdInconsistencia;
    QPushButton* btnImprime;
};

} // namespace frame
