/*
 * Turns the job record into the named, typed list a layout query binds from. A fixed table pairs
 * each name with a type, a flag per layout style and a function that reads the value; building
 * walks that table, keeps the rows the style allows and the query names, and then appends what
 * only new-style layouts get. Values that need the database go through a helper that lives for one
 * build. The list stores values unconverted, next to their type; casting a value to its type is a
 * separate step with its own success flag.
 */
#include "label_parameters.h"

#include "core/shared_routines.h"
#include "platform/db/query.h"

#include <optional>

namespace labels {

// Stores the value as given, with no conversion to `tipo` and no check for a name already present,
// so duplicates can coexist in the list.
void TParametrosEtiquetaList::Add(const QString& nome, const QVariant& valor, ParameterType tipo) {
    auto parametro = std::make_unique<TParametrosEtiqueta>();
    parametro->nome = nome;
    parametro->valor = valor;
    parametro->tipoDados = tipo;
    Add(std::move(parametro));
}

// A linear scan in insertion order, so with two entries of one name the earlier wins. The list
// keeps ownership: the pointer must not be deleted and dies with the list, but adding more entries
// does not move the record it points to.
TParametrosEtiqueta* TParametrosEtiquetaList::GetParam(const QString& nome) const {
    for (const auto& p : itens_)
        if (p->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

// Null input leaves `result` null and `converted` true, so null counts as success. A failed number
// conversion still returns a value: text "abc" as Integer gives 0 with `ok` false, which only the
// flag tells apart from a real 0. A failed date returns null with `ok` false.
QVariant valueInType(const QVariant& valor, ParameterType tipo, bool* ok) {
    bool converted = true;
    QVariant result;
    // A QVariant holding an invalid QDateTime is itself valid and need not report null, so it is
    // tested apart; otherwise it would become empty text as String or a failed conversion as Date.
    const bool invalidDate = valor.typeId() == QMetaType::QDateTime && !valor.toDateTime().isValid();
    if (valor.isValid() && !valor.isNull() && !invalidDate) {
        switch (tipo) {
        case ParameterType::String:
            result = valor.toString();
            break;
        case ParameterType::Integer:
            result = valor.toLongLong(&converted);
            break;
        case ParameterType::Float:
            result = valor.toDouble(&converted);
            break;
        case ParameterType::Date:
        case ParameterType::DateTime: {
            // A plain date gets midnight as its time, so both date types go through one validity
            // test; Date then drops the time again and DateTime keeps it.
            const QDateTime when = valor.typeId() == QMetaType::QDate ? QDateTime(valor.toDate(), QTime(0, 0))
                                                                      : valor.toDateTime();
            converted = when.isValid();
            if (converted)
                result = tipo == ParameterType::Date ? QVariant(when.date()) : QVariant(when);
            break;
        }
        }
    }
    if (ok)
        *ok = converted;
    return result;
}

namespace {

// The job's values that need the database, each looked up once and only when a used parameter needs it.
class Lookups {
public:
    // Keeps a reference to the job, not a copy, so the job must outlive this object.
    Lookups(const LabelJobContext& job, LayoutStyle estilo)
        : job_(job)
        , estilo_(estilo) {}

    // Both sides are upper-cased, so the station name matches however ESTACAO was typed. The
    // result is not cached; one table row asks for it.
    QVariant maquina() {
        return core::BuscaValorCampo(job_.session, QStringLiteral("ORVEX_PCP.PARAMETRO_BALANCA"),
                                     QStringLiteral("ID_PARAMETRO_BALANCA"), QStringLiteral("upper(ESTACAO)"),
                                     QString(), core::NomeEstacao().toUpper());
    }

    // The company of the production line, else the record's company.
    QVariant companyOfLine() {
        // CODIGO_EMPRESA and EMPRESA both come here, so a query using both costs one lookup.
        if (!empresa_) {
            const TEtiqueta& e = job_.etiqueta;
            QVariant empresa;
            if (e.idLinhaProducao != 0) {
                empresa =
                    core::BuscaValorCampo(job_.session, QStringLiteral("ORVEX_PCP.LINHA_PRODUCAO"),
                                          QStringLiteral("CODIGO_EMPRESA"),
                                          QStringLiteral("ID_LINHA_PRODUCAO"), QString(), e.idLinhaProducao);
                // Only old-style layouts fall back to the record's company when the line yields
                // none; for new-style ones the parameter stays null.
                if (estilo_ == LayoutStyle::Old && empresa.isNull())
                    empresa = e.codigoEmpresa;
            } else {
                empresa = e.codigoEmpresa;
            }
            empresa_ = empresa;
        }
        return *empresa_;
    }

    QVariant empresaConectada() { return core::EmpresaAtual(job_.session); }

private:
    const LabelJobContext& job_;
    LayoutStyle estilo_;
    // Empty means not looked up yet. A lookup that found nothing is stored as a null QVariant
    // inside it, so it is not repeated.
    std::optional<QVariant> empresa_;
};

// `valor` is a plain function pointer, so the table's lambdas cannot capture; all they need
// arrives through the job and the lookups. `nome` is read as Latin-1.
struct Entry {
    const char* nome;
    ParameterType tipo;
    bool old;
    bool novo;
    QVariant (*valor)(const LabelJobContext&, Lookups&);
};

using T = ParameterType;
using J = const LabelJobContext&;
using L = Lookups&;

// The label parameters: name, type, old style, new style, value. Those that only internal-label jobs
// have, and the ones whose type or value differ by style, are added apart below.
const Entry kEntries[] = {
    {"ID_LOTE_ENTRADA", T::Float, true, true, [](J j, L) { return j.etiqueta.idLoteEntrada; }},
    {"NUMERO_CAIXA", T::String, true, true, [](J j, L) { return QVariant(j.etiqueta.numeroCaixa); }},
    {"ID_IDIOMA", T::Float, true, true, [](J j, L) { return j.etiqueta.idIdioma; }},
    {"MAQUINA", T::String, true, true, [](J, L l) { return l.maquina(); }},
    {"DATA_IMPRESSA", T::DateTime, true, true, [](J j, L) { return QVariant(j.etiqueta.dataImpressa); }},
    {"DATA_PRODUCAO", T::DateTime, true, true, [](J j, L) { return QVariant(j.etiqueta.dataProducao); }},
    {"DATA", T::DateTime, false, true, [](J j, L) { return QVariant(j.etiqueta.dataProducao); }},
    {"PESO", T::Float, true, true, [](J j, L) { return QVariant(j.etiqueta.pesoLiquido); }},
    {"NUMERO_LOTE", T::Float, true, true, [](J j, L) { return QVariant(j.etiqueta.numeroLote); }},
    {"DATA_VALIDADE", T::DateTime, true, true, [](J j, L) { return QVariant(j.etiqueta.dataValidade); }},
    {"QUANTIDADE", T::Float, true, true, [](J j, L) { return QVariant(j.etiqueta.qtdPC); }},
    {"CODIGO_PRODUTO", T::String, true, true, [](J j, L) { return QVariant(j.etiqueta.codigoProduto); }},
    {"TARA_CAIXA", T::Float, true, true, [](J j, L) { return QVariant(j.etiqueta.taraCaixa); }},
    {"TARA_EMBALAGEM", T::Float, true, true, [](J j, L) { return QVariant(j.etiqueta.taraEmbalagem); }},
    {"PESO_BRUTO", T::Float, true, true, [](J j, L) { return QVariant(j.etiqueta.pesoBruto); }},
    {"PESO_LIQUIDO", T::Float, true, true, [](J j, L) { return QVariant(j.etiqueta.pesoLiquido); }},
    {"SEQUENCIAL_PRODUTO", T::Float, true, true,
     [](J j, L) { return QVariant(j.etiqueta.sequencialProduto); }},
    {"CODIGO_EMPRESA", T::Float, true, true, [](J, L l) { return l.companyOfLine(); }},
    {"EMPRESA", T::Float, true, true, [](J, L l) { return l.companyOfLine(); }},
    {"CLIENTE", T::Float, true, true, [](J j, L) { return j.etiqueta.codigoCliente; }},
    {"CODIGO_FABRICA", T::String, true, true,
     [](J j, L) { return QVariant(j.etiqueta.codigoFabricaCodBar); }},
    {"PRODUTO_SIMILAR", T::String, true, true, [](J j, L) { return j.etiqueta.codigoProdutoSimilar; }},
    {"SEQUENCIAL_PRODUTO_SIMILAR", T::Float, true, true,
     [](J j, L) { return j.etiqueta.sequencialProdutoSimilar; }},
    {"ID_CARCACA_PESAGEM", T::Float, true, true, [](J j, L) { return j.etiqueta.idCarcacaPesagem; }},
    {"CRACHA", T::String, true, true, [](J j, L) { return QVariant(j.etiqueta.cracha); }},
    {"DATA_ABATE", T::DateTime, true, true, [](J j, L) { return j.etiqueta.dataAbate; }},
    {"EMPRESA_CONECTADA", T::Float, true, true, [](J, L l) { return l.empresaConectada(); }},
    {"ID_PALLET", T::Float, true, true, [](J j, L) { return j.etiqueta.idPallet; }},
    {"ID_GANCHEIRA", T::Float, true, true, [](J j, L) { return j.etiqueta.idGancheira; }},
    {"BANDA", T::Integer, true, true, [](J j, L) { return QVariant(j.etiqueta.banda); }},
    {"RASTREABILIDADE", T::String, false, true, [](J j, L) { return QVariant(j.etiqueta.rastreabilidade); }},
    {"ID_TABELA_PCP", T::Float, false, true, [](J j, L) { return j.etiqueta.idTabelaPcp; }},
    {"ID_ITEM_TABELA_PCP", T::Float, false, true, [](J j, L) { return j.etiqueta.idItemTabelaPcp; }},
};

} // namespace

TParametrosEtiquetaList buildLabelParameters(const LabelJobContext& job, LayoutStyle estilo,
                                             const QStringList& nomesUsados) {
    const auto usado = [&](const QString& nome) { return nomesUsados.contains(nome, Qt::CaseInsensitive); };
    const bool novo = estilo == LayoutStyle::New;
    // The internal-label rules need both the new style and the record's flag; an old-style layout
    // ignores the flag.
    const bool interna = novo && job.etiqueta.etiquetaInterna;
    Lookups lookups(job, estilo);
    TParametrosEtiquetaList lista;
    for (const Entry& entry : kEntries) {
        const QString nome = QString::fromLatin1(entry.nome);
        // Tested before the value is read, which is what keeps unused lookups from running. DATA,
        // for example, is off for the old style, so an old layout naming it gets no entry from
        // here.
        if (!(novo ? entry.novo : entry.old) || !usado(nome))
            continue;
        ParameterType tipo = entry.tipo;
        QVariant valor;
        // On internal labels EMPRESA carries the product code as text, and the company lookup is
        // skipped for it; CODIGO_EMPRESA still gives the company.
        if (interna && nome == u"EMPRESA") {
            tipo = T::String;
            valor = job.etiqueta.codigoProduto;
        } else {
            valor = entry.valor(job, lookups);
        }
        // Old-style layouts take the expiry as a date, without its time.
        if (!novo && nome == u"DATA_VALIDADE")
            tipo = T::Date;
        // The name goes in with the table's spelling, not the query's. For an old-style
        // DATA_VALIDADE only the type has changed: the value still holds its time until it is
        // converted.
        lista.Add(nome, valor, tipo);
    }
    if (interna) {
        const int quantidade = job.quantidadeEtiquetasInternas;
        if (usado(QStringLiteral("REPRESENTANTE")))
            lista.Add(QStringLiteral("REPRESENTANTE"), quantidade, T::Integer);
        if (usado(QStringLiteral("QUANTIDADE_ETIQUETAS")))
            lista.Add(QStringLiteral("QUANTIDADE_ETIQUETAS"), quantidade, T::Integer);
        if (usado(QStringLiteral("CODIGO_BARRA")))
            lista.Add(QStringLiteral("CODIGO_BARRA"), job.etiqueta.codigoBarrasEtiquetaInterna, T::String);
    }
    // These rows are added whether or not the query names them. Coming last, a row that repeats a
    // table name does not replace it: GetParam finds the table's entry first.
    if (novo && job.etiqueta.Q_ParametrosAdicionais && job.etiqueta.Q_ParametrosAdicionais->isOpen()) {
        // Read from the rows without moving the station's cursor.
        const platform::db::Result& rows = job.etiqueta.Q_ParametrosAdicionais->result();
        const int parametro = rows.columnIndex(QStringLiteral("parametro"));
        const int valor = rows.columnIndex(QStringLiteral("valor"));
        // If either column is absent its index is negative and the loop adds nothing. A null
        // `valor` stays null instead of turning into empty text.
        for (int r = 0; parametro >= 0 && valor >= 0 && r < rows.rowCount(); ++r)
            lista.Add(rows.text(r, parametro),
                      rows.isNull(r, valor) ? QVariant() : QVariant(rows.text(r, valor)), T::String);
    }
    return lista;
}

} // namespace labels
