#pragma once

// The small routines every screen and the label worker share: server time, sequences, the session's
// user and company, one-value lookups, configuration flags, the IN-list table ORVEX.CLAUSULA_IN, the
// workstation name, and text and SQL helpers.
//
// Each database routine runs one statement on a short-lived query of its own and holds no state. It runs
// on the session it is given, or without one on the thread's current session (core/session.h): the
// screen's "Data_Base", or the connection a label worker made current for its thread. Database errors
// propagate as platform::db::DbError unless a routine says otherwise.

#include "core/session.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform::db {
class Query;
}

namespace core {

// The server's clock (its local time, as SYSDATE).
QDateTime DataHoraServidor();
QDateTime DataHoraServidor(const Session& session);

// The next value of the named sequence (blanks around the name are ignored). Any failure, an unknown
// sequence, missing rights or a lost connection, throws std::runtime_error with the text
// "Sequence <name> não existe!".
qlonglong ProximoValorSequencia(const QString& nomeSequencia);
qlonglong ProximoValorSequencia(const Session& session, const QString& nomeSequencia);

// The database user the session logged in as (not a role it took on afterwards).
QString UsuarioAtual();
QString UsuarioAtual(const Session& session);

// The session's current company (0 when none is set).
int EmpresaAtual();
int EmpresaAtual(const Session& session);

// The company's name in upper case, empty when there is no such company; "<Todas>" for a code of 0 or
// less, without asking the database.
QString NomeEmpresa(qlonglong codigoEmpresa);
QString NomeEmpresa(const Session& session, qlonglong codigoEmpresa);

// The value of `coluna` in the first row of `tabela` whose `colunaChave` equals `valorChave`, further
// filtered by `condicaoExtra` when that is not empty; a null QVariant when no row matches.
//
// Table, column, key column and condition are written into the statement and must come from the program,
// never from an operator, a barcode or a file: only the key value is bound. Table names must be plain,
// optionally schema-qualified identifiers; column and key column plain identifiers or one function of a
// column ("upper(ESTACAO)"). Anything else throws std::invalid_argument before a statement runs. The key
// value is sent as text (the server reads it as the key column's type); dates and date-times keep their
// type.
QVariant BuscaValorCampo(const QString& tabela, const QString& coluna, const QString& colunaChave,
                         const QString& condicaoExtra, const QVariant& valorChave);
QVariant BuscaValorCampo(const Session& session, const QString& tabela, const QString& coluna,
                         const QString& colunaChave, const QString& condicaoExtra,
                         const QVariant& valorChave);

// The column of ORVEX.CONFIG_ORVEX, or a null QVariant when the table has no row. The column name comes
// from the program and must be a plain identifier (std::invalid_argument otherwise).
QVariant BuscaConfiguracao(const QString& coluna);
QVariant BuscaConfiguracao(const Session& session, const QString& coluna);

// Clears the session's list `chave` of ORVEX.CLAUSULA_IN; lists are always cleared before they are filled.
void LimpaClausulaIn(int chave);
void LimpaClausulaIn(const Session& session, int chave);

// Adds one element to the list `chave`. The value's type picks the column: integers (64-bit ones too, as
// every id read from the database is) and floating-point numbers go to NUMERO, dates and date-times to
// DATA, text to CARACTER. Any other value, booleans and null included, throws std::runtime_error
// "Tipo de dado inválido!" and inserts nothing.
void InsereClausulaIn(int chave, const QVariant& valor);
void InsereClausulaIn(const Session& session, int chave, const QVariant& valor);

// Stamps the label layout's last use, on the database object named `databaseName` or on a session.
void MarcaUsoLayout(const QString& databaseName, qlonglong idLayoutExp);
void MarcaUsoLayout(const Session& session, qlonglong idLayoutExp);

// The workstation's name in upper case: the remote-desktop client's name (environment variable
// ClientName) when it is a usable name, else the computer's name cut to 15 characters. It is the key of
// the workstation's peripheral parameters.
QString NomeEstacao();

// Every occurrence of `busca`, left to right, replaced by `troca`; the replacements are not scanned
// again. Case-sensitive. An empty `busca` changes nothing.
QString SubstituiTexto(const QString& texto, const QString& busca, const QString& troca);

// SubstituiTexto on each line of the query's statement.
void SubstituiTextoSQL(platform::db::Query& query, const QString& busca, const QString& troca);

// Switches named optional blocks of the query's statement on or off. Block N is active as
// "/*N(I)*/ text /*N(F)*/" and inactive as "/*N(R) text N(R)*/", a comment in which every colon is doubled
// so that the parameter parser passes over it. Blocks already in the wanted form are left alone.
void AlternaBlocoSQL(platform::db::Query& query, const QStringList& blocos, bool ativo);

// At most 22 characters after the first "="; the first 22 characters when there is no "=".
QString ValorAposIgual(const QString& texto);

// Text from hexadecimal digit pairs read as UTF-16 little-endian code units ("4100" is "A"). Decoding
// stops at the first pair that is not hexadecimal; an odd last digit, and an odd last byte, are ignored.
QString HexParaTexto(const QString& hexa);

} // namespace core
