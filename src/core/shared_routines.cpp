#include "core/shared_routines.h"

#include "platform/db/query.h"

#include <QRegularExpression>
#include <stdexcept>
#include <unistd.h>

namespace core {

using platform::db::Query;

namespace {

// Names that routines write into statement text. They come from the program; the check only keeps a
// misuse (a caller passing outside text) from turning into arbitrary SQL.
const QString kIdentifier = QStringLiteral("[A-Za-z_][A-Za-z0-9_$]*");
const QString kQualified = kIdentifier + QStringLiteral("(?:\\.") + kIdentifier + u')' + u'?';

bool matches(const QString& pattern, const QString& text) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

QString checkedName(const QString& name, const QString& pattern, const char* what) {
    const QString trimmed = name.trimmed();
    if (!matches(pattern, trimmed))
        throw std::invalid_argument(std::string(what) + " is not a plain name: " + name.toStdString());
    return trimmed;
}

QString tableName(const QString& name) {
    return checkedName(name, kQualified, "table");
}

// A column, or one function of a column as in "upper(ESTACAO)".
QString columnExpression(const QString& name) {
    return checkedName(
        name, kQualified + u'|' + kIdentifier + QStringLiteral("\\(") + kQualified + QStringLiteral("\\)"),
        "column");
}

} // namespace

QDateTime DataHoraServidor() {
    return DataHoraServidor(currentSession());
}

QDateTime DataHoraServidor(const Session& session) {
    Query q(session);
    q.add(QStringLiteral("SELECT LOCALTIMESTAMP \"Data\" FROM DUAL"));
    q.open();
    return q.field(QStringLiteral("Data")).asDateTime();
}

qlonglong ProximoValorSequencia(const QString& nomeSequencia) {
    Session session;
    try {
        session = currentSession();
    } catch (const std::exception&) {
        // Without a session the sequence is as unreachable as an unknown one, and reads the same.
    }
    return ProximoValorSequencia(session, nomeSequencia);
}

qlonglong ProximoValorSequencia(const Session& session, const QString& nomeSequencia) {
    const QString nome = nomeSequencia.trimmed();
    try {
        if (!session)
            throw platform::db::DbError("no session", "08003");
        Query q(session);
        // The name travels as a value and the server resolves it as a relation name, so it never becomes
        // part of the statement.
        q.add(QStringLiteral("SELECT nextval(CAST(:nome AS regclass)) SEQUENCIAL FROM DUAL"));
        q.setParam(QStringLiteral("nome"), nome);
        q.open();
        return q.field(QStringLiteral("SEQUENCIAL")).asInteger();
    } catch (const std::exception&) {
        throw std::runtime_error(QStringLiteral("Sequence %1 não existe!").arg(nome).toStdString());
    }
}

QString UsuarioAtual() {
    return UsuarioAtual(currentSession());
}

QString UsuarioAtual(const Session& session) {
    Query q(session);
    // session_user rather than user: the library's own sessions take on the role orvex_user after login,
    // and PostgreSQL's current user follows the role, unlike the login user this routine reports.
    q.add(QStringLiteral("select session_user \"USER\" from dual"));
    q.open();
    return q.field(QStringLiteral("USER")).asString();
}

int EmpresaAtual() {
    return EmpresaAtual(currentSession());
}

int EmpresaAtual(const Session& session) {
    Query q(session);
    q.add(QStringLiteral("select orvex_pkg_orvex.get_empresa() EMPRESA from dual"));
    q.open();
    return static_cast<int>(q.field(QStringLiteral("EMPRESA")).asInteger());
}

QString NomeEmpresa(qlonglong codigoEmpresa) {
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    return NomeEmpresa(currentSession(), codigoEmpresa);
}

QString NomeEmpresa(const Session& session, qlonglong codigoEmpresa) {
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    Query q(session);
    q.add(QStringLiteral("select RAZAO_SOCIAL NOME from ORVEX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.setParam(QStringLiteral("empresa"), codigoEmpresa);
    q.open();
    if (q.isEmpty())
        return {};
    return q.field(QStringLiteral("NOME")).asString().toUpper();
}

QVariant BuscaValorCampo(const QString& tabela, const QString& coluna, const QString& colunaChave,
                         const QString& condicaoExtra, const QVariant& valorChave) {
    // The names are checked before a session is looked for, so a misuse fails the same everywhere.
    tableName(tabela);
    columnExpression(coluna);
    columnExpression(colunaChave);
    return BuscaValorCampo(currentSession(), tabela, coluna, colunaChave, condicaoExtra, valorChave);
}

QVariant BuscaValorCampo(const Session& session, const QString& tabela, const QString& coluna,
                         const QString& colunaChave, const QString& condicaoExtra,
                         const QVariant& valorChave) {
    const QString table = tableName(tabela);
    const QString column = columnExpression(coluna);
    const QString keyColumn = columnExpression(colunaChave);

    Query q(session);
    q.add(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :1").arg(column, table, keyColumn));
    if (!condicaoExtra.isEmpty())
        q.add(QStringLiteral("AND (%1)").arg(condicaoExtra));
    QVariant key;
    if (valorChave.isValid() && !valorChave.isNull()) {
        const int type = valorChave.typeId();
        key = (type == QMetaType::QDate || type == QMetaType::QDateTime) ? valorChave
                                                                         : QVariant(valorChave.toString());
    }
    q.setParam(QStringLiteral("1"), key);
    q.open();
    if (q.isEmpty())
        return {};
    return q.result().value(0, 0);
}

QVariant BuscaConfiguracao(const QString& coluna) {
    checkedName(coluna, kIdentifier, "column");
    return BuscaConfiguracao(currentSession(), coluna);
}

QVariant BuscaConfiguracao(const Session& session, const QString& coluna) {
    const QString column = checkedName(coluna, kIdentifier, "column");
    Query q(session);
    q.add(QStringLiteral("SELECT %1 FROM ORVEX.CONFIG_ORVEX").arg(column));
    q.open();
    if (q.isEmpty())
        return {};
    return q.field(column).value();
}

void LimpaClausulaIn(int chave) {
    LimpaClausulaIn(currentSession(), chave);
}

void LimpaClausulaIn(const Session& session, int chave) {
    Query q(session);
    q.add(QStringLiteral("DELETE FROM ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.setParam(QStringLiteral("Chave"), chave);
    q.exec();
}

namespace {

// The column part of the insert for a value's type; empty for a type the list cannot hold.
QString clausulaInColumn(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return QStringLiteral("NUMERO ) ");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return QStringLiteral("DATA )");
    case QMetaType::QString:
        return QStringLiteral("CARACTER ) ");
    default:
        return {};
    }
}

} // namespace

void InsereClausulaIn(int chave, const QVariant& valor) {
    if (clausulaInColumn(valor).isEmpty())
        throw std::runtime_error("Tipo de dado inválido!");
    InsereClausulaIn(currentSession(), chave, valor);
}

void InsereClausulaIn(const Session& session, int chave, const QVariant& valor) {
    const QString coluna = clausulaInColumn(valor);
    if (coluna.isEmpty())
        throw std::runtime_error("Tipo de dado inválido!");

    Query q(session);
    q.add(QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , "));
    q.add(coluna);
    q.add(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.setParam(QStringLiteral("CHAVE"), chave);
    // Sent with its own type (number, timestamp or text), so no date or number format is involved.
    q.setParam(QStringLiteral("DADOS"), valor);
    q.exec();
}

namespace {

void stampLayoutUse(Query& q, qlonglong idLayoutExp) {
    q.add(QStringLiteral("SELECT orvex_ven_pkg_layout_exp.setar_data_utilizacao(:id_layout_exp)"));
    q.setParam(QStringLiteral("ID_LAYOUT_EXP"), idLayoutExp);
    q.exec();
}

} // namespace

void MarcaUsoLayout(const QString& databaseName, qlonglong idLayoutExp) {
    Query q(databaseName);
    stampLayoutUse(q, idLayoutExp);
}

void MarcaUsoLayout(const Session& session, qlonglong idLayoutExp) {
    Query q(session);
    stampLayoutUse(q, idLayoutExp);
}

QString NomeEstacao() {
    // A remote-desktop session names its client here; a local session leaves it unset, "Console", or
    // (seen on some terminals) a font name or unreadable bytes, none of which names a workstation.
    const QByteArray raw = qgetenv("ClientName");
    const QString cliente = QString::fromLocal8Bit(raw);
    const QString aparado = cliente.trimmed();
    const bool semNome = aparado.isEmpty() || cliente == u"Console" || cliente == u"MS Sans Serif" ||
                         aparado.size() <= 3 || cliente.contains(u'?') || cliente.contains(QChar(0x00FF)) ||
                         raw.contains('\xFF');
    if (!semNome)
        return cliente.toUpper();

    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    return QString::fromLocal8Bit(host).left(15).toUpper();
}

QString SubstituiTexto(const QString& texto, const QString& busca, const QString& troca) {
    if (busca.isEmpty())
        return texto;
    QString resultado = texto;
    resultado.replace(busca, troca, Qt::CaseSensitive);
    return resultado;
}

void SubstituiTextoSQL(Query& query, const QString& busca, const QString& troca) {
    for (QString& linha : query.sql())
        linha = SubstituiTexto(linha, busca, troca);
}

void AlternaBlocoSQL(Query& query, const QStringList& blocos, bool ativo) {
    if (query.sql().isEmpty())
        return;
    QString sql = query.sql().join(u'\n');
    for (const QString& nome : blocos) {
        const QString inativoInicio = QStringLiteral("/*") + nome + QStringLiteral("(R)");
        const QString inativoFim = nome + QStringLiteral("(R)*/");
        const QString ativoInicio = QStringLiteral("/*") + nome + QStringLiteral("(I)*/");
        const QString ativoFim = QStringLiteral("/*") + nome + QStringLiteral("(F)*/");
        const QString& inicio = ativo ? inativoInicio : ativoInicio;
        const QString& fim = ativo ? inativoFim : ativoFim;
        const QString& novoInicio = ativo ? ativoInicio : inativoInicio;
        const QString& novoFim = ativo ? ativoFim : inativoFim;

        // Each pass turns one block; the search goes on after it, so the loop ends however the
        // block's text reads.
        qsizetype de = 0;
        for (;;) {
            const qsizetype i = sql.indexOf(inicio, de);
            if (i < 0)
                break;
            const qsizetype corpo = i + inicio.size();
            const qsizetype f = sql.indexOf(fim, corpo);
            if (f < 0)
                break;
            QString texto = sql.mid(corpo, f - corpo);
            // An inactive block is a comment whose colons are doubled, so that the parameter parser never
            // takes them for parameters; an active one is plain statement text.
            if (ativo)
                texto.replace(QStringLiteral("::"), QStringLiteral(":"));
            else
                texto.replace(u':', QStringLiteral("::"));
            const QString bloco = novoInicio + texto + novoFim;
            sql.replace(i, f + fim.size() - i, bloco);
            de = i + bloco.size();
        }
    }
    query.sql() = sql.split(u'\n');
}

QString ValorAposIgual(const QString& texto) {
    const qsizetype igual = texto.indexOf(u'=');
    if (igual < 0)
        return texto.left(22);
    return texto.mid(igual + 1, 22);
}

QString HexParaTexto(const QString& hexa) {
    QByteArray bytes;
    bytes.reserve(hexa.size() / 2);
    const auto digito = [](QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    };
    for (qsizetype i = 0; i + 1 < hexa.size(); i += 2) {
        const int alto = digito(hexa[i]);
        const int baixo = digito(hexa[i + 1]);
        if (alto < 0 || baixo < 0)
            break;
        bytes.append(static_cast<char>(alto * 16 + baixo));
    }
    QString texto;
    texto.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto baixo = static_cast<unsigned char>(bytes[i]);
        const auto alto = static_cast<unsigned char>(bytes[i + 1]);
        texto.append(QChar(static_cast<char16_t>(baixo | (alto << 8))));
    }
    return texto;
}

} // namespace core
