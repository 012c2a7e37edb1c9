#pragma once

// The named parameters a layout's label query may use, taken from the job record: their names, data types
// and values for old-style and new-style layouts, and the list that carries them to a new-style print.

#include "job_context.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace labels {

// Data type of a label parameter, numbered as the layouts' parameter lists number them.
enum class ParameterType : int { String = 1, Integer = 3, Float = 6, Date = 9, DateTime = 11 };

struct TParametrosEtiqueta {
    QString nome;
    QVariant valor;
    ParameterType tipoDados = ParameterType::String;
};

// An ordered list that owns its records.
class TParametrosEtiquetaList {
public:
    void Add(std::unique_ptr<TParametrosEtiqueta> parametro) { itens_.push_back(std::move(parametro)); }
    void Add(const QString& nome, const QVariant& valor, ParameterType tipo);
    int Count() const { return static_cast<int>(itens_.size()); }
    TParametrosEtiqueta* Get(int index) const { return itens_.at(static_cast<size_t>(index)).get(); }
    // By name, without regard to case; the first match, or null.
    TParametrosEtiqueta* GetParam(const QString& nome) const;

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> itens_;
};

// The two layout generations bind slightly different parameter sets.
enum class LayoutStyle { Old, New };

// The parameters of the label table that `nomesUsados` (a query's parameter names, any case) name, in the
// table's order, with the job's values; each database lookup runs only for a parameter that is used. For
// new-style layouts the rows of Q_ParametrosAdicionais follow, as strings. Runs the lookups on job.session.
TParametrosEtiquetaList buildLabelParameters(const LabelJobContext& job, LayoutStyle estilo,
                                             const QStringList& nomesUsados);

// The value in the parameter's type: null stays null (an invalid date-time too); false in `ok` when the
// value cannot take that type.
QVariant valueInType(const QVariant& valor, ParameterType tipo, bool* ok = nullptr);

} // namespace labels
