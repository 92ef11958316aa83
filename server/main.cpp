/*
 * Starts the server and runs it until a stop signal: the options choose a folder store or a
 * PgStore, the store is prepared, the limits are worked out, and then the port is bound and
 * served. The order matters: signals are blocked before the log starts its thread, and the store
 * and spool are tried before a client can connect. The exit code is 2 for options that cannot be
 * used, 1 for a failed start or failed serving, and 0 after help or a normal stop.
 */
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "format/StorageError.h"
#include "server/BuildingServer.h"
#include "server/BuildingStore.h"
#include "server/PgConnection.h"
#include "server/PgStore.h"
#include "server/RequestLog.h"
#include "server/ServerOptions.h"
#include "server/StaticFiles.h"

int main(int argc, char** argv) {
    using namespace server;
    std::string error;
    bool help = false;
    std::optional<ServerOptions> options =
        ServerOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error, help);
    // Parse gives no options both for a request for help and for a mistake; help tells them apart.
    if (!options) {
        if (help) {
            std::fputs(ServerOptions::Usage(), stdout);
            return 0;
        }
        std::fprintf(stderr, "topple-server: %s\n%s", error.c_str(), ServerOptions::Usage());
        return 2;
    }

    // Stop signals go to one waiting thread; block them before any other starts.
    std::signal(SIGPIPE, SIG_IGN);
    // A write past the file size limit fails (EFBIG) as one on a full disk does, and is answered
    // so, instead of ending the server.
    std::signal(SIGXFSZ, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits this mask. One started earlier would leave the signals unblocked, and
    // SIGTERM could then end the process there instead of reaching sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The log writes from a thread of its own; what goes to stderr directly follows what it
    // was given before.
    RequestLog log(stdout);
    auto fail = [&log](const std::string& message) {
        log.Flush();
        std::fprintf(stderr, "topple-server: %s\n", message.c_str());
    };
    // Declared after the log, so destroyed before it: the PgStore's callback holds the log by
    // reference.
    std::unique_ptr<server::SharedStore> store;
    if (options->store.empty()) {
        store = std::make_unique<BuildingStore>(options->dataFolder, options->maxUpload,
                                                options->maxListUpload, options->maxListed,
                                                options->maxCachedBytes);
    } else {
        if (!server::PgConnection::Describe(options->store, error)) {
            fail(error);
            return 2;
        }
        store = std::make_unique<server::PgStore>(
            options->store, options->maxUpload, options->maxListUpload,
            [&log](const std::string& line) { log.Line("topple-server: " + line); },
            options->maxListed, options->maxCachedBytes);
    }
    try {
        for (const std::string& done : store->Prepare()) log.Line("topple-server: " + done);
    } catch (const format::StorageError& e) {
        fail(e.what());
        return 1;
    }

    // Every waiting client holds a descriptor: allow as many as the system lets us.
    if (rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        // The result is not checked, since the limit is read again below and the connection count
        // follows what it then is.
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    BuildingServer::Config config;
    config.requestTime = std::chrono::seconds(options->requestSeconds);
    config.idleTime = std::chrono::seconds(options->idleSeconds);
    config.clients.connectionsPerClient = options->maxConnectionsPerClient;
    config.clients.uploadsPerMinute = options->maxUploadsPerMinute;
    config.maxPendingBytes = options->maxPendingBytes;
    // 0 means the same bound as for pending bytes in memory.
    config.maxSpooledBytes =
        options->maxSpooledBytes != 0 ? options->maxSpooledBytes : options->maxPendingBytes;
    // Without a folder of its own the spool shares the data folder; a PgStore has none, and the
    // empty string makes UploadSpool take $TMPDIR or /tmp.
    config.spoolFolder = !options->spoolFolder.empty() ? options->spoolFolder
                         : options->store.empty()      ? options->dataFolder
                                                       : std::string();
    // Room below the descriptor limit for the listener, the files being stored and the log.
    std::size_t connections = 4096;
    // A limit of 1024 gives 896 connections and one of 200 gives 100; 4096 stays when the limit is
    // infinite or cannot be read.
    if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        connections = files.rlim_cur > 256 ? files.rlim_cur - 128 : files.rlim_cur / 2;
    // The option can lower the count but not raise it: 2000 asked for with room for 896 gives 896.
    config.clients.connections =
        options->maxConnections != 0 ? std::min(options->maxConnections, connections) : connections;
    BuildingServer server(*store, log, config);
    // Tried now, so that a folder that takes no files stops the start instead of failing the first
    // upload that needs one.
    if (const std::string error = server.Spool().Check(); !error.empty()) {
        fail(error);
        return 1;
    }
    std::optional<StaticFiles> page;
    if (!options->webFolder.empty()) {
        std::error_code ec;
        // With the error code, a folder that is missing or cannot be examined gives false instead
        // of an exception.
        if (!std::filesystem::is_directory(options->webFolder, ec)) {
            fail("--web " + options->webFolder + " is not a folder");
            return 1;
        }
        // The server gets a pointer to this object, so it must stay in place while Listen runs.
        page.emplace(options->webFolder);
        server.ServeFiles(&*page);
    }
    const int port = server.Bind(options->host, options->port);
    if (port < 0) {
        fail("cannot listen on " + options->host + ":" + std::to_string(options->port));
        return 1;
    }
    // Names the port Bind returned, not the one asked for.
    log.Line("topple-server: listening on http://" + options->host + ":" + std::to_string(port) +
             ", " + store->Description() + ", uploads up to " + std::to_string(options->maxUpload) +
             " bytes, name lists up to " + std::to_string(options->maxListUpload) + " bytes, " +
             std::to_string(options->maxListed) + " names listed, " +
             std::to_string(config.clients.connections) + " connections (" +
             std::to_string(config.clients.connectionsPerClient) + " a client), " +
             std::to_string(config.clients.uploadsPerMinute) + " uploads a minute a client" +
             (page ? ", the page from " + options->webFolder : ""));

    // sigwait takes the signal in an ordinary thread, so Stop is not bound by the narrow rules for
    // signal handlers.
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    const bool served = server.Listen();
    // Wake the waiter when serving ended by itself.
    ::kill(::getpid(), SIGTERM);
    // After a stop by signal the waiter has already had its one, and the SIGTERM sent here stays
    // pending, blocked, without ending the process. The join must come before main returns, as the
    // waiter uses its locals.
    waiter.join();
    log.Line("topple-server: stopped");
    return served ? 0 : 1;
}
