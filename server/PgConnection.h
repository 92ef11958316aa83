#pragma once

#include <libpq-fe.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// One statement's result. A failed statement carries libpq's message and its SQLSTATE.
class PgResult {
public:
    explicit PgResult(PGresult* result) : result_(result) {}

    bool Ok() const;
    std::string Error() const;     // one line, empty when Ok
    std::string SqlState() const;  // five characters, empty when libpq gave none
    int Rows() const { return result_ ? PQntuples(result_.get()) : 0; }
    // The value of a row's column as the server sent it (text, or raw bytes for a binary result).
    std::string_view Value(int row, int column) const;
    bool IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) == 1; }
    long long Number(int row, int column) const;
    // Rows written by an INSERT or UPDATE.
    long long Changed() const;

private:
    struct Clear {
        void operator()(PGresult* r) const { PQclear(r); }
    };
    std::unique_ptr<PGresult, Clear> result_;
};

// A statement's parameter: text, or raw bytes sent in binary form (bytea, arrays).
struct PgParam {
    std::string_view value;
    Oid type = 0;  // 0: the server infers it
    bool binary = false;
};

// One connection to PostgreSQL. Statements only ever go through PQexecParams with their values
// as parameters: no outside text is ever pasted into SQL.
class PgConnection {
public:
    using Log = std::function<void(const std::string&)>;

    // Connects with the given connection string or URI; empty with the reason when it cannot.
    // Statements of this connection give up after statementTimeoutMs. The database's notices and
    // warnings go to log, one line each (to stderr, as libpq writes them, when there is none).
    static std::unique_ptr<PgConnection> Open(const std::string& conninfo, int statementTimeoutMs,
                                              std::string& error, Log log = {});

    PgResult Run(const char* sql, std::initializer_list<PgParam> params = {},
                 bool binaryResult = false);
    // True once the connection is lost; it is then only good for closing.
    bool Broken() const { return PQstatus(conn_.get()) != CONNECTION_OK; }

    // Where a connection string points, as "user@host:port/database", without any password;
    // empty with the reason when the string does not parse or holds a password.
    static std::optional<std::string> Describe(const std::string& conninfo, std::string& error);

    // A text[] parameter's binary form.
    static std::string TextArray(const std::vector<std::string_view>& items);

private:
    struct Finish {
        void operator()(PGconn* c) const { PQfinish(c); }
    };
    explicit PgConnection(PGconn* conn) : conn_(conn) {}
    static void Notice(void* self, const char* message);

    std::unique_ptr<PGconn, Finish> conn_;
    Log log_;
};

// The text[] type's oid, and bytea's.
inline constexpr Oid kTextArrayOid = 1009;
inline constexpr Oid kByteaOid = 17;

}  // namespace server
