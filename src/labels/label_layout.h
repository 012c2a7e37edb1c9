#pragma once

// A label's layout filled from the job and sent to the printer: old-style layouts (registers of fields
// around the layout's query, written to a print file or built in memory) and new-style layouts (a
// printer-language template per resolution with <<COLUMN>> markers).

#include "job_context.h"
#include "label_parameters.h"

#include <functional>

namespace labels {

// The printer outputs a layout print uses; the defaults are the station's (printer_output.h). Tests put
// their own in to see what would reach the printer.
struct LayoutOutput {
    // True when it failed.
    std::function<bool(LabelJobContext&, const QString& arquivo, const QString& porta)> imprimirPorta;
    // 0 when it succeeded.
    std::function<int(LabelJobContext&, const QString& arquivo, const QString& impressora)> imprimirSpool;
    // Throws on failure.
    std::function<void(const QString& texto, const QString& porta)> enviarTextoPorta;

    static LayoutOutput padrao();
};

// Prints the primary layout, or the secondary one when `secundaria`. True when the label reached the
// printer, and when the secondary layout was asked for and the job has none. Sets job.etiquetaImpressa
// (not in the no-secondary case). Shows its own messages; throws core::SilentAbort when the job must
// end (missing layout, failure recording the layout's use or the slaughter registration). A label that
// cannot be made or sent undoes its box (desfazerEtiqueta), unless the box's primary label printed
// already: a secondary layout never takes the box away.
bool imprimirLayout(LabelJobContext& job, bool secundaria);
bool imprimirLayout(LabelJobContext& job, bool secundaria, const LayoutOutput& saida);

// Prints a new-style layout, one label per row of its query, on `session`: `sqlFixa` replaces the
// layout's query when not blank, `resolucao` ("1" 203 dpi, "2" 300 dpi, "3" 600 dpi) the workstation's
// printer resolution when not empty. Every parameter the query uses must be in `parametros`. False
// when the query gives no row (nothing printed). Throws std::runtime_error with the operator's message
// on every failure (platform::db::DbError for the server's).
bool imprimirEtiquetaZPL(const core::Session& session, const TParametrosEtiquetaList& parametros,
                         const QString& porta, const QString& sqlFixa, const QString& resolucao,
                         double idLayout,
                         const std::function<void(const QString& texto, const QString& porta)>& enviar);

} // namespace labels
