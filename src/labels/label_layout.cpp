/*
 * Prints one label of a job from a layout stored in the database. imprimirLayout reads the
 * layout's header and hands over to printNewStyle, which fills a ZPL template for each row of the
 * label query, or to printOldStyle, which turns the layout's field rows into a final query and
 * prints its columns. Both take their parameters from buildLabelParameters and send through the
 * LayoutOutput they are given. When no label can be made or sent, they tell the operator and undo
 * the box with a numbered motive. The outcome ends up in job.etiquetaImpressa.
 */
#include "label_layout.h"

#include "box_record.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "core/texts.h"
#include "old_style_layout.h"
#include "platform/db/query.h"
#include "print_folder.h"
#include "printer_output.h"
#include "zpl_template.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace labels {

using platform::db::Query;

// The output used when the caller of imprimirLayout passes none. The labels:: prefix is needed
// because the members have the same names as the free functions and would be found first.
LayoutOutput LayoutOutput::padrao() {
    LayoutOutput saida;
    saida.imprimirPorta = &labels::imprimirPorta;
    saida.imprimirSpool = &labels::imprimirSpool;
    saida.enviarTextoPorta = [](const QString& texto, const QString& porta) {
        labels::enviarTextoPorta(texto, porta);
    };
    return saida;
}

namespace {

QString idText(double id) {
    return core::valueText(QVariant(id));
}

// The errors thrown here are built with toStdString, which gives UTF-8, so reading them back as
// UTF-8 keeps the accents.
QString mensagem(const std::exception& erro) {
    return QString::fromUtf8(erro.what());
}

// The query has no session and is never opened; it serves to pick the parameter names out of the
// SQL text.
QStringList parametersOf(const QString& sql) {
    Query q;
    q.add(sql);
    return q.paramNames();
}

// The workstation's printer resolution for the session's company; "1" when it has none.
QString workstationResolution(const core::Session& session) {
    Query q(session);
    q.add(QStringLiteral(" select B.RESOLUCAO_IMPRESSORA_ZEBRA "));
    q.add(QStringLiteral("   from orvex_pcp.parametro_balanca B"));
    q.add(QStringLiteral("  where B.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // The column alone is put in upper case, so the match relies on NomeEstacao giving the name in
    // upper case.
    q.add(QStringLiteral("    and upper(B.ESTACAO) = :ESTACAO"));
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), core::EmpresaAtual(session));
    q.setParam(QStringLiteral("ESTACAO"), core::NomeEstacao());
    q.open();
    const QString resolucao =
        q.isEmpty() ? QString() : q.field(QStringLiteral("RESOLUCAO_IMPRESSORA_ZEBRA")).asString();
    return resolucao.trimmed().isEmpty() ? QStringLiteral("1") : resolucao;
}

// ----- new style --------------------------------------------------------------------------------------

// "Etiqueta não impressa, ..." with the label query's parameters, one a line, and their count.
QString textWithoutLine(double idLayout, const QStringList& nomes,
                        const std::function<QVariant(const QString&)>& valor) {
    // The values come through a callback because the new style reads them from its parameter list
    // and the old style from the opened query. For layout 12 with one parameter ID of value 7, the
    // text ends in "Layout (12) ! Parametros: ID = 7", a carriage return and "Total parametros:
    // 1".
    QString texto = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") +
                    idText(idLayout) + QStringLiteral(") ! Parametros: ");
    for (const QString& nome : nomes)
        texto += nome + QStringLiteral(" = ") + core::valueText(valor(nome)) + u'\r';
    return texto + QStringLiteral("Total parametros: ") + QString::number(nomes.size());
}

// A box the job recorded never stays without its label: a label the layout cannot make (no row in its
// query, or an error of the layout, its query or its parameters) or the printer cannot take is undone
// with its motive ("02-", "03-", "04-Falha na impressão"), as for old-style layouts. A failure after the
// label went out (recording the layout's use) keeps the box: it has its label.
bool printNewStyle(LabelJobContext& job, const QString& sqlLayout, double idLayout,
                   const LayoutOutput& saida) {
    // These two tell the handler below where an error arose. If saidaFalhou is set, the output
    // refused a label and the motive is "04-"; if it is not and enviadas is 0, the layout failed
    // before any label went out and the motive is "03-". With one label sent and an error while
    // recording its use, neither holds and the box stays.
    bool saidaFalhou = false;
    int enviadas = 0;
    const auto enviar = [&](const QString& texto, const QString& porta) {
        try {
            saida.enviarTextoPorta(texto, porta);
            ++enviadas;
        } catch (...) {
            // Notes the failure and throws on, so that imprimirEtiquetaZPL stops at the row that
            // could not be sent instead of trying the next ones.
            saidaFalhou = true;
            throw;
        }
    };
    try {
        const TParametrosEtiquetaList parametros =
            buildLabelParameters(job, LayoutStyle::New, parametersOf(sqlLayout));
        if (imprimirEtiquetaZPL(job.session, parametros, job.etiqueta.portaImpressora,
                                job.etiqueta.sqlFixaImpressao, QString(), idLayout, enviar))
            return true;
        // The names are taken from the list itself, so the GetParam lookups below ask for names
        // the list holds.
        QStringList nomes;
        for (int i = 0; i < parametros.Count(); ++i)
            nomes << parametros.Get(i)->nome;
        const QString texto = textWithoutLine(
            idLayout, nomes, [&](const QString& nome) { return parametros.GetParam(nome)->valor; });
        job.displayMessage(texto, 20, true);
        desfazerEtiqueta(job, QStringLiteral("02-") + texto);
        return false;
    } catch (const core::SilentAbort&) {
        // Caught ahead of std::exception so that a silent abort passes to the caller with no
        // message and no undo here.
        throw;
    } catch (const std::exception& erro) {
        job.displayMessage(mensagem(erro), 20, true);
        if (saidaFalhou)
            desfazerEtiqueta(job, QStringLiteral("04-Falha na impressão"));
        else if (enviadas == 0)
            desfazerEtiqueta(job, QStringLiteral("03-") + mensagem(erro));
        return false;
    }
}

// ----- old style --------------------------------------------------------------------------------------

struct CabecalhoLayout {
    // Header data of an old-style layout. id and descricao serve the error text; sql is the label
    // query unless the job brings its own in sqlFixaImpressao.
    QString id;
    QString descricao;
    QString sql;
    bool ativo = true;
};

// Runs the layout's field rows through montarCampoLayout against the opened label query.
ListaSelecao buildSelectionList(LabelJobContext& job, double idLayout, const platform::db::Result& etiqueta) {
    // Reads the fields in record order and then field order. The rows are handed to
    // montarCampoLayout in that sequence, so a change to the ORDER BY changes the sequence in
    // which the label is put together.
    Query campos(job.session);
    campos.add(QStringLiteral("SELECT /*PRG #8214*/ r.ordem AS ordem_registro, l.ID_LAYOUT_EXP_CAMPO,"));
    campos.add(QStringLiteral("       l.ID_LAYOUT_EXP_REGISTRO, l.ORDEM, l.TIPO, l.FORMATO, l.TAMANHO,"));
    campos.add(QStringLiteral("       l.CONTEUDO, l.NOME, l.ELIMINA_ESPACO_VAZIO, r.FIXO"));
    campos.add(QStringLiteral("  FROM ORVEX_VEN.LAYOUT_EXP_CAMPO l"));
    campos.add(QStringLiteral("  JOIN orvex_ven.layout_exp_registro r"));
    campos.add(QStringLiteral("    ON r.id_layout_exp_registro = l.id_layout_exp_registro"));
    campos.add(QStringLiteral(" WHERE r.id_layout_exp = :id_layout_exp"));
    campos.add(QStringLiteral(" ORDER BY r.ordem, l.ordem"));
    campos.setParam(QStringLiteral("id_layout_exp"), idLayout);
    campos.open();

    ListaSelecao lista;
    for (campos.first(); !campos.eof(); campos.next()) {
        CampoLayout campo;
        campo.ordemRegistro = static_cast<int>(campos.field(QStringLiteral("ordem_registro")).asInteger());
        campo.tipo = campos.field(QStringLiteral("TIPO")).asString();
        campo.formato = campos.field(QStringLiteral("FORMATO")).asString();
        campo.tamanho = campos.field(QStringLiteral("TAMANHO")).asString();
        campo.conteudo = campos.field(QStringLiteral("CONTEUDO")).asString();
        campo.eliminaEspacoVazio = campos.field(QStringLiteral("ELIMINA_ESPACO_VAZIO")).asInteger() == 1;
        campo.fixo = campos.field(QStringLiteral("FIXO")).asInteger() == 1;
        auto kind = platform::db::ColumnKind::Other;
        QString coluna;
        // A field that shows a column of the label query must name one that the query returns. A
        // missing column stops the label with an error that names it; constant fields skip the
        // lookup and keep kind Other and no column name.
        if (campo.columnValue()) {
            const int indice = etiqueta.columnIndex(campo.conteudo);
            if (indice < 0)
                throw std::runtime_error(QStringLiteral("Campo %1 não encontrado no SQL do Layout.")
                                             .arg(campo.conteudo)
                                             .toStdString());
            kind = etiqueta.columnKind(indice);
            coluna = etiqueta.columnName(indice);
        }
        lista.montarCampoLayout(campo, kind, coluna);
    }
    return lista;
}

// The text a column of the final query puts on the label. Values from the label query lose the
// printer-language command characters; the layout's constant text is sent as stored.
QString columnText(const ListaSelecao& lista, const platform::db::Result& linhas, int linha, int coluna) {
    // lista and the final query are read with the same column index, so the list must keep the
    // order of that query's columns.
    QString texto = linhas.text(linha, coluna);
    if (!lista.columnValue(coluna))
        return texto;
    // A column with UNICODE in its name carries its text as hexadecimal. It is decoded before the
    // command characters are removed, because in hexadecimal form they would not be recognised.
    if (linhas.columnName(coluna).contains(QStringLiteral("UNICODE"), Qt::CaseInsensitive))
        texto = core::HexParaTexto(texto);
    return valueWithoutCommands(texto);
}

bool printOldStyle(LabelJobContext& job, const CabecalhoLayout& cabecalho, double idLayout,
                   const LayoutOutput& saida) {
    const TEtiqueta& e = job.etiqueta;
    // Impressaodll holds for this print only, however it ends.
    struct ClearInMemory {
        LabelJobContext& job;
        ~ClearInMemory() { job.Impressaodll = false; }
    } clearInMemory{job};
    bool impresso = false;
    // Set once the label has been undone here (no row, build error): nothing more is sent or undone.
    bool desfeita = false;
    std::unique_ptr<PrintFile> arquivo;
    try {
        const QString pasta = printFolder();
        // The throw leads to the handler below, which adds the layout's id and description to the
        // text, shows it and undoes the label with motive "03-".
        if (!cabecalho.ativo) {
            const QString texto = QStringLiteral("O Layout Informado(") + idText(idLayout) +
                                  QStringLiteral(") encontra-se inativo! Por favor, verifique!");
            job.displayMessage(texto, 20, true);
            throw std::runtime_error(texto.toStdString());
        }

        // The job's own SQL, when not blank, replaces the layout's. The same text feeds both the
        // label query and the final query built from it.
        const QString sqlEtiqueta =
            e.sqlFixaImpressao.trimmed().isEmpty() ? cabecalho.sql : e.sqlFixaImpressao;
        Query etiqueta(job.session);
        etiqueta.add(sqlEtiqueta);
        const QStringList nomes = etiqueta.paramNames();
        const TParametrosEtiquetaList parametros = buildLabelParameters(job, LayoutStyle::Old, nomes);
        for (int i = 0; i < parametros.Count(); ++i)
            etiqueta.setParam(parametros.Get(i)->nome,
                              valueInType(parametros.Get(i)->valor, parametros.Get(i)->tipoDados));
        etiqueta.open();

        // The label query has to be open by now: each column field is checked against its result
        // and takes its kind and name from there.
        const ListaSelecao lista = buildSelectionList(job, idLayout, etiqueta.result());
        if (lista.unicode())
            job.Impressaodll = true;

        Query montada(job.session);
        montada.add(consultaFinal(lista, sqlEtiqueta));
        // The final query is built from the label SQL and takes the same parameters. The values
        // are copied from the label query, where they already have their types.
        for (const QString& nome : nomes)
            montada.setParam(nome, etiqueta.param(nome));
        montada.open();
        const platform::db::Result& linhas = montada.result();

        if (montada.isEmpty()) {
            const QString texto =
                textWithoutLine(idLayout, nomes, [&](const QString& nome) { return etiqueta.param(nome); });
            job.displayMessage(texto, 20, true);
            // Set before the undo, so that an error thrown by desfazerEtiqueta itself does not
            // make the handler below undo the label a second time.
            desfeita = true;
            desfazerEtiqueta(job, QStringLiteral("02-") + texto);
        } else if (!job.Impressaodll) {
            // Created only now, and exclusively: a layout built in memory, or one that fails before,
            // leaves nothing on disk.
            arquivo = std::make_unique<PrintFile>(pasta, e.numeroCaixa);
            // Each row of the final query becomes one record: recordLines gets the column names
            // and the row's texts side by side, so both lists must keep the same order and length.
            QStringList colunas;
            for (int c = 0; c < linhas.columnCount(); ++c)
                colunas.append(linhas.columnName(c));
            for (int r = 0; r < linhas.rowCount(); ++r) {
                QStringList valores;
                for (int c = 0; c < linhas.columnCount(); ++c)
                    valores.append(columnText(lista, linhas, r, c));
                arquivo->appendLines(recordLines(colunas, valores));
            }
        } else {
            // The texts of all rows and columns are joined with nothing between them and go out in
            // a single send, so any separator has to come from the layout's own fields.
            QString texto;
            for (int r = 0; r < linhas.rowCount(); ++r)
                for (int c = 0; c < linhas.columnCount(); ++c)
                    texto += columnText(lista, linhas, r, c);
            saida.enviarTextoPorta(texto, e.portaImpressora);
            impresso = true;
        }
    } catch (const core::SilentAbort&) {
        throw;
    } catch (const std::exception& erro) {
        // The whole text, with the layout's id, description and the cause, is both shown to the
        // operator and stored as the motive of the undo.
        const QString texto =
            QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r") + cabecalho.id +
            QStringLiteral(" - ") + cabecalho.descricao + QStringLiteral("!\r\r") + mensagem(erro);
        job.displayMessage(texto, 9, true);
        impresso = false;
        if (!desfeita) {
            desfeita = true;
            desfazerEtiqueta(job, QStringLiteral("03-") + texto);
        }
    }

    try {
        // This step runs for an undone label too, and before a print file is sent. Ids are kept as
        // doubles and cut to whole numbers, so 0 or 0.5 marks nothing. An error here ends the
        // print through the silent abort, without a message from this function.
        if (std::trunc(idLayout) != 0)
            core::MarcaUsoLayout(job.session, static_cast<qlonglong>(idLayout));
        if (e.setaImpressaoClassificacaoFinalRastreabilidade && !e.cracha.trimmed().isEmpty())
            marcarRegistroAbate(job, e);
    } catch (const std::exception&) {
        core::abortSilently();
    }

    // A layout built in memory was sent above, and an undone label must not come out, so this is
    // left to labels written to a file. arquivo is still held here while the output uses its path.
    if (!job.Impressaodll && !desfeita) {
        const QString caminho = arquivo ? arquivo->path() : QString();
        // The two outputs report failure differently: imprimirSpool returns a nonzero code,
        // imprimirPorta returns true. Both are brought to one flag here.
        const bool falhou = e.usaSpoolImpressora ? saida.imprimirSpool(job, caminho, QString()) != 0
                                                 : saida.imprimirPorta(job, caminho, e.portaImpressora);
        if (falhou)
            desfazerEtiqueta(job, QStringLiteral("04-Falha na impressão"));
        impresso = !falhou;
    }
    return impresso;
}

} // namespace

// Sends one label for each row of the label query and returns false when it has no row. A missing
// layout, SQL, template or parameter is thrown as an error. It shows no message and undoes nothing
// itself; that is left to the caller.
bool imprimirEtiquetaZPL(const core::Session& session, const TParametrosEtiquetaList& parametros,
                         const QString& porta, const QString& sqlFixa, const QString& resolucao,
                         double idLayout, const std::function<void(const QString&, const QString&)>& enviar) {
    const QString id = idText(idLayout);
    // A blank resolution means the one registered for the workstation.
    const QString escolhida = resolucao.trimmed().isEmpty() ? workstationResolution(session) : resolucao;

    Query layout(session);
    layout.add(QStringLiteral("SELECT /*PRG #8214*/ L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi,"));
    layout.add(QStringLiteral("       L.LAYOUT_ETIQUETA_600dpi"));
    layout.add(QStringLiteral("  FROM ORVEX_VEN.LAYOUT_EXP L"));
    layout.add(QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT"));
    // An old-style layout is filtered out here and is reported as not found, just like an id that
    // does not exist.
    layout.add(QStringLiteral("   AND L.NOVO_LAYOUT = 1"));
    layout.setParam(QStringLiteral("ID_LAYOUT"), idLayout);
    layout.open();
    const auto erro = [&](const QString& inicio, const QString& fim) {
        return std::runtime_error((inicio + id + fim).toStdString());
    };
    if (layout.isEmpty())
        throw erro(QStringLiteral("Layout Etiqueta ("),
                   QStringLiteral(") não localizado. Por favor verifique."));
    const QString vazio = QStringLiteral(") está vazio. Por favor verifique.");
    const QString sqlLayout = layout.field(QStringLiteral("SQL")).asString();
    if (sqlLayout.trimmed().isEmpty())
        throw erro(QStringLiteral("O campo Comando SQL do Layout Etiqueta ("), vazio);
    // Ties the resolution code to its template column and to the dpi named in the error. Code "2",
    // for example, takes LAYOUT_ETIQUETA_300dpi, and a blank template there is reported as "Código
    // ZPL 300 dpi".
    const struct {
        const char* resolucao;
        const char* coluna;
        const char* dpi;
    } modelos[] = {{"1", "LAYOUT_ETIQUETA", "203"},
                   {"2", "LAYOUT_ETIQUETA_300dpi", "300"},
                   {"3", "LAYOUT_ETIQUETA_600dpi", "600"}};
    QString modelo;
    // The code is compared exactly, spaces included. One outside the table leaves modelo empty,
    // while a listed one with a blank template throws before the label query runs.
    for (const auto& m : modelos) {
        if (escolhida != QLatin1String(m.resolucao))
            continue;
        modelo = layout.field(QLatin1String(m.coluna)).asString();
        if (modelo.trimmed().isEmpty())
            throw erro(
                QStringLiteral("O campo Código ZPL %1 dpi do Layout Etiqueta (").arg(QLatin1String(m.dpi)),
                vazio);
    }

    Query etiqueta(session);
    etiqueta.add(sqlFixa.trimmed().isEmpty() ? sqlLayout : sqlFixa);
    for (const QString& nome : etiqueta.paramNames()) {
        // The parameters are checked and converted before the query opens, so an unknown name or a
        // value that does not fit its type is reported by name instead of as a database error.
        const TParametrosEtiqueta* parametro = parametros.GetParam(nome);
        if (!parametro)
            throw std::runtime_error((QStringLiteral("Parâmetro (") + nome +
                                      QStringLiteral(") informado no SQL do Layout de Etiqueta (") + id +
                                      QStringLiteral(") não previsto na Rotina de Impressão"))
                                         .toStdString());
        bool ok = false;
        const QVariant valor = valueInType(parametro->valor, parametro->tipoDados, &ok);
        if (!ok)
            throw std::runtime_error((QStringLiteral("Atenção Problemas no parâmetro ") + nome +
                                      QStringLiteral(" com valor ") + core::valueText(parametro->valor) +
                                      QStringLiteral(" e tipo de dados ") +
                                      QString::number(static_cast<int>(parametro->tipoDados)))
                                         .toStdString());
        etiqueta.setParam(nome, valor);
    }
    etiqueta.open();

    const platform::db::Result& linhas = etiqueta.result();
    if (linhas.rowCount() == 0)
        return false;
    for (int r = 0; r < linhas.rowCount(); ++r) {
        // Each row starts from a fresh copy of the template, since substituir works on the text
        // and the previous row's values would otherwise remain in it.
        ZplTemplate texto(modelo);
        for (int c = 0; c < linhas.columnCount(); ++c)
            texto.substituir(linhas.columnName(c), core::valueText(linhas.value(r, c)));
        // A resolution without a template prints nothing, as the port output sends no blank text.
        const QString pronto = texto.text();
        if (!pronto.trimmed().isEmpty())
            enviar(pronto, porta);
        // Comes after the send on purpose: printNewStyle has counted the label by then, so an
        // error here does not undo a box whose label is out. It runs once per row, so three rows
        // mark the layout three times.
        core::MarcaUsoLayout(session, static_cast<qlonglong>(idLayout));
    }
    return true;
}

bool imprimirLayout(LabelJobContext& job, bool secundaria) {
    return imprimirLayout(job, secundaria, LayoutOutput::padrao());
}

bool imprimirLayout(LabelJobContext& job, bool secundaria, const LayoutOutput& saida) {
    const TEtiqueta& e = job.etiqueta;
    // Having no secondary layout counts as success and leaves etiquetaImpressa as the primary
    // print set it. The id is cut to a whole number first, so 0.9 counts as none and 1 is printed.
    if (secundaria && std::trunc(e.idLayoutImpressaoSecundaria) < 1)
        return true;
    const double idLayout = secundaria ? e.idLayoutImpressaoSecundaria : e.idLayoutImpressao;

    Query cabecalho(job.session);
    cabecalho.add(
        QStringLiteral("SELECT /*PRG #8214*/ L.ID_LAYOUT_EXP, L.DESCRICAO, L.PREFIXO, L.EXTENSAO, L.TIPO,"));
    cabecalho.add(QStringLiteral("       L.ID_IDIOMA, L.SQL, L.ATIVO, NVL(L.NOVO_LAYOUT, 0) AS NOVO_LAYOUT"));
    cabecalho.add(QStringLiteral("  FROM ORVEX_VEN.LAYOUT_EXP L"));
    cabecalho.add(QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT"));
    cabecalho.setParam(QStringLiteral("ID_LAYOUT"), idLayout);
    cabecalho.open();
    // Without a header there is no style to choose, so the print ends here: the operator is told,
    // nothing is undone at this point and etiquetaImpressa keeps its former value.
    if (cabecalho.isEmpty()) {
        job.displayMessage(QStringLiteral("Verifique a existência do Layout Informado(") + idText(idLayout) +
                               QStringLiteral(")!"),
                           20, true);
        core::abortSilently();
    }

    bool impresso = false;
    // The query turns a null NOVO_LAYOUT into 0, so a layout that was never marked takes the
    // old-style path.
    if (cabecalho.field(QStringLiteral("NOVO_LAYOUT")).asInteger() == 1) {
        impresso = printNewStyle(job, cabecalho.field(QStringLiteral("SQL")).asString(), idLayout, saida);
    } else {
        CabecalhoLayout dados;
        dados.id = cabecalho.field(QStringLiteral("ID_LAYOUT_EXP")).asString();
        dados.descricao = cabecalho.field(QStringLiteral("DESCRICAO")).asString();
        dados.sql = cabecalho.field(QStringLiteral("SQL")).asString();
        dados.ativo = cabecalho.field(QStringLiteral("ATIVO")).asInteger() != 0;
        impresso = printOldStyle(job, dados, idLayout, saida);
    }
    // Set for both styles and for primary and secondary alike, so a secondary print replaces the
    // result of the primary one.
    job.etiquetaImpressa = impresso;
    return impresso;
}

} // namespace labels
