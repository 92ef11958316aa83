#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/PgConnection.h"

namespace tests::support {

// A PostgreSQL cluster of the test's own: made with initdb in a fresh temporary folder, serving
// on a free port of 127.0.0.1 and a socket folder inside that folder, stopped and removed at the
// end. PostgreSQL refuses to run as root, so under root it runs as the "postgres" system user,
// which then owns the folder. Superuser "topple", no password (trust on 127.0.0.1 only).
class PgCluster {
public:
    // durable keeps PostgreSQL's flushes to disk (for timings); tests leave them off.
    explicit PgCluster(bool durable = false);
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // False, with the reason in Error(), when the cluster could not be made or started.
    bool Running() const { return running_; }
    const std::string& Error() const { return error_; }

    // Stops the server (fast shutdown: open sessions are cut) and starts it again on the same
    // port, its data kept.
    bool Stop();
    bool Start();

    int Port() const { return port_; }
    std::string Uri(const std::string& database) const;
    // A new empty database; its name.
    std::string CreateDatabase();
    std::unique_ptr<server::PgConnection> Connect(const std::string& database) const;

    // One cluster for the whole test program, made at first use.
    static PgCluster& Shared();

private:
    std::vector<std::string> AsOwner(std::vector<std::string> args) const;
    bool Run(std::vector<std::string> args);

    std::string folder_;
    std::string bin_;
    int port_ = 0;
    bool durable_;
    bool running_ = false;
    int databases_ = 0;
    std::string error_;
};

}  // namespace tests::support
