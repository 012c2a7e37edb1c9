#include "connection.h"

#include "result.h"

#include <QDate>
#include <QDateTime>
#include <atomic>
#include <charconv>
#include <cstring>
#include <iterator>

namespace platform::db {

namespace {

enum : Oid { kUnknown = 0, kInt8 = 20, kNumeric = 1700, kTimestamp = 1114, kDate = 1082 };

// A value in the form the server reads, with the type it is sent as. Text goes untyped so that the
// server reads it as whatever the statement compares it with (as the ERP's statements expect of a
// bound text); numbers go as bigint or numeric (which also fit integer and floating columns).
struct WireValue {
    Oid type = kUnknown;
    QByteArray text;
    bool null = true;
};

// The shortest text that reads back as the same number: 16.1 goes as "16.1", not as the 17 digits of
// its binary neighbour (16.100000000000001), which a numeric column would keep. std::to_chars ignores the
// locale, so the decimal separator is always a point.
template <typename Floating>
QByteArray shortestText(Floating value) {
    char text[64]; // the longest shortest text of a double has 24 characters
    const char* end = std::to_chars(std::begin(text), std::end(text), value).ptr;
    return QByteArray(text, end - text);
}

WireValue toWire(const QVariant& value) {
    WireValue wire;
    if (!value.isValid() || value.isNull())
        return wire;
    wire.null = false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        wire.type = kInt8;
        wire.text = value.toBool() ? "1" : "0";
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        wire.type = kInt8;
        wire.text = QByteArray::number(value.toLongLong());
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        wire.type = kNumeric;
        wire.text = QByteArray::number(value.toULongLong());
        break;
    case QMetaType::Double:
        wire.type = kNumeric;
        wire.text = shortestText(value.toDouble());
        break;
    case QMetaType::Float:
        wire.type = kNumeric;
        wire.text = shortestText(value.toFloat());
        break;
    case QMetaType::QDateTime:
        wire.type = kTimestamp;
        wire.text = value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz").toUtf8();
        break;
    case QMetaType::QDate:
        wire.type = kTimestamp;
        wire.text = value.toDate().toString(u"yyyy-MM-dd").toUtf8();
        break;
    default:
        wire.text = value.toString().toUtf8();
        break;
    }
    return wire;
}

void logServerNotice(void*, const PGresult* notice) {
    const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
    const char* sqlstate = PQresultErrorField(notice, PG_DIAG_SQLSTATE);
    const QString message = QString::fromUtf8(PQresultErrorMessage(notice)).trimmed();
    const QString state = QString::fromLatin1(sqlstate ? sqlstate : "");
    if (severity && std::strcmp(severity, "WARNING") == 0)
        qCWarning(serverNotices).noquote() << state << message;
    else
        qCInfo(serverNotices).noquote() << state << message;
}

} // namespace

Q_LOGGING_CATEGORY(serverNotices, "label-station.db.notice", QtCriticalMsg)

std::shared_ptr<Connection> Connection::open(const std::string& conninfo) {
    PGconn* handle = PQconnectdb(conninfo.c_str());
    if (!handle || PQstatus(handle) != CONNECTION_OK) {
        DbError error = DbError::fromConnection(handle);
        PQfinish(handle);
        throw error;
    }
    return std::shared_ptr<Connection>(new Connection(handle, true));
}

std::shared_ptr<Connection> Connection::borrow(PGconn* handle) {
    return std::shared_ptr<Connection>(new Connection(handle, false));
}

Connection::Connection(PGconn* handle, bool owned)
    : handle_(handle)
    , owned_(owned) {
    if (handle_)
        previousReceiver_ = PQsetNoticeReceiver(handle_, logServerNotice, nullptr);
}

Connection::~Connection() {
    if (!handle_)
        return;
    if (owned_) {
        PQfinish(handle_);
        return;
    }
    // A null receiver only asks which one is set: someone who replaced ours since keeps theirs.
    if (PQsetNoticeReceiver(handle_, nullptr, nullptr) == logServerNotice && previousReceiver_)
        PQsetNoticeReceiver(handle_, previousReceiver_, nullptr);
}

namespace {
std::atomic<std::uint64_t> statementCounter{0};
}

std::uint64_t Connection::statementsSent() {
    return statementCounter.load(std::memory_order_relaxed);
}

Result Connection::execute(const std::string& sql, const std::vector<QVariant>& values) {
    if (!handle_)
        throw DbError("no connection to the server", "08003");
    statementCounter.fetch_add(1, std::memory_order_relaxed);
    std::vector<WireValue> wire;
    wire.reserve(values.size());
    for (const auto& v : values)
        wire.push_back(toWire(v));
    std::vector<Oid> types;
    std::vector<const char*> texts;
    for (const auto& w : wire) {
        types.push_back(w.type);
        texts.push_back(w.null ? nullptr : w.text.constData());
    }
    PGresult* raw = PQexecParams(handle_, sql.c_str(), static_cast<int>(wire.size()), types.data(),
                                 texts.data(), nullptr, nullptr, 0);
    Result result(raw);
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw DbError::fromResult(raw, handle_);
    return result;
}

void Connection::commitOpenTransaction() {
    if (!handle_)
        return;
    const PGTransactionStatusType status = PQtransactionStatus(handle_);
    if (status == PQTRANS_INTRANS || status == PQTRANS_INERROR)
        execute("COMMIT");
}

namespace {

// The options this session was opened with (host, port, database, user, ...), as keyword/value pairs.
std::vector<std::pair<std::string, std::string>> optionsOf(PGconn* handle) {
    std::vector<std::pair<std::string, std::string>> options;
    PQconninfoOption* all = PQconninfo(handle);
    for (PQconninfoOption* o = all; o && o->keyword; ++o)
        if (o->val && *o->val)
            options.emplace_back(o->keyword, o->val);
    PQconninfoFree(all);
    return options;
}

void setOption(std::vector<std::pair<std::string, std::string>>& options, const std::string& key,
               const std::string& value) {
    for (auto& [k, v] : options)
        if (k == key) {
            v = value;
            return;
        }
    options.emplace_back(key, value);
}

PGconn* connectWith(const std::vector<std::pair<std::string, std::string>>& options) {
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : options) {
        keys.push_back(k.c_str());
        values.push_back(v.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return PQconnectdbParams(keys.data(), values.data(), 0);
}

} // namespace

std::shared_ptr<Connection> Connection::openAs(const std::string& user, const std::string& password) const {
    // libpq reads an empty value as "not given" and would take PGPASSWORD instead; the server never
    // accepts an empty password anyway.
    if (!handle_ || user.empty() || password.empty())
        return nullptr;
    auto options = optionsOf(handle_);
    setOption(options, "user", user);
    setOption(options, "password", password);
    setOption(options, "passfile", "/dev/null");
    setOption(options, "connect_timeout", "10");
    PGconn* check = connectWith(options);
    if (check && PQstatus(check) == CONNECTION_OK && PQconnectionUsedPassword(check))
        return adoptWithLimits(check);
    PQfinish(check);
    return nullptr;
}

std::shared_ptr<Connection> Connection::reconnect() const {
    if (!handle_)
        throw DbError("no connection to the server", "08003");
    auto options = optionsOf(handle_);
    if (const char* password = PQpass(handle_); password && *password)
        setOption(options, "password", password);
    setOption(options, "connect_timeout", "10");
    PGconn* handle = connectWith(options);
    if (!handle || PQstatus(handle) != CONNECTION_OK) {
        DbError error = DbError::fromConnection(handle);
        PQfinish(handle);
        throw error;
    }
    return adoptWithLimits(handle);
}

std::shared_ptr<Connection> Connection::adoptWithLimits(PGconn* handle) const {
    auto session = std::shared_ptr<Connection>(new Connection(handle, true));
    if (limits_)
        session->applyLimits(*limits_);
    return session;
}

void Connection::applyLimits(const SessionLimits& limits) {
    if (!handle_)
        throw DbError("no connection to the server", "08003");
    applyNetworkTimeout(handle_, limits.networkTimeoutMs);
    // Zero is the server's own "no limit" too, so a zero setting is left as the server has it.
    if (limits.lockTimeoutMs > 0)
        execute("SELECT pg_catalog.set_config('lock_timeout', $1, false)",
                {QString::number(limits.lockTimeoutMs)});
    if (limits.statementTimeoutMs > 0)
        execute("SELECT pg_catalog.set_config('statement_timeout', $1, false)",
                {QString::number(limits.statementTimeoutMs)});
    limits_ = limits;
}

std::shared_ptr<Connection> Connection::openLike(const std::vector<std::string>& customSettings) {
    if (!handle_)
        throw DbError("no connection to the server", "08003");
    auto options = optionsOf(handle_);
    // The password the server accepted, also when it came from a password file.
    if (const char* password = PQpass(handle_); password && *password)
        setOption(options, "password", password);
    PGconn* handle = connectWith(options);
    if (!handle || PQstatus(handle) != CONNECTION_OK) {
        DbError error = DbError::fromConnection(handle);
        PQfinish(handle);
        throw error;
    }
    auto copy = adoptWithLimits(handle);

    // Settings this session changed, including package variables, then its role.
    Result settings = execute("SELECT name, setting FROM pg_catalog.pg_settings "
                              "WHERE source = 'session' AND name NOT IN ('role', 'session_authorization')");
    for (int row = 0; row < settings.rowCount(); ++row)
        copy->execute("SELECT pg_catalog.set_config($1, $2, false)",
                      {settings.text(row, 0), settings.text(row, 1)});
    for (const std::string& name : customSettings) {
        Result custom =
            execute("SELECT pg_catalog.current_setting($1, true)", {QString::fromStdString(name)});
        if (!custom.isNull(0, 0))
            copy->execute("SELECT pg_catalog.set_config($1, $2, false)",
                          {QString::fromStdString(name), custom.text(0, 0)});
    }
    Result role = execute("SELECT current_user <> session_user, current_user");
    if (role.text(0, 0) == u"t")
        copy->execute("SELECT pg_catalog.set_config('role', $1, false)", {role.text(0, 1)});
    return copy;
}

} // namespace platform::db
