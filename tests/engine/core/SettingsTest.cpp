/*
 * Puts a key/value store kept in an SQLite file through reopening, damage, locking and missing
 * permissions, and checks both what the open store answers and what is really on disk. The disk is
 * checked by opening another Settings on the same file, since a fresh store knows nothing of the
 * first one's memory. A raw second connection plays another program that holds a lock, and child
 * processes play a killed game and a user without write rights. Captured log lines tell a locked
 * file from a damaged one.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "support/TempDir.h"

using engine::Log;
using engine::LogLevel;
using engine::Settings;
namespace fs = std::filesystem;

// Gives each test its own folder, so no store file is carried from one test to the next. The
// captured log is process-wide and is emptied here, or a line from an earlier test could satisfy a
// Log::Contains check.
class SettingsStore : public ::testing::Test {
protected:
    SettingsStore() {
        Log::SetEcho(false);
        Log::ClearCapture();
    }
    tests::support::TempDir dir;
    fs::path file() const { return dir.path() / "settings.db"; }
};

TEST_F(SettingsStore, AbsentKeysAndOtherTypesReadAsDefaults) {
    Settings s(file());
    EXPECT_EQ(s.GetInt("Level1"), 0);
    EXPECT_EQ(s.GetFloat("volume"), 0.0f);
    EXPECT_EQ(s.GetString("name"), "");
    EXPECT_FALSE(s.HasKey("Level1"));
    s.SetInt("Level1", 1);
    s.SetFloat("volume", 0.25f);
    s.SetString("name", "Tower|Ä");
    EXPECT_EQ(s.GetInt("Level1"), 1);
    EXPECT_EQ(s.GetFloat("volume"), 0.25f);
    EXPECT_EQ(s.GetString("name"), "Tower|Ä");
    // A key holding another type reads as the default of the type asked for.
    EXPECT_EQ(s.GetString("Level1"), "");
    EXPECT_EQ(s.GetInt("volume"), 0);
    EXPECT_EQ(s.GetFloat("name", 9.0f), 9.0f);
    s.SetString("Level1", "now a string");
    EXPECT_EQ(s.GetInt("Level1"), 0);
    s.DeleteKey("name");
    EXPECT_FALSE(s.HasKey("name"));
}

TEST_F(SettingsStore, ValuesSurviveReopeningAndHostileKeys) {
    // Pasted into SQL text, this key would end the string literal and drop the table. Reading it
    // back after a reopen shows it was handled as plain data.
    const std::string hostile = "x'); DROP TABLE settings; --";
    {
        Settings s(file());
        s.SetInt("BestScore_Level3", 1260);
        s.SetString(hostile, "still here");
        s.SetFloat("f", -1.5f);
        s.SetInt("gone", 3);
        s.DeleteKey("gone");
    }
    Settings s(file());
    EXPECT_EQ(s.GetInt("BestScore_Level3"), 1260);
    EXPECT_EQ(s.GetString(hostile), "still here");
    EXPECT_EQ(s.GetFloat("f"), -1.5f);
    EXPECT_FALSE(s.HasKey("gone"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("f"));
}

// The child writes two values and then signals through the pipe, so the parent kills it only after
// both setters have returned. SIGKILL runs no destructor, which rules out any help from work done
// at close.
TEST_F(SettingsStore, AWriteThatReturnedSurvivesSigkill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Opened after the fork, because an SQLite connection must not be carried across one.
        Settings s(file());
        s.SetInt("Level2", 1);
        s.SetString("last", "written");
        char ok = 'k';
        (void)!write(ready[1], &ok, 1);
        for (;;) pause();  // killed here, with the database still open
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    close(ready[0]);
    close(ready[1]);

    Settings s(file());
    EXPECT_EQ(s.GetInt("Level2"), 1);
    EXPECT_EQ(s.GetString("last"), "written");
}

TEST_F(SettingsStore, ADamagedFileIsMovedAsideAndAFreshOneStarted) {
    {
        std::ofstream junk(file(), std::ios::binary);
        // An SQLite database starts with a fixed header string; this text stands in its place, so
        // the file cannot be opened as one.
        junk << "this is not a database, just bytes that happen to sit here";
        for (int i = 0; i < 4096; ++i) junk.put(static_cast<char>(i * 7));
    }
    Settings s(file());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "is damaged"));
    s.SetInt("Level1", 1);
    EXPECT_EQ(s.GetInt("Level1"), 1);
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        aside += entry.path().filename().string().find("settings.db.damaged-") == 0;
    EXPECT_EQ(aside, 1) << "the damaged file is kept for whoever wants to look at it";
    Settings again(file());
    EXPECT_EQ(again.GetInt("Level1"), 1);
}

namespace {

// A second connection to the file, as another program (or a second copy of
// the game) would hold it.
class OtherConnection {
public:
    explicit OtherConnection(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    // Closing with a transaction still open rolls it back and frees its locks.
    ~OtherConnection() { sqlite3_close(db_); }
    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == 0; }

private:
    sqlite3* db_ = nullptr;
};

std::vector<fs::path> MovedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("settings.db.damaged-"))
            found.push_back(entry.path());
    return found;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(SettingsStore, ALockedFileIsKeptAndItsValuesComeBackOnceTheLockGoes) {
    { Settings(file()).SetInt("Level1", 3); }
    auto lock = std::make_unique<OtherConnection>(file());
    // The locking mode keeps the file locks beyond the COMMIT, until the connection closes, so
    // lock.reset() is what lets the store in.
    ASSERT_TRUE(lock->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"));
    // Kind 0 marks an integer: GetInt reads this row as 1 once the lock is gone.
    ASSERT_TRUE(lock->Exec("INSERT INTO settings VALUES('held', 0, 1);"));

    // Opened under the lock, the store must start empty and log a warning; treating the busy file
    // as damaged would move good data aside.
    Settings s(file());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "cannot be used now"));
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "is damaged"));
    EXPECT_TRUE(MovedAside(dir.path()).empty());
    EXPECT_EQ(s.GetInt("Level1"), 0);  // not read yet; the game plays on
    s.SetInt("Level2", 1);             // kept in memory meanwhile
    EXPECT_EQ(s.GetInt("Level2"), 1);

    ASSERT_TRUE(lock->Exec("COMMIT;"));
    lock.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the next retry is due
    // Level1 and held come from the file, Level2 from memory: the retry has to merge the two
    // without dropping the pending write.
    EXPECT_EQ(s.GetInt("Level1"), 3);
    EXPECT_EQ(s.GetInt("held"), 1);
    EXPECT_EQ(s.GetInt("Level2"), 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "is usable again"));

    Settings reopened(file());
    EXPECT_EQ(reopened.GetInt("Level1"), 3);
    EXPECT_EQ(reopened.GetInt("Level2"), 1) << "the write made under the lock reached the disk";
}

TEST_F(SettingsStore, AWriteRefusedByALockIsRetriedNotLost) {
    Settings s(file());
    s.SetInt("Level1", 1);
    auto lock = std::make_unique<OtherConnection>(file());
    ASSERT_TRUE(lock->Exec("BEGIN EXCLUSIVE;"));
    s.SetInt("Level1", 2);  // waits, then gives up and keeps the value
    s.DeleteKey("nothing");
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "trying again"));
    EXPECT_EQ(s.GetInt("Level1"), 2);
    ASSERT_TRUE(lock->Exec("COMMIT;"));
    lock.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    s.SetInt("Level3", 1);
    // Temporary stores read the file while s is still open, so the 2 cannot have been written by
    // its close.
    EXPECT_EQ(Settings(file()).GetInt("Level1"), 2);
    EXPECT_EQ(Settings(file()).GetInt("Level3"), 1);
    EXPECT_TRUE(MovedAside(dir.path()).empty());
}

TEST_F(SettingsStore, TwoFilesMovedAsideInOneSecondAreBothKept) {
    for (const char* junk : {"first damaged file", "second damaged file"}) {
        // The temporary stream closes at the end of this statement, so the junk is in the file
        // before the store opens. In the second pass it truncates the database that the first pass
        // created.
        std::ofstream(file(), std::ios::binary) << junk << std::string(4096, '\x07');
        Settings s(file());
    }
    std::vector<std::string> kept;
    for (const fs::path& aside : MovedAside(dir.path())) kept.push_back(Read(aside).substr(0, 18));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first damaged file", "second damaged fil"}));
}

TEST_F(SettingsStore, ATableOfAnotherShapeIsMovedAside) {
    {
        OtherConnection other(file());
        // A readable database with the expected column names but no primary key is treated as
        // damaged too, so opening without an SQLite error is not enough.
        ASSERT_TRUE(
            other.Exec("CREATE TABLE settings(key TEXT, kind INTEGER, value);"
                       "INSERT INTO settings VALUES('Level1', 0, 5);"));
    }
    {
        Settings s(file());
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "is damaged"));
        s.SetInt("Level1", 1);
    }
    EXPECT_EQ(MovedAside(dir.path()).size(), 1u);
    EXPECT_EQ(Settings(file()).GetInt("Level1"), 1);
}

TEST_F(SettingsStore, ChangesHeldBackByALockAreWrittenAtCloseOrNamedAsLost) {
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "the lock goes during the close" : "the lock stays");
        // Both passes share the fixture's folder, so the file is removed and the captured log
        // emptied; otherwise the second pass could succeed on the first one's lines.
        fs::remove(file());
        Log::ClearCapture();
        auto settings = std::make_unique<Settings>(file());
        settings->SetInt("Level1", 1);
        auto lock = std::make_unique<OtherConnection>(file());
        ASSERT_TRUE(lock->Exec("BEGIN EXCLUSIVE;"));
        ASSERT_TRUE(lock->Exec("INSERT INTO settings VALUES('other', 0, 1);"));
        settings->SetInt("Level2", 1);  // waits, then is held back
        settings->SetString("Tower", "three");
        ASSERT_TRUE(Log::Contains(LogLevel::Warning, "trying again"));

        std::thread unlock;
        if (released)
            unlock = std::thread([&] {
                // The close must still be waiting after these 500 ms for this pass to succeed. The
                // main thread leaves lock alone until the join, since this thread resets it.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                lock->Exec("COMMIT;");
                lock.reset();
            });
        const auto closing = std::chrono::steady_clock::now();
        settings.reset();  // the game quits
        const auto waited = std::chrono::steady_clock::now() - closing;
        if (unlock.joinable()) unlock.join();
        // In the pass without release this closes the connection and rolls back its open
        // transaction, so the file can be opened again below.
        lock.reset();
        EXPECT_LT(waited, Settings::kCloseWait + std::chrono::seconds(2));

        Settings reopened(file());
        if (released) {
            EXPECT_TRUE(Log::Contains(LogLevel::Info, "2 held-back changes written at close"));
            EXPECT_EQ(reopened.GetInt("Level2"), 1);
            EXPECT_EQ(reopened.GetString("Tower"), "three");
            EXPECT_EQ(reopened.GetInt("other"), 1);
        } else {
            EXPECT_TRUE(
                Log::Contains(LogLevel::Warning, "these changes are lost: \"Level2\", \"Tower\""));
            EXPECT_EQ(reopened.GetInt("Level2"), 0);
        }
        EXPECT_EQ(reopened.GetInt("Level1"), 1);
    }
}

TEST_F(SettingsStore, ABatchReachesTheDiskWholeOrNotAtAll) {
    Settings s(file());
    Settings::Batch batch;
    batch.SetInt("Towerelementnumber", 2);
    batch.SetString("Towerelement0", "a");
    batch.SetString("Towerelement1", "b");
    s.Apply(std::move(batch));
    EXPECT_EQ(Settings(file()).GetString("Towerelement1"), "b");

    // A lock keeps the whole batch back; none of it is on disk until the lock goes.
    auto lock = std::make_unique<OtherConnection>(file());
    ASSERT_TRUE(lock->Exec("BEGIN EXCLUSIVE;"));
    Settings::Batch second;
    second.SetInt("Towerelementnumber", 1);
    second.SetString("Towerelement0", "c");
    s.Apply(std::move(second));
    EXPECT_EQ(s.GetString("Towerelement0"), "c");
    ASSERT_TRUE(lock->Exec("COMMIT;"));
    lock.reset();
    {
        // Read before the retry is due: the file must still show the first batch, 2 and "a". A mix
        // such as 1 with "a" would mean that a batch was written in parts.
        Settings other(file());
        EXPECT_EQ(other.GetInt("Towerelementnumber"), 2);
        EXPECT_EQ(other.GetString("Towerelement0"), "a");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    s.SetInt("later", 1);
    Settings after(file());
    EXPECT_EQ(after.GetInt("Towerelementnumber"), 1);
    EXPECT_EQ(after.GetString("Towerelement0"), "c");
}

// A folder that cannot be written. As root permissions stop nothing, so the check runs in a
// child that gives up root first.
TEST_F(SettingsStore, AReadOnlyFolderIsReadAndEveryWriteWarns) {
    const fs::path folder = dir.path() / "data";
    fs::create_directories(folder);
    {
        Settings s(folder / "settings.db");
        s.SetString("Building0", "Tower");
        s.SetInt("TowerelementNumber", 3);
    }
    // Others need the execute bit to pass through the temporary folder to data once the child is
    // no longer root.
    fs::permissions(dir.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    fs::permissions(folder / "settings.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = Read(folder / "settings.db");

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        if (::access(folder.c_str(), W_OK) == 0) _exit(91);  // writes would not be stopped
        // One bit a check, so the exit status names every failure: 12 means readOnly() was false
        // and Level1 did not read back as 2. All six together give 63, clear of 90 and 91.
        int failed = 0;
        {
            Settings s(folder / "settings.db");
            if (s.GetString("Building0") != "Tower") failed |= 1;
            if (s.GetInt("TowerelementNumber") != 3) failed |= 2;
            if (!s.readOnly()) failed |= 4;
            s.SetInt("Level1", 2);
            if (s.GetInt("Level1") != 2) failed |= 8;
            if (!Log::Contains(LogLevel::Warning, "Settings \"Level1\" not written")) failed |= 16;
        }
        // Checked after the inner scope, because this line is logged when the store closes.
        if (!Log::Contains(LogLevel::Warning, "these changes are lost: \"Level1\"")) failed |= 32;
        _exit(failed);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Restored before the assertions, which may leave the test early; a folder without write
    // permission could not be emptied.
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(folder / "settings.db", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 91) GTEST_SKIP() << "the folder stays writable to this user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
    EXPECT_EQ(Read(folder / "settings.db"), before);
}
