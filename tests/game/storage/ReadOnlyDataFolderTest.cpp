/*
 * Saves two buildings into a folder, takes its write permission away, and has a child process list
 * them and load one. The parent test passes the folder's path in an environment variable, which is
 * also how the disabled test knows that it is the child. The outcome comes back through the
 * child's exit code and printed output, after which the parent checks that settings.db kept its
 * bytes.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "BuildSceneFixture.h"
#include "TwinProcess.h"
#include "engine/ui/Button.h"
#include "support/Process.h"

// A data folder that the game cannot write (made read-only, as a full one behaves) still shows
// the buildings saved in it, and loads them. Permissions stop nothing for root, so the game runs
// in a child (this test program again, with the disabled test below) that gives up root first.
namespace {

namespace fs = std::filesystem;
using engine::Vec3;

constexpr const char* kFolderEnv = "TOPPLE_READ_ONLY_FOLDER";
// The child prints this as its skip reason and the parent searches the child's output for it, so
// both must use the same text.
constexpr const char* kStillWritable = "the folder stays writable to this user";

class ReadOnlyDataFolder : public BuildSceneFixture {};

TEST_F(ReadOnlyDataFolder, DISABLED_ShowsAndLoadsTheSavedBuildings) {
    const char* folder = std::getenv(kFolderEnv);
    if (!folder) GTEST_SKIP() << "runs as the child of its enabled twin";
    if (::geteuid() == 0) {
        // The group changes first, since after setuid the process no longer has the right to
        // change it.
        ASSERT_EQ(::setgid(65534), 0);
        ASSERT_EQ(::setuid(65534), 0);
    }
    if (::access(folder, W_OK) == 0) GTEST_SKIP() << kStillWritable;

    Open(kNothingListens, folder);
    library->load();
    app->StepFrame();
    ASSERT_TRUE(Shown("LoadPanel"));
    ASSERT_NE(app->Find("Building1"), nullptr);
    EXPECT_EQ(app->FindAllWithTag("buildingButton").size(), 2u);
    EXPECT_EQ(app->Find("Building1")
                  ->transform()
                  .Find("Text")
                  ->entity()
                  .GetComponent<engine::Text>()
                  ->text,
              "Hut");
    app->Find("Building0")->GetComponent<engine::Button>()->Click();
    app->StepFrame();
    ASSERT_EQ(Boxes().size(), 2u);
    // Building0 is the first save, Tower, whose second box was placed at (2, 1.5, 0) with material
    // "3".
    EXPECT_EQ(Boxes()[1]->transform().position(), Vec3(2, 1.5f, 0));
    EXPECT_EQ(Boxes()[1]->GetComponent<engine::MeshRenderer>()->sharedMaterial()->name(), "3");
    EXPECT_FALSE(Shown("LoadPanel"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "cannot be written"));
}

TEST_F(ReadOnlyDataFolder, ShowsAndLoadsTheSavedBuildings) {
    const fs::path folder = dir.path() / "device";
    fs::create_directories(folder);
    Open(kNothingListens, folder);
    Place(Vec3(2, 0.5f, 0));
    Place(Vec3(2, 1.5f, 0), "3");
    Save("Tower");
    // Otherwise the Tower's two boxes would still stand in the scene when Hut is saved.
    for (engine::Entity* e : app->FindAllWithTag("placed")) engine::Destroy(*e);
    app->StepFrame();
    Place(Vec3(-3, 0.5f, 1), "2");
    Save("Hut");
    app.reset();

    const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto enterable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // The execute bit on a directory lets another user pass through it to the folder inside.
    fs::permissions(dir.path(), fs::perms::owner_all | enterable);
    for (const fs::directory_entry& file : fs::directory_iterator(folder))
        fs::permissions(file.path(), readable);
    fs::permissions(folder, readable | enterable);
    const std::string before = tests::support::ReadWholeFile(folder / "settings.db");

    engine::ChildProcess child =
        StartTwin("ReadOnlyDataFolder.DISABLED_ShowsAndLoadsTheSavedBuildings",
                  {{kFolderEnv, folder.string()}});
    ASSERT_TRUE(child.started()) << child.error();
    const std::optional<int> code = child.WaitFor(std::chrono::seconds(60));
    if (!code) child.Signal(SIGKILL);
    // Restored ahead of the assertions below, which may end the test early: without write
    // permission on the folder, an ordinary user cannot delete its files.
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(code) << "the child did not end within 60 s:\n" << child.out();
    if (child.out().find(kStillWritable) != std::string::npos) GTEST_SKIP() << kStillWritable;
    EXPECT_EQ(*code, 0) << child.out();
    // A skipped test also exits with 0, so the OK line is what shows that the child's checks ran.
    EXPECT_NE(child.out().find("[       OK ] ReadOnlyDataFolder.DISABLED_"), std::string::npos)
        << child.out();
    EXPECT_EQ(tests::support::ReadWholeFile(folder / "settings.db"), before);
}

}  // namespace
