#include <signal.h>

#include "ServerFixture.h"

namespace {

using CommandLine = ServerFixture;

TEST_F(CommandLine, WrongArgumentsExitWithUsage) {
    std::ofstream(folder_.Path("a-file")) << "x";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: topple-server"},
        {{"--port", "http"}, 2, "--port needs a number from 0 to 65535"},
        {{"--port=70000"}, 2, "--port needs a number"},
        {{"--max-upload", "0"}, 2, "--max-upload needs a number of bytes"},
        {{"--max-list-upload", "16M"}, 2, "--max-list-upload needs a number of bytes"},
        {{"--request-timeout", "0"}, 2, "--request-timeout needs a number of seconds"},
        {{"--bogus", "1"}, 2, "unknown option --bogus"},
        {{"--data"}, 2, "missing value for --data"},
        {{"--store", "postgresql://topple@127.0.0.1:1/db", "--data", folder_.Path("d3")},
         2,
         "--data and --store each name where the files are kept; give one"},
        {{"--store", "postgresql://topple:hunter2@127.0.0.1:1/db"},
         2,
         "holds a password; give it through PGPASSWORD or ~/.pgpass"},
        {{"--store", "host='unclosed"}, 2, "the PostgreSQL connection string does not parse"},
        {{"--port", "0", "--data", folder_.Path("a-file")}, 1, "cannot use the data folder"},
        {{"--max-spooled-bytes", "1000"}, 2, "--max-spooled-bytes needs a number from 1048576"},
        {{"--port", "0", "--data", folder_.Path("d4"), "--spool-dir", folder_.Path("none")},
         1,
         "cannot spool uploads: cannot make a spool file in " + folder_.Path("none")},
        {{"--port", std::to_string(server_->Port()), "--data", folder_.Path("d2")},
         1,
         "cannot listen on 127.0.0.1:" + std::to_string(server_->Port())},
    };
    for (const Case& c : cases) {
        const int status = ServerProcess::RunToExit(c.args, folder_.Path("run.out"));
        const std::string output = folder_.Read("run.out");
        EXPECT_EQ(status, c.status) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_EQ(output.find("hunter2"), std::string::npos) << output;
    }
}

TEST_F(CommandLine, StopsCleanlyOnSigterm) {
    EXPECT_EQ(server_->StopWith(SIGTERM), 0);
    EXPECT_NE(server_->Log().find("topple-server: stopped"), std::string::npos);
}

}  // namespace
