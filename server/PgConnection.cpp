/*
 * Wraps libpq so that connections and results free themselves and failures come back as one-line
 * texts. Open connects and then sets the session's timeouts through Run, the same path that
 * callers use for their statements. Run hands the parameters to libpq as parallel arrays and
 * returns a PgResult that owns the answer. Describe only parses a connection string and opens
 * nothing, while TextArray builds bytes that Run can send as a binary parameter.
 */
#include "server/PgConnection.h"

#include <arpa/inet.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "format/Utf8.h"

namespace server {

namespace {

// libpq ends its messages with a newline and may spread them over several lines; the trailing
// blanks are cut only after the breaks have become spaces.
std::string OneLine(const char* text) {
    std::string line = text == nullptr ? "" : text;
    for (char& c : line)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// PostgreSQL's binary format has its integers in network byte order.
void PutInt32(std::string& out, std::uint32_t value) {
    const std::uint32_t big = htonl(value);
    out.append(reinterpret_cast<const char*>(&big), sizeof big);
}

}  // namespace

// A query that finds no rows is still Ok, since its status is PGRES_TUPLES_OK.
bool PgResult::Ok() const {
    if (!result_) return false;
    const ExecStatusType status = PQresultStatus(result_.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string PgResult::Error() const {
    if (Ok()) return {};
    if (!result_) return "no answer from the database";
    return OneLine(PQresultErrorMessage(result_.get()));
}

// Errors that libpq raises itself, such as a lost connection, can come without a SQLSTATE.
std::string PgResult::SqlState() const {
    if (!result_) return {};
    const char* state = PQresultErrorField(result_.get(), PG_DIAG_SQLSTATE);
    return state == nullptr ? "" : state;
}

// The view points into the result and ends with this PgResult. The length is asked for because
// binary values may contain NUL bytes. An SQL NULL reads as an empty value, so only IsNull tells
// the two apart.
std::string_view PgResult::Value(int row, int column) const {
    return {PQgetvalue(result_.get(), row, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
}

// Reads decimal digits, so the statement must have been run with text results. NULL gives 0.
long long PgResult::Number(int row, int column) const {
    return std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10);
}

long long PgResult::Changed() const {
    return result_ ? std::strtoll(PQcmdTuples(result_.get()), nullptr, 10) : 0;
}

std::unique_ptr<PgConnection> PgConnection::Open(const std::string& conninfo,
                                                 int statementTimeoutMs, std::string& error,
                                                 Log log) {
    // Defaults first: what the operator's string says wins.
    const char* keys[] = {"connect_timeout", "application_name", "client_encoding", "dbname",
                          nullptr};
    const char* values[] = {"3", "topple-server", "UTF8", conninfo.c_str(), nullptr};
    // The 1 makes libpq expand dbname as a whole connection string or URI; its settings override
    // the entries before it.
    PGconn* raw = PQconnectdbParams(keys, values, 1);
    if (raw == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    // Owned before the status check because libpq wants PQfinish even for a connection that
    // failed. The error text belongs to the connection, so it is copied before the return closes
    // it.
    std::unique_ptr<PgConnection> conn(new PgConnection(raw));
    if (PQstatus(raw) != CONNECTION_OK) {
        error = OneLine(PQerrorMessage(raw));
        return nullptr;
    }
    if (log) {
        conn->log_ = std::move(log);
        // libpq keeps this pointer. It stays valid when the unique_ptr is moved, since the object
        // itself does not move.
        PQsetNoticeProcessor(raw, &PgConnection::Notice, conn.get());
    }
    const std::string timeout = std::to_string(statementTimeoutMs);
    for (const char* setting : {"statement_timeout", "idle_in_transaction_session_timeout"}) {
        // SET takes no parameters but set_config does. The false makes the setting last for the
        // session rather than the transaction, and a bare number counts as milliseconds: 5000 is
        // five seconds.
        PgResult set = conn->Run("SELECT set_config($1, $2, false)", {{setting}, {timeout}});
        if (!set.Ok()) {
            error = set.Error();
            return nullptr;
        }
    }
    return conn;
}

void PgConnection::Notice(void* self, const char* message) {
    static_cast<PgConnection*>(self)->log_("the database says: " +
                                           format::EscapeControls(OneLine(message)));
}

PgResult PgConnection::Run(const char* sql, std::initializer_list<PgParam> params,
                           bool binaryResult) {
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const PgParam& p : params) {
        types.push_back(p.type);
        values.push_back(p.value.data());
        lengths.push_back(static_cast<int>(p.value.size()));
        formats.push_back(p.binary ? 1 : 0);
    }
    // Text parameters must end in a NUL: pass copies that do.
    std::vector<std::string> texts;
    // Without the reserve, a growing vector would move its strings and leave the c_str() pointers
    // already stored in values dangling.
    texts.reserve(params.size());
    std::size_t i = 0;
    for (const PgParam& p : params) {
        if (!p.binary) {
            texts.emplace_back(p.value);
            values[i] = texts.back().c_str();
        }
        ++i;
    }
    return PgResult(PQexecParams(conn_.get(), sql, static_cast<int>(values.size()), types.data(),
                                 values.data(), lengths.data(), formats.data(),
                                 binaryResult ? 1 : 0));
}

std::optional<std::string> PgConnection::Describe(const std::string& conninfo, std::string& error) {
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parseError);
    if (options == nullptr) {
        // The message names the faulty part of the string, which may be a password: say less.
        error = "the PostgreSQL connection string does not parse";
        if (parseError != nullptr) PQfreemem(parseError);
        return std::nullopt;
    }
    std::string user, host, port, database;
    bool password = false;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        // An option that the string does not set has no value here.
        if (o->val == nullptr) continue;
        const std::string key = o->keyword;
        if (key == "password" && *o->val != '\0') password = true;
        if (key == "user") user = o->val;
        // host wins over hostaddr in whichever order the two come.
        if (key == "host" || (key == "hostaddr" && host.empty())) host = o->val;
        if (key == "port") port = o->val;
        if (key == "dbname") database = o->val;
    }
    PQconninfoFree(options);
    if (password) {
        error =
            "the PostgreSQL connection string holds a password; give it through PGPASSWORD or "
            "~/.pgpass instead, so that it shows in no command line";
        return std::nullopt;
    }
    // With user=app host=db1 port=5433 dbname=names this gives "app@db1:5433/names"; parts not set
    // are left out, except that a missing host shows as localhost.
    std::string text = user.empty() ? "" : user + "@";
    text += host.empty() ? "localhost" : host;
    if (!port.empty()) text += ":" + port;
    if (!database.empty()) text += "/" + database;
    return text;
}

// The result must be sent with kTextArrayOid and binary set. Five header integers come first, then
// each item as its byte length and its bytes, without a NUL: one item "ab" makes 20 + 4 + 2 = 26
// bytes.
std::string PgConnection::TextArray(const std::vector<std::string_view>& items) {
    std::string out;
    PutInt32(out, 1);   // dimensions
    PutInt32(out, 0);   // no NULLs
    PutInt32(out, 25);  // text
    PutInt32(out, static_cast<std::uint32_t>(items.size()));
    PutInt32(out, 1);  // lower bound
    for (std::string_view item : items) {
        PutInt32(out, static_cast<std::uint32_t>(item.size()));
        out.append(item);
    }
    return out;
}

}  // namespace server
