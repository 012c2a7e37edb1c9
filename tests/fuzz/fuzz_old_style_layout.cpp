// Old-style layouts: fields from the pieces (kind, picture, width, content) made into the final query, and
// result rows made into print lines. A layout's text is quoted, so it never becomes a parameter of the
// statement and never ends the query around it; the lines come out trimmed, one per register run.

#include "fuzz_input.h"
#include "labels/old_style_layout.h"
#include "platform/db/error.h"
#include "platform/db/sql_text.h"

namespace {

using platform::db::ColumnKind;

// The statement as the data layer reads it; nullopt when it is refused.
std::optional<platform::db::ParsedStatement> parsed(const QString& sql) {
    try {
        return platform::db::parseStatement(sql);
    } catch (const platform::db::DbError&) {
        return std::nullopt;
    }
}

bool digitsOnly(const QString& text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    static const char* const tipos[] = {"V", "U", "C", ""};
    labels::ListaSelecao lista;
    QStringList colunas;
    QStringList valores;
    const int fields = in.between(0, 6);
    for (int i = 0; i < fields && !in.atEnd(); ++i) {
        labels::CampoLayout campo;
        campo.ordemRegistro = in.between(-1, 9);
        campo.tipo = QString::fromLatin1(tipos[in.between(0, 3)]);
        campo.eliminaEspacoVazio = in.flag();
        campo.fixo = in.flag();
        const auto kind = ColumnKind(in.between(0, 4));
        campo.formato = in.utf8Piece();
        campo.tamanho = in.utf8Piece();
        campo.conteudo = in.utf8Piece();
        const QString coluna = in.utf8Piece();

        // The text of the layout, quoted: the statement reads it as one literal or identifier. The width is
        // written as stored, so only a width of digits is held to that.
        const QString expressao = labels::fieldExpression(campo, kind, coluna);
        if (!expressao.isEmpty() && digitsOnly(campo.tamanho)) {
            const auto statement = parsed(QStringLiteral("SELECT ") + expressao + QStringLiteral(" FROM t"));
            fuzz::require(statement && statement->parameters.isEmpty(), "layout text is no parameter");
            fuzz::require(statement->text.endsWith(QStringLiteral(" FROM t")),
                          "layout text stays inside its quotes");
        }
        lista.montarCampoLayout(campo, kind, coluna);
        colunas.append(QStringLiteral("X%1_%2").arg(campo.ordemRegistro).arg(i));
        valores.append(campo.conteudo);
    }

    // The label query ends in a comment: the final query still closes around it.
    const QString consulta = QStringLiteral("SELECT 1 AS n -- ") + in.utf8Piece().remove(u'\n').remove(u'\r');
    const QString final = labels::consultaFinal(lista, consulta);
    fuzz::require(final.endsWith(QStringLiteral("\n) CONSULTA_ETIQUETA")), "the wrapped query is closed");

    // The rest as a result row: column names and values alternate.
    while (!in.atEnd()) {
        colunas.append(in.utf8Piece());
        valores.append(in.utf8Piece());
    }
    const QStringList linhas = labels::recordLines(colunas, valores);
    fuzz::require(!linhas.isEmpty() && linhas.size() <= colunas.size() + 1, "a line per register run");
    for (const QString& linha : linhas) {
        fuzz::require(labels::trimmedText(linha) == linha, "lines are trimmed");
        fuzz::require(linha.isEmpty() || (linha.front().unicode() > u' ' && linha.back().unicode() > u' '),
                      "no blank at either end");
    }
    return 0;
}
