/*
 * Runs real server processes against one PostgreSQL database and checks that what one of them
 * acknowledged is served by the others, also after a server is killed or the database stopped.
 * Client threads upload and note, under a mutex, the names and building bytes that were answered
 * with 200. Once the threads have joined, ExpectAllThere reads those notes back through a chosen
 * server. A test that uses servers_ calls StartServers first, as that creates the database and
 * fills the vector. Two tests also query the tables directly, to see what HTTP answers would not
 * show.
 */
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "ServerFixture.h"
#include "format/NrbfReader.h"
#include "server/ListUpload.h"
#include "support/PgCluster.h"

using format::NrbfReader;
using format::StringList;
using tests::support::PgCluster;

namespace {

using Clock = std::chrono::steady_clock;

// The name is part of the content, so no two names give the same bytes, and the bytes expected for
// a name can be built again from the name alone.
std::string BuildingNamed(const std::string& name) {
    return ServerFixture::Building({name + "|element0|1|2|3|1|1|1|1 (Instance)|P"});
}

// The list holds just these names and not those already stored, so a test that uploads it relies
// on the server merging lists rather than replacing the old one.
std::string ListOf(const std::vector<std::string>& names) {
    StringList list;
    for (const std::string& name : names) list.Add(name);
    return format::NrbfWriter::Write(list);
}

// Lines of a server's output that libpq wrote itself, past the server's log.
std::vector<std::string> RawDatabaseLines(const std::string& log) {
    std::vector<std::string> raw;
    std::size_t at = 0;
    while (at < log.size()) {
        // A last line without a newline makes find return npos, which min turns into the log's
        // size. For "ab", end is 2, at becomes 3 and the loop ends.
        const std::size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        // Only the start of a line counts. A notice the server logged itself has "topple-server: "
        // before the severity and is not taken for a raw one.
        for (const char* severity : {"NOTICE:", "WARNING:", "FATAL:", "ERROR:", "LOG:", "INFO:"})
            if (line.starts_with(severity)) raw.push_back(line);
        at = end + 1;
    }
    return raw;
}

// Escapes spaces only, which is enough for the letters, digits and spaces in these tests' names:
// "Save 7" becomes "Save%207".
std::string Encoded(const std::string& name) {
    std::string out;
    for (char c : name) out += c == ' ' ? std::string("%20") : std::string(1, c);
    return out;
}

// Several servers on one database of a cluster, as behind a load balancer.
class SharedDatabase : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a cluster
    // that did not come up.
    void SetUp() override { ASSERT_TRUE(Cluster().Running()) << Cluster().Error(); }

    // Virtual so that a derived fixture can bring its own cluster: SetUp, StartServers and the
    // tests reach the database through this call. The shared one must stay up, as other tests use
    // it.
    virtual PgCluster& Cluster() { return PgCluster::Shared(); }

    // Starts count servers at once on a fresh database: the first to get there creates the
    // schema, the others wait for it.
    void StartServers(int count) {
        database_ = Cluster().CreateDatabase();
        ASSERT_FALSE(database_.empty());
        std::vector<std::thread> starting;
        // Not vector<bool>, which packs several flags into one word: the threads below write
        // neighbouring elements at the same time, and here each has a byte of its own.
        std::vector<char> started(count);
        // The vector is filled before the first thread starts. Adding servers while threads index
        // it could move its storage under them.
        for (int i = 0; i < count; ++i)
            servers_.push_back(std::make_unique<ServerProcess>(
                Cluster().Uri(database_), folder_.Path("server" + std::to_string(i) + ".log"),
                // Many clients share 127.0.0.1 here: no rate limit stands in the way.
                std::vector<std::string>{"--max-uploads-per-minute", "1000000"}));
        for (int i = 0; i < count; ++i)
            starting.emplace_back([&, i] { started[i] = servers_[i]->Start(); });
        // The results are read only after every thread has joined, so the assertions run on the
        // test's own thread and need no lock.
        for (std::thread& t : starting) t.join();
        for (int i = 0; i < count; ++i) ASSERT_TRUE(started[i]) << servers_[i]->Log();
    }

    // The file name tells the server what comes: "building|<name>.bin" for a building,
    // "buildingNameList.bin" for the list. The whole response is returned, as some callers check
    // the body too.
    HttpResponse Upload(ServerProcess& server, const std::string& fileName,
                        const std::string& content) const {
        return HttpClient::PostForm(server.Url("/incoming/upload.php"),
                                    {{"theFile", fileName, "application/macbinary", content}});
    }
    // The name goes into the URL as it is, so a name with spaces must pass through Encoded first.
    static HttpResponse Get(ServerProcess& server, const std::string& encodedName) {
        return HttpClient::Get(server.Url("/incoming/buildings/" + encodedName));
    }

    // What a save sends: its building, then the list it downloaded with its name added.
    struct Save {
        // Two flags, since a server can die between the two uploads and leave the building
        // acknowledged but the list not.
        bool building = false;
        bool list = false;
    };
    // Other clients may upload between this download and the upload that follows, so the list sent
    // can be out of date. If two clients both fetch {A} and send {A, B} and {A, C}, the server has
    // to end with A, B and C. Both uploads are tried even when the first fails.
    Save SaveOn(ServerProcess& server, const std::string& name, const std::string& bytes) const {
        Save save;
        save.building = Upload(server, "building|" + name + ".bin", bytes).status == 200;
        StringList list;
        HttpResponse got = Get(server, "buildingNameList.bin");
        // Without a 200, or with a body that cannot be read, the list stays empty and the upload
        // carries this one name.
        if (got.status == 200) {
            try {
                list = NrbfReader::ReadStringList(got.body);
            } catch (const std::exception&) {
            }
        }
        list.Add(name);
        save.list =
            Upload(server, "buildingNameList.bin", format::NrbfWriter::Write(list)).status == 200;
        return save;
    }

    // Every acknowledged name is in the list the server serves, and every acknowledged
    // building comes back whole.
    void ExpectAllThere(ServerProcess& server, const std::map<std::string, std::string>& buildings,
                        const std::set<std::string>& names, const std::string& what) {
        HttpResponse got = Get(server, "buildingNameList.bin");
        ASSERT_EQ(got.status, 200) << what;
        const StringList list = NrbfReader::ReadStringList(got.body);
        // The check goes one way: names beyond the acknowledged ones are allowed, because an
        // upload may have been stored although its answer never arrived. Counting gives one
        // failure message instead of one for each name.
        std::size_t missing = 0;
        for (const std::string& name : names) missing += list.Contains(name) ? 0 : 1;
        EXPECT_EQ(missing, 0u) << what << ": acknowledged names missing from the list";
        std::size_t wrong = 0;
        for (const auto& [name, bytes] : buildings) {
            HttpResponse building = Get(server, "building|" + Encoded(name) + ".bin");
            if (building.status != 200 || building.body != bytes) ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << what << ": acknowledged buildings missing or changed";
    }

    // Declared before servers_, so it is destroyed after them and the folder with their logs
    // outlives the processes.
    TempFolder folder_;
    std::string database_;
    // Held by pointer because a ServerProcess can be neither copied nor moved, which a vector of
    // the objects would need in order to grow.
    std::vector<std::unique_ptr<ServerProcess>> servers_;
};

TEST_F(SharedDatabase, ThreeServersSharingAtOnceServeEveryAcknowledgedSaveAndTheSameList) {
    StartServers(3);
    constexpr int kSaves = 300, kClients = 12;
    std::mutex mutex;
    std::map<std::string, std::string> buildings;
    std::set<std::string> names;
    std::atomic<int> failed{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            // Client c takes saves c, c + 12, c + 24 and so on, 25 in all. As 12 is a multiple of
            // 3, i % 3 stays the same for a client: client 4 sends 4, 16, 28 to server 1. Each
            // server thus has four clients.
            for (int i = c; i < kSaves; i += kClients) {
                const std::string name = "Save " + std::to_string(i);
                const std::string bytes = BuildingNamed(name);
                const Save save = SaveOn(*servers_[i % 3], name, bytes);
                // Taken after the requests, so the saves themselves overlap and only the
                // bookkeeping is one at a time.
                std::lock_guard lock(mutex);
                if (save.building) buildings[name] = bytes;
                if (save.list) names.insert(name);
                if (!save.building || !save.list) ++failed;
            }
        });
    }
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kSaves));

    std::string first;
    for (std::size_t s = 0; s < servers_.size(); ++s) {
        ExpectAllThere(*servers_[s], buildings, names, "server " + std::to_string(s));
        const std::string list = Get(*servers_[s], "buildingNameList.bin").body;
        // The first server's list is the measure for the rest. The raw bytes are compared, so the
        // names must come in the same order too.
        if (s == 0) first = list;
        EXPECT_EQ(list, first) << "server " << s << " serves another list";
    }
    // All 300 names were found above, so an exact count also rules out duplicates and strays.
    EXPECT_EQ(NrbfReader::ReadStringList(first).Count(), kSaves);
}

TEST_F(SharedDatabase, ABuildingReplacedThroughOneServerIsServedNewByEveryOther) {
    StartServers(3);
    // The numbers run from 10 to 21, so every version has the same length and a stale copy cannot
    // be told by its size. Each server is the one written to in four of the twelve rounds.
    for (int n = 0; n < 12; ++n) {
        // Every server has served the version before, so each holds it in memory.
        const std::string bytes = BuildingNamed("Tower" + std::to_string(10 + n));
        ASSERT_EQ(Upload(*servers_[n % 3], "building|Tower.bin", bytes).status, 200) << n;
        for (std::size_t s = 0; s < servers_.size(); ++s) {
            // Read straight after the upload's 200 with no waiting, so even a briefly outdated
            // copy fails the test.
            const HttpResponse got = Get(*servers_[s], "building|Tower.bin");
            ASSERT_EQ(got.status, 200) << "version " << n << " on server " << s;
            ASSERT_EQ(got.body, bytes) << "version " << n << " on server " << s;
        }
    }
}

// In each round three clients and a sender of big lists use server 0 while a fourth client uses
// server 1. Server 0 is killed in the middle, the record is checked through server 1, and server 0
// is started again for the next round.
TEST_F(SharedDatabase, AServerKilledDuringUploadsLosesNothingItAcknowledged) {
    StartServers(2);
    ServerProcess& survivor = *servers_[1];
    std::map<std::string, std::string> buildings;
    std::set<std::string> names;
    std::mutex mutex;
    std::atomic<int> survivorFailures{0};
    // As many new names as one upload may add.
    constexpr int kBatch = static_cast<int>(server::ListUpload::kMaxNewNames);
    struct Batch {
        std::string prefix;
        bool acknowledged;
    };
    // Holds unacknowledged batches too: the table check at the end needs to know every batch that
    // was tried.
    std::vector<Batch> batches;
    for (int round = 0; round < 10; ++round) {
        ServerProcess& victim = *servers_[0];
        std::atomic<bool> on{true};
        std::vector<std::thread> clients;
        for (int c = 0; c < 4; ++c) {
            clients.emplace_back([&, c] {
                for (int i = 0; on; ++i) {
                    const bool toSurvivor = c == 3;
                    // Round, client and counter make the name unique in the whole test, as in "R2
                    // C0 5", so a stored building can only come from one upload.
                    const std::string name = "R" + std::to_string(round) + " C" +
                                             std::to_string(c) + " " + std::to_string(i);
                    const std::string bytes = BuildingNamed(name);
                    const Save save = SaveOn(toSurvivor ? survivor : victim, name, bytes);
                    std::lock_guard lock(mutex);
                    if (save.building) buildings[name] = bytes;
                    if (save.list) names.insert(name);
                    if (toSurvivor && !(save.building && save.list)) ++survivorFailures;
                    // Only a save that failed in both halves ends the client. One failed half may
                    // mean that the kill fell between the two uploads, and the next save settles
                    // it.
                    if (!toSurvivor && !save.building && !save.list) return;  // it is gone
                }
            });
        }
        // And big lists of names of their own: each goes in whole or not at all.
        clients.emplace_back([&, round] {
            for (int batch = 0; on; ++batch) {
                std::vector<std::string> fresh;
                for (int k = 0; k < kBatch; ++k)
                    fresh.push_back("R" + std::to_string(round) + " batch " +
                                    std::to_string(batch) + " name " + std::to_string(k));
                const long status = Upload(victim, "buildingNameList.bin", ListOf(fresh)).status;
                std::lock_guard lock(mutex);
                // Noted before the loop can end, so the batch cut off by the kill is recorded as
                // well, as not acknowledged.
                batches.push_back(
                    {"R" + std::to_string(round) + " batch " + std::to_string(batch) + " name ",
                     status == 200});
                if (status != 200) return;
            }
        });
        // The product is taken before the remainder, so the waits are 30, 67, 104, 141, 178, 65 ms
        // and so on, and the kill falls at a different point of the work in each round.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 37 * round % 150));
        // SIGKILL cannot be caught, so the server gets no chance to finish or flush anything.
        victim.StopWith(SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Cleared a little after the kill, so the survivor's client goes on saving while the other
        // server is gone.
        on = false;
        for (std::thread& t : clients) t.join();
        // Checked before the killed server is back: whatever it acknowledged must already be in
        // the database. The joins above make it fine to read the maps without the mutex.
        ExpectAllThere(survivor, buildings, names, "round " + std::to_string(round));
        ASSERT_TRUE(victim.Start()) << victim.Log();
    }
    EXPECT_EQ(survivorFailures, 0);
    EXPECT_GT(names.size(), 10u);  // the victims did take saves
    ExpectAllThere(*servers_[0], buildings, names, "the restarted server");

    // No row is half written: each holds what one upload sent.
    auto conn = Cluster().Connect(database_);
    ASSERT_TRUE(conn);
    server::PgResult rows = conn->Run("SELECT name, bytes, size FROM buildings", {}, true);
    ASSERT_TRUE(rows.Ok()) << rows.Error();
    for (int i = 0; i < rows.Rows(); ++i) {
        const std::string name(rows.Value(i, 0));
        // The name column is enough to rebuild the expected bytes, so rows whose upload was never
        // acknowledged are checked too.
        EXPECT_EQ(rows.Value(i, 1), BuildingNamed(name)) << name;
    }
    // Nor is a list merge: every batch of names is all in or all out, and in when acknowledged.
    for (const Batch& batch : batches) {
        // The prefix ends in " name ", which keeps batch 1 apart from batch 10: "R0 batch 1 name
        // %" does not match "R0 batch 10 name 3".
        const std::string pattern = batch.prefix + "%";
        server::PgResult count =
            conn->Run("SELECT count(*) FROM names WHERE name LIKE $1", {{pattern}});
        ASSERT_TRUE(count.Ok()) << count.Error();
        const long long in = count.Number(0, 0);
        // A batch without a 200 may still be complete, as the server can be killed after the
        // commit and before the answer. A count in between would mean a merge was split.
        EXPECT_TRUE(in == 0 || in == kBatch) << batch.prefix << ": " << in << " names";
        if (batch.acknowledged) {
            EXPECT_EQ(in, kBatch) << batch.prefix;
        }
    }
    // Without one acknowledged batch the check for complete batches would pass without having
    // tested anything.
    EXPECT_TRUE(
        std::any_of(batches.begin(), batches.end(), [](const Batch& b) { return b.acknowledged; }));
}

TEST_F(SharedDatabase, TheDatabasesNoticesGoToTheServersLogOneLineEach) {
    StartServers(1);
    // A second server finds the schema there, which the database remarks on.
    ServerProcess second(Cluster().Uri(database_), folder_.Path("second.log"));
    ASSERT_TRUE(second.Start()) << second.Log();
    // The text runs from the server's prefix to the newline, so finding it shows that the notice
    // was logged as one line with nothing in between.
    const std::string notice =
        "topple-server: the database says: NOTICE:  relation \"topple_schema\" already exists, "
        "skipping\n";
    const std::string log = second.WaitForLog(notice);
    EXPECT_NE(log.find(notice), std::string::npos) << log;
    EXPECT_EQ(RawDatabaseLines(log), std::vector<std::string>{}) << log;
}

TEST_F(SharedDatabase, ADatabaseOfANewerSchemaIsLeftAsItIs) {
    database_ = Cluster().CreateDatabase();
    {
        // The block ends this connection's scope before the server starts.
        auto conn = Cluster().Connect(database_);
        ASSERT_TRUE(conn);
        for (const char* sql : {"CREATE TABLE topple_schema (version integer NOT NULL)",
                                "INSERT INTO topple_schema VALUES (1), (2)"})
            ASSERT_TRUE(conn->Run(sql).Ok());
    }
    // Made by hand, as StartServers would create another, empty database.
    ServerProcess server(Cluster().Uri(database_), folder_.Path("newer.log"));
    ASSERT_TRUE(server.Start()) << server.Log();
    // The server starts in spite of the schema and refuses at the upload: 503, as for a database
    // it cannot reach.
    EXPECT_EQ(Upload(server, "building|A.bin", BuildingNamed("A")).status, 503);
    const std::string newer = "the database holds schema version 2, newer than this server's 1";
    const std::string log = server.WaitForLog(newer);
    EXPECT_NE(log.find(newer), std::string::npos) << log;
    auto conn = Cluster().Connect(database_);
    ASSERT_TRUE(conn);
    // The table of names is part of the server's own schema, so its absence shows that nothing was
    // created beside the newer one.
    EXPECT_EQ(conn->Run("SELECT 1 FROM pg_tables WHERE tablename = 'names'").Rows(), 0);
}

// A cluster of its own, as this test stops it.
class StoppedDatabase : public SharedDatabase {
protected:
    // SetUp in the base class goes through this override as well, so it is this cluster that is
    // checked before the test.
    PgCluster& Cluster() override { return own_; }
    PgCluster own_;
};

TEST_F(StoppedDatabase, UploadsAnswer503WhileItIsDownAndSucceedOnceItIsBack) {
    StartServers(1);
    ServerProcess& server = *servers_[0];
    ASSERT_EQ(Upload(server, "building|Before.bin", BuildingNamed("Before")).status, 200);

    // Saves go on while the database stops, each a building and then a list with its name;
    // once it has stopped, no upload of either kind may say 200.
    std::atomic<bool> on{true}, stopped{false};
    // Index 0 counts building uploads and index 1 list uploads, matching the loop variable below.
    std::atomic<int> okAfterStop[2] = {0, 0}, unavailableAfterStop[2] = {0, 0}, other{0};
    std::mutex mutex;
    std::map<std::string, std::string> acknowledged;
    std::set<std::string> listed;
    std::thread client([&] {
        for (int i = 0; on; ++i) {
            const std::string name = "During " + std::to_string(i);
            // Read before the requests are sent, so only those begun after the stop are judged.
            // One already under way when the database stopped may rightly get its 200.
            const bool after = stopped;
            for (const int list : {0, 1}) {
                const long status =
                    list ? Upload(server, "buildingNameList.bin", ListOf({name})).status
                         : Upload(server, "building|" + name + ".bin", BuildingNamed(name)).status;
                if (status == 200) {
                    std::lock_guard lock(mutex);
                    if (list)
                        listed.insert(name);
                    else
                        acknowledged[name] = BuildingNamed(name);
                }
                if (after && status == 200) ++okAfterStop[list];
                if (after && status == 503) ++unavailableAfterStop[list];
                if (status != 200 && status != 503) ++other;
            }
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(Cluster().Stop()) << Cluster().Error();
    // Set only once Stop has returned. Set earlier, it would count uploads that the database could
    // still store.
    stopped = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    on = false;
    client.join();
    for (const int list : {0, 1}) {
        SCOPED_TRACE(list ? "list uploads" : "building uploads");
        EXPECT_EQ(okAfterStop[list], 0);
        // Shows that uploads were really tried after the stop, as the zero above would also hold
        // if none had been.
        EXPECT_GT(unavailableAfterStop[list], 0);
    }
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(listed.empty());  // lists were stored before the stop
    // Clients learn to come back later, and nothing about the database.
    for (const HttpResponse& r :
         {Upload(server, "building|Down.bin", BuildingNamed("Down")),
          Upload(server, "buildingNameList.bin", ListOf({"Down"})),
          Get(server, "building|Before.bin"), Get(server, "buildingNameList.bin")}) {
        EXPECT_EQ(r.status, 503);
        EXPECT_EQ(r.body, "the store cannot be reached now; try again later");
    }
    // A building's bytes under the list's name are refused for their content, so the answer is 400
    // and not 503.
    EXPECT_EQ(Upload(server, "buildingNameList.bin", ServerFixture::Building({})).status, 400)
        << "a refusal needs no database";
    // A server started while the database is down starts, and waits for it too.
    ServerProcess late(Cluster().Uri(database_), folder_.Path("late.log"));
    ASSERT_TRUE(late.Start()) << late.Log();
    EXPECT_NE(late.Log().find("uploads and downloads answer 503 until it can be reached"),
              std::string::npos)
        << late.Log();
    EXPECT_EQ(Upload(late, "building|Late.bin", BuildingNamed("Late")).status, 503);

    ASSERT_TRUE(Cluster().Start()) << Cluster().Error();
    // Each server finds the database back by itself, within a moment.
    auto storedSoon = [&](ServerProcess& on, const std::string& fileName,
                          const std::string& bytes) {
        // Tries every 100 ms for up to 10 s and returns the last status, so a failure shows what
        // the server answered. Sending the same name and bytes again changes nothing in what is
        // expected.
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        long status = 0;
        while (Clock::now() < giveUp && (status = Upload(on, fileName, bytes).status) != 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return status;
    };
    for (const auto& [name, on] :
         {std::pair<std::string, ServerProcess*>{"After", &server}, {"Late", &late}}) {
        EXPECT_EQ(storedSoon(*on, "building|" + name + ".bin", BuildingNamed(name)), 200);
        EXPECT_EQ(storedSoon(*on, "buildingNameList.bin", ListOf({name})), 200);
        acknowledged[name] = BuildingNamed(name);
        listed.insert(name);
    }
    // Added to the buildings only, since its name was never uploaded in a list.
    acknowledged["Before"] = BuildingNamed("Before");
    ExpectAllThere(server, acknowledged, listed, "after the restart");
    // Each server must also serve what was uploaded through the other, "After" and "Late" alike.
    ExpectAllThere(late, acknowledged, listed, "the server started while it was down");

    // Waits for the message about the recovery, which follows those about the outage, before the
    // log is searched for the rest.
    const std::string log = server.WaitForLog("topple-server: the database can be reached again");
    EXPECT_EQ(RawDatabaseLines(log), std::vector<std::string>{}) << log;
    EXPECT_NE(log.find("POST /incoming/upload.php 503 "), std::string::npos) << log;
    // The reason in the inner brackets belongs to the log alone: the body checked above ends at
    // "try again later".
    EXPECT_NE(log.find("(building|Down.bin: the store cannot be reached now; try again later (the "
                       "database cannot be reached: "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("topple-server: the database cannot be reached ("), std::string::npos)
        << log;
    EXPECT_NE(log.find("topple-server: the database can be reached again"), std::string::npos)
        << log;
}

}  // namespace
