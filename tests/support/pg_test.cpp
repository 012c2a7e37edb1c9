/*
 * Gives the tests their PostgreSQL access over libpq, turning failed connections and statements
 * into exceptions and reading results by column name. The private cluster's settings are read once
 * from the env file in the directory STATION_TEST_DB names, and the connection strings are built
 * from them. A ScratchDatabase uses the administrator's string to create a database of its own and
 * drops it when destroyed, so it has to outlive the work done on its connections. Statements go
 * through PgConnection::exec, on which scalar is built.
 */
#include "pg_test.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace station::test {

namespace {

// libpq can return no result at all, for instance when the statement could not be sent; the
// message is then only on the connection.
std::string errorOf(const PGresult* result, PGconn* connection) {
    const char* message = result ? PQresultErrorMessage(result) : PQerrorMessage(connection);
    return message ? message : "unknown error";
}

// Empty when the error did not come from the server, as with a lost connection, so a comparison
// with a code simply fails to match.
std::string sqlstateOf(const PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : "";
}

// An embedded quote is doubled: a"b becomes "a""b". CREATE and DROP DATABASE take no parameters,
// so the name has to be written into the SQL.
std::string quoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

} // namespace

int PgResult::columnIndex(std::string_view column) const {
    const int index = PQfnumber(result_.get(), std::string(column).c_str());
    if (index < 0)
        throw std::out_of_range("no column " + std::string(column) + " in the result");
    return index;
}

bool PgResult::isNull(int row, std::string_view column) const {
    return PQgetisnull(result_.get(), row, columnIndex(column));
}

std::optional<std::string> PgResult::value(int row, std::string_view column) const {
    return value(row, columnIndex(column));
}

std::optional<std::string> PgResult::value(int row, int index) const {
    if (row >= rows() || index >= columns())
        throw std::out_of_range("no row " + std::to_string(row));
    // PQgetvalue returns an empty string for NULL, so this test is what keeps NULL and '' apart.
    if (PQgetisnull(result_.get(), row, index))
        return std::nullopt;
    return std::string(PQgetvalue(result_.get(), row, index), PQgetlength(result_.get(), row, index));
}

std::string PgResult::text(int row, std::string_view column) const {
    auto v = value(row, column);
    if (!v)
        throw std::logic_error("column " + std::string(column) + " is null");
    return *v;
}

long long PgResult::integer(int row, std::string_view column) const {
    return std::stoll(text(row, column));
}

double PgResult::number(int row, std::string_view column) const {
    return std::stod(text(row, column));
}

long long PgResult::affected() const {
    const char* count = PQcmdTuples(result_.get());
    // The count is an empty string for commands that affect no rows, such as BEGIN, and stoll
    // would throw on it.
    return count && *count ? std::stoll(count) : 0;
}

PgConnection::PgConnection(const std::string& conninfo)
    : connection_(PQconnectdb(conninfo.c_str()), &PQfinish) {
    // PQconnectdb hands back a connection object even on failure; connection_ already owns it, so
    // the throw still frees it.
    if (PQstatus(connection_.get()) != CONNECTION_OK)
        throw PgError(PQerrorMessage(connection_.get()), "");
}

PgResult PgConnection::exec(const std::string& sql, const std::vector<Param>& params) {
    // These point into the strings of params, which outlive the call; a null pointer is sent as
    // SQL NULL.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params)
        values.push_back(p ? p->c_str() : nullptr);
    // No parameter types are given, so the server infers them from the SQL, and values travel as
    // text both ways. This call accepts only one statement in sql.
    PGresult* raw = PQexecParams(connection_.get(), sql.c_str(), static_cast<int>(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0);
    // Takes ownership before the status check, so that the throw below frees the result too.
    PgResult result(raw);
    const auto status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw PgError(errorOf(raw, connection_.get()), sqlstateOf(raw));
    return result;
}

// A single NULL comes back as nullopt, while no row or several rows throw.
std::optional<std::string> PgConnection::scalar(const std::string& sql, const std::vector<Param>& params) {
    PgResult result = exec(sql, params);
    if (result.rows() != 1 || result.columns() != 1)
        throw std::logic_error("expected one value from: " + sql);
    return result.value(0, 0);
}

// Quotes a value by libpq's conninfo rules, with a backslash before quotes and backslashes: it's
// becomes 'it\'s'. Spaces and empty values survive as well.
std::string conninfoValue(std::string_view value) {
    std::string quoted = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

namespace {

// A value of the cluster's env file: shell words of single-quoted text and backslash-escaped characters.
std::string shellUnquote(std::string_view word) {
    // For example 'it'\''s' is read as it, then an escaped quote, then s, giving it's. Inside
    // single quotes a backslash is an ordinary character.
    std::string value;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '\'') {
            const auto end = word.find('\'', i + 1);
            if (end == std::string_view::npos)
                throw std::runtime_error("unterminated quote in the private cluster's env file");
            value += word.substr(i + 1, end - i - 1);
            // Stops on the closing quote; the loop's increment steps past it.
            i = end;
        } else if (word[i] == '\\' && i + 1 < word.size()) {
            value += word[++i];
        } else {
            value += word[i];
        }
    }
    return value;
}

} // namespace

PrivateCluster::PrivateCluster() {
    const char* dir = std::getenv("STATION_TEST_DB");
    if (!dir || !*dir)
        throw std::runtime_error("STATION_TEST_DB is not set: run database tests through ctest");
    std::ifstream file(std::string(dir) + "/env");
    if (!file)
        throw std::runtime_error(std::string("no private cluster in ") + dir);
    std::string line;
    while (std::getline(file, line)) {
        // Splits at the first equals sign, so later ones stay in the value; lines without one are
        // skipped.
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            env_[line.substr(0, eq)] = shellUnquote(std::string_view(line).substr(eq + 1));
    }
}

// Built on first use; if the constructor throws, the next call tries again.
const PrivateCluster& PrivateCluster::instance() {
    static const PrivateCluster cluster;
    return cluster;
}

std::string PrivateCluster::adminConnInfo(std::string_view database) const {
    return "host=" + conninfoValue(env_.at("PGHOST")) + " port=" + env_.at("PGPORT") +
           " user=" + conninfoValue(env_.at("PGUSER")) + " passfile=" + conninfoValue(env_.at("PGPASSFILE")) +
           " dbname=" + conninfoValue(database);
}

std::string PrivateCluster::userConnInfo(std::string_view database, std::string_view user,
                                         std::string_view password, bool overTcp) const {
    // passfile points nowhere so that only the given password is offered.
    return "host=" + conninfoValue(overTcp ? "127.0.0.1" : env_.at("PGHOST")) + " port=" + env_.at("PGPORT") +
           " user=" + conninfoValue(user) + " password=" + conninfoValue(password) +
           " passfile=/dev/null dbname=" + conninfoValue(database);
}

ScratchDatabase::ScratchDatabase(Content content) {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once, the counter the databases within one
    // program.
    name_ = "scratch_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    const std::string sql = "CREATE DATABASE " + quoteIdentifier(name_) +
                            (content == Content::LoadedErp ? " TEMPLATE erp" : " TEMPLATE template0");
    PgConnection admin(PrivateCluster::instance().adminConnInfo("postgres"));
    // Copies of one template can collide when several test programs start at once; try again.
    for (int attempt = 0;; ++attempt) {
        try {
            admin.exec(sql);
            return;
        } catch (const PgError& e) {
            // Only "object in use" is retried, every 100 ms for about five seconds; other errors
            // are rethrown at once.
            if (e.sqlstate() != "55006" || attempt == 50)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

ScratchDatabase::~ScratchDatabase() {
    try {
        PgConnection admin(PrivateCluster::instance().adminConnInfo("postgres"));
        // FORCE ends sessions still open on the database, which would otherwise make the drop
        // fail.
        admin.exec("DROP DATABASE IF EXISTS " + quoteIdentifier(name_) + " WITH (FORCE)");
    } catch (...) {
        // The cluster is removed after the run anyway.
    }
}

PgConnection ScratchDatabase::connectAs(std::string_view user, std::string_view password) const {
    return PgConnection(PrivateCluster::instance().userConnInfo(name_, user, password));
}

std::string sourceDir() {
    return STATION_SOURCE_DIR;
}

// Takes the first two tab-separated fields of each line and ignores the rest. A file that cannot
// be opened yields an empty list, which demoUser then reports as an unknown user.
std::vector<DemoUser> demoUsers() {
    std::ifstream file(sourceDir() + "/erp/demo/users.tsv");
    std::vector<DemoUser> users;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        DemoUser user;
        std::getline(fields, user.name, '\t');
        std::getline(fields, user.password, '\t');
        users.push_back(user);
    }
    return users;
}

DemoUser demoUser(std::string_view name) {
    for (auto& user : demoUsers())
        if (user.name == name)
            return user;
    throw std::out_of_range("no demonstration user " + std::string(name));
}

} // namespace station::test
