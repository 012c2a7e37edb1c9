#pragma once

// Test-side access to the private PostgreSQL cluster that CTest starts for database tests: a small
// libpq wrapper, the cluster's connection data, scratch databases copied from the loaded ERP, and the
// demonstration users.

#include <libpq-fe.h>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace station::test {

// A failed statement or connection; sqlstate is empty when the server gave none.
class PgError : public std::runtime_error {
public:
    PgError(const std::string& message, std::string sqlstate)
        : std::runtime_error(message)
        , sqlstate_(std::move(sqlstate)) {}
    const std::string& sqlstate() const { return sqlstate_; }

private:
    std::string sqlstate_;
};

// A parameter in text form; nullopt is SQL null.
using Param = std::optional<std::string>;

class PgResult {
public:
    explicit PgResult(PGresult* result)
        : result_(result, &PQclear) {}

    int rows() const { return PQntuples(result_.get()); }
    int columns() const { return PQnfields(result_.get()); }
    bool isNull(int row, std::string_view column) const;
    std::optional<std::string> value(int row, std::string_view column) const;
    std::optional<std::string> value(int row, int column) const;
    // The value as text; throws when it is null.
    std::string text(int row, std::string_view column) const;
    long long integer(int row, std::string_view column) const;
    double number(int row, std::string_view column) const;
    // Number of rows a command touched.
    long long affected() const;

private:
    int columnIndex(std::string_view column) const;
    std::unique_ptr<PGresult, decltype(&PQclear)> result_;
};

class PgConnection {
public:
    // Throws PgError when the server refuses the connection.
    explicit PgConnection(const std::string& conninfo);

    // Runs one statement with $1.. parameters; throws PgError on failure.
    PgResult exec(const std::string& sql, const std::vector<Param>& params = {});
    // The single value of a one-row, one-column query (nullopt for null).
    std::optional<std::string> scalar(const std::string& sql, const std::vector<Param>& params = {});

    PGconn* handle() const { return connection_.get(); }

private:
    std::unique_ptr<PGconn, decltype(&PQfinish)> connection_;
};

// Quotes a value for a libpq connection string.
std::string conninfoValue(std::string_view value);

// The cluster named by STATION_TEST_DB (the folder tools/private-db made).
class PrivateCluster {
public:
    static const PrivateCluster& instance();

    // Connection string for a database as the cluster's administrator (password from its pgpass).
    std::string adminConnInfo(std::string_view database = "erp") const;
    // Connection string for a database as a given user with a given password, over TCP or the socket.
    std::string userConnInfo(std::string_view database, std::string_view user, std::string_view password,
                             bool overTcp = false) const;
    // libpq environment of the cluster's administrator (PGHOST, PGPORT, PGUSER, PGPASSFILE).
    const std::map<std::string, std::string>& environment() const { return env_; }

private:
    PrivateCluster();
    std::map<std::string, std::string> env_;
};

// A database of this test's own: a copy of the loaded ERP (schema and demonstration plant), or an empty
// one; dropped when the object goes.
class ScratchDatabase {
public:
    enum class Content { LoadedErp, Empty };
    explicit ScratchDatabase(Content content = Content::LoadedErp);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const std::string& name() const { return name_; }
    std::string adminConnInfo() const { return PrivateCluster::instance().adminConnInfo(name_); }
    PgConnection connectAsAdmin() const { return PgConnection(adminConnInfo()); }
    PgConnection connectAs(std::string_view user, std::string_view password) const;

private:
    std::string name_;
};

struct DemoUser {
    std::string name;
    std::string password;
};

// The demonstration users of erp/demo/users.tsv, in file order.
std::vector<DemoUser> demoUsers();
DemoUser demoUser(std::string_view name);

// The project's source folder.
std::string sourceDir();

} // namespace station::test
