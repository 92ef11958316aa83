/*
 * Runs the sharing of buildings end to end: a device scene saves, lists and loads through a real
 * server, and the tests compare what the server stored with what the device keeps on disk. A save
 * writes its building locally, uploads it, downloads the shared name list, merges its own name in
 * and uploads the list again. Most tests seed the store before the server starts, open a device,
 * act as the player would, then step frames until the exchange has ended. Failure cases check
 * which local files survive and what message the player reads.
 */
#include <gtest/gtest.h>

#include "ExchangeFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/storage/PersistentRoutines.h"
#include "game/storage/uploadBuilding.h"
#include "support/CuttingRelay.h"

namespace {

using engine::Log;
using engine::Vec2;
using engine::Vec3;

// The empty subclass gives the parameterised suite its own name; the instantiation at the end
// supplies the store kinds.
class BuildingExchange : public ExchangeOnEveryStore {};

TEST_P(BuildingExchange, ASaveSharesItsFileAndAddsItsNameToTheServersList) {
    Seed("buildingNameList.bin", ListOf({"Hut"}));
    StartServer();
    OpenDevice();
    Place(Vec3(1, 0.5f, -2));
    Place(Vec3(1, 1.5f, -2), "3");
    Save("My House");
    // At once, and when the exchange has ended.
    EXPECT_TRUE(Shown("SaveResult"));
    EXPECT_EQ(TextOf("SaveResult"), "Saved");
    ASSERT_TRUE(Answered(2)) << server->Log();
    // The message is waited for separately, since the end of the counted exchanges need not fall
    // on the frame that changes the text.
    ASSERT_TRUE(StepUntil([&] { return TextOf("SaveResult") != "Saved"; }));
    EXPECT_EQ(TextOf("SaveResult"), "Shared");

    EXPECT_EQ(Stored("building|My House.bin"), Local("My House.bin"));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Hut", "My House"}));
    // The local copy holds the merge, and the log tells each step.
    EXPECT_EQ(format::NrbfReader::ReadStringList(Local("buildingNameList.bin")).Count(), 2);
    for (const char* line : {"downloading and writing to disk", "uploading", "overwriting",
                             "stored building|My House.bin", "name list merged"})
        EXPECT_TRUE(Log::Contains(line)) << line;
    // The merged list must be larger than the downloaded one, as it gained a name: \"Hut\" alone
    // came down, \"Hut\" and \"My House\" go up.
    EXPECT_GT(library->uploadingListSize, library->downloadedListSize);
    EXPECT_FALSE(library->dlEnded);

    // The next attempt clears the message, even one that is refused.
    library->save();
    // The bar character separates the fields of a building's records, so a name containing it is
    // refused.
    nameField->SetText("a|b");
    library->saveButton();
    EXPECT_FALSE(Shown("SaveResult"));
    EXPECT_EQ(TextOf("SaveResult"), "");
}

TEST_P(BuildingExchange, TheListGoesUpOnlyWhenItGrewPastAReadableDownload) {
    struct Case {
        int downloaded, uploading;
        bool readable, uploads;
    };
    // An upload needs all three: a readable download, a downloaded size above zero, and growth. So
    // 300 to 340 goes up, while an equal or smaller list, an empty download or an unreadable one
    // stays back, which keeps a bad download from replacing the server's names.
    const Case cases[] = {{300, 340, true, true},
                          {300, 300, true, false},
                          {300, 200, true, false},
                          {0, 340, true, false},
                          {300, 340, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(game::saveBuilding::ShouldUploadList(c.downloaded, c.uploading, c.readable),
                  c.uploads)
            << c.downloaded << " -> " << c.uploading << (c.readable ? "" : " unreadable");
}

TEST_P(BuildingExchange, TwoSavesAtOnceBothEndInTheList) {
    StartServer();
    OpenDevice();
    Place(Vec3(0, 0.5f, 0));
    Save("First");
    app->StepFrame();
    Save("Second");
    // One save waits for two, so two saves wait for four. Were both to download the list before
    // either uploaded it, the later upload would drop the other's name; counting exactly one of
    // each also catches a name merged twice.
    ASSERT_TRUE(Answered(4)) << server->Log();
    const std::vector<std::string> names = StoredNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "First"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Second"), 1);
    EXPECT_FALSE(Stored("building|First.bin").empty());
    EXPECT_FALSE(Stored("building|Second.bin").empty());
}

TEST_P(BuildingExchange, LeavingTheSceneRightAfterASaveStillShares) {
    StartServer();
    OpenDevice();
    Place(Vec3(0, 0.5f, 0));
    Save("Leaver");
    app->AddNamedScene("Elsewhere", [](engine::Scene&) {});
    app->LoadScene("Elsewhere");
    app->StepFrame();
    ASSERT_EQ(app->activeScene().name(), "Elsewhere");
    // `library` and `nameField` belong to the scene just left, so from here on only the server's
    // store and the device's files are looked at.
    ASSERT_TRUE(Answered(2)) << server->Log();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Leaver"}));
    EXPECT_EQ(Stored("building|Leaver.bin"), Local("Leaver.bin"));
}

TEST_P(BuildingExchange, TheOnlineListLaysOutOneButtonPerSharedName) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("Name " + std::to_string(i));
    Seed("buildingNameList.bin", ListOf(names));
    StartServer();
    struct Case {
        int screenHeight;
        float lastY;
        Vec2 panel;
    };
    // Row i sits at -30 - cap * i, so the twelfth is at -30 - 11 * 25 = -305 on the tall screen
    // and -30 - 11 * 35 = -415 on the short one. The panel's height is thirteen rows, one more
    // than there are names: 13 * 25 = 325 and 13 * 35 = 455.
    for (const Case& c : {Case{1920, -305, {220, 325}}, Case{800, -415, {220, 455}}}) {
        SCOPED_TRACE(c.screenHeight);
        OpenDevice();
        app->screen().height = c.screenHeight;
        ShowOnlineList();
        library->getLinksAndPrintBuildingListToTable();  // ignored while the first runs
        EXPECT_TRUE(library->loadingAnim->activeSelf());
        ASSERT_TRUE(StepUntil([&] { return !library->loadingAnim->activeSelf(); }));

        const float cap = c.screenHeight > 1000 ? 25.0f : 35.0f;
        // Exactly twelve also shows that the second, ignored call added no buttons of its own.
        ASSERT_EQ(app->FindAllWithTag("buildingButton").size(), 12u);
        for (int i = 0; i < 12; ++i) {
            engine::Entity* button = app->Find("Shared" + std::to_string(i));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->transform().Find("Text")->entity().GetComponent<engine::Text>()->text,
                      names[i]);
            EXPECT_EQ(button->GetComponent<engine::RectTransform>()->anchoredPosition,
                      Vec2(0, -30 - cap * i));
        }
        EXPECT_EQ(app->Find("Shared11")->GetComponent<engine::RectTransform>()->anchoredPosition.y,
                  c.lastY);
        EXPECT_EQ(
            library->buildingListElementPanel->GetComponent<engine::RectTransform>()->sizeDelta,
            c.panel);
        EXPECT_EQ(Local("buildingNameList.bin"), ListOf(names));
    }
}

TEST_P(BuildingExchange, AnOnlineLoadRebuildsTheSharedBuildingAndClosesThePanels) {
    Seed("buildingNameList.bin", ListOf({"My House"}));
    // After the building's name and the element's label come three numbers for position, three for
    // scale and then the material. The second record thus gives position (1, 2, -2) and scale (1,
    // 2, 1), as checked below.
    Seed("building|My House.bin", BuildingOf({"My House|element0|1|0.5|-2|1|1|1|1 (Instance)|P1",
                                              "My House|element1|1|2|-2|1|2|1|2 (Instance)|P1"}));
    StartServer();
    OpenDevice();
    library->save();
    ShowOnlineList();
    ASSERT_TRUE(StepUntil([&] { return app->Find("Shared0") != nullptr; }));
    ASSERT_TRUE(StepUntil([&] { return !library->loadingAnim->activeSelf(); }));

    app->Find("Shared0")->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(Shown("LoadingAnimPanel2"));
    ASSERT_TRUE(StepUntil([&] { return Boxes().size() == 2; }));
    EXPECT_EQ(Boxes()[1]->transform().position(), Vec3(1, 2, -2));
    EXPECT_EQ(Boxes()[1]->transform().localScale(), Vec3(1, 2, 1));
    // The download is kept under the percent-encoded name, whereas a save writes \"My House.bin\".
    // For a name that needs no encoding, such as \"Shapes\", the two are the same file.
    EXPECT_EQ(Local("My%20House.bin"), Stored("building|My House.bin"));
    EXPECT_EQ(library->elementInfoArray.size(), 2u);
    // The panels are checked one frame after the boxes appear, which gives the load time to finish
    // closing them.
    app->StepFrame();
    EXPECT_FALSE(Shown("LoadingAnimPanel2"));
    EXPECT_FALSE(Shown("SavePanel"));
    EXPECT_FALSE(Shown("Building List"));
    EXPECT_TRUE(app->FindAllWithTag("buildingButton").empty());
}

TEST_P(BuildingExchange, EveryTemplateTurnedComesBackOnlineAsItWasSaved) {
    StartServer();
    OpenDevice();
    const std::vector<engine::Entity*> saved = PlaceEveryTemplateTurned();
    ASSERT_EQ(saved.size(), 6u);
    Save("Shapes");
    ASSERT_TRUE(StepUntil([&] { return TextOf("SaveResult") == "Shared"; })) << server->Log();
    // What comes back is what the server serves, not the file the save wrote.
    std::filesystem::remove(Device() / "Shapes.bin");

    ShowOnlineList();
    ASSERT_TRUE(StepUntil([&] { return app->Find("Shared0") != nullptr; }));
    app->Find("Shared0")->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(StepUntil([&] { return !Rebuilt().empty(); }));
    EXPECT_EQ(Local("Shapes.bin"), Stored("building|Shapes.bin"));
    const std::vector<engine::Entity*> loaded = Rebuilt();
    // ExpectAsSaved tolerates extra entities after the saved ones, so the exact count is checked
    // here. It then compares index by index, which relies on the rebuild keeping the saved order.
    ASSERT_EQ(loaded.size(), saved.size());
    ExpectAsSaved(saved, loaded);
}

TEST_P(BuildingExchange, AFailedOnlineLoadRebuildsNothingAndKeepsTheLocalCopy) {
    // Listed but never uploaded: the server answers 404.
    Seed("buildingNameList.bin", ListOf({"Gone Away", "../x"}));
    StartServer();
    OpenDevice();
    // This copy lies under the very name the download would be written to, so a failed load that
    // touched the file would show up in the comparison with `before`.
    std::ofstream(Device() / "Gone%20Away.bin", std::ios::binary)
        << BuildingOf({"Gone Away|element0|0|0.5|0|1|1|1|1 (Instance)|Me"});
    const std::string before = Local("Gone%20Away.bin");
    library->save();
    ShowOnlineList();
    ASSERT_TRUE(StepUntil([&] { return app->Find("Shared1") != nullptr; }));

    for (const char* button : {"Shared0", "Shared1"}) {
        SCOPED_TRACE(button);
        app->Find(button)->GetComponent<engine::Button>()->Click();
        ASSERT_TRUE(StepUntil([&] { return Log::Contains("was not loaded"); }));
        app->StepFrame();
        EXPECT_FALSE(Shown("LoadingAnimPanel2"));
        EXPECT_TRUE(Shown("SavePanel"));
        EXPECT_EQ(app->FindAllWithTag("buildingButton").size(), 2u);
        EXPECT_TRUE(Boxes().empty());
        // Without clearing, the wait for the second button would be met at once by the first
        // button's log line.
        Log::ClearCapture();
    }
    EXPECT_EQ(Local("Gone%20Away.bin"), before);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.bin"));
    // Stopped first: the server writes out every request line at exit.
    server->StopWith(SIGTERM);
    // The name \"../x\" must be turned down on the device, before any request is made, and not
    // merely answered with an error.
    EXPECT_EQ(server->Log().find("GET /incoming/buildings/building|..%2Fx.bin"), std::string::npos);
}

TEST_P(BuildingExchange, AServerAnswering404ToEverythingGetsNothingAndThePlayerReadsWhy) {
    StartServer();
    // Every address under this base is unknown to the server.
    Open(Base() + "/elsewhere", Device());
    std::ofstream(Device() / "buildingNameList.bin", std::ios::binary) << ListOf({"Mine"});
    Place(Vec3(0, 0.5f, 0));
    Save("Tower");
    EXPECT_EQ(TextOf("SaveResult"), "Saved");
    ASSERT_TRUE(Answered(2));
    ASSERT_TRUE(StepUntil([] { return Log::Contains("Sharing \"Tower\" ended"); }));
    EXPECT_TRUE(Log::Contains("status 404")) << server->Log();
    EXPECT_TRUE(Log::Contains("Error during upload: "));
    EXPECT_EQ(TextOf("SaveResult"), "Not shared: the server answered 404 (not found)");
    // No list there is an empty list, which the local copy follows; the server got nothing.
    EXPECT_EQ(Local("buildingNameList.bin"), ListOf({"Tower"}));
    EXPECT_EQ(StoredNames(), std::vector<std::string>{});

    ShowOnlineList();
    ASSERT_TRUE(StepUntil([&] { return !library->loadingAnim->activeSelf(); }));
    EXPECT_TRUE(app->FindAllWithTag("buildingButton").empty());
    EXPECT_TRUE(Shown("OnlineListMessage"));
    EXPECT_EQ(TextOf("OnlineListMessage"), game::saveBuilding::kNothingShared);
}

TEST_P(BuildingExchange, AServerThatStopsMidSaveLeavesTheLocalFilesAndSaysWhy) {
    StartServer();
    OpenDevice();
    const std::string localList = ListOf({"Mine"});
    std::ofstream(Device() / "buildingNameList.bin", std::ios::binary) << localList;
    Place(Vec3(0, 0.5f, 0));

    // Stopped before the save: nothing answers at all.
    server->StopWith(SIGKILL);
    Save("Tower");
    ASSERT_TRUE(Answered(2));
    // With no answer there is no list to follow, so \"Mine\" stays and \"Tower\" is added. A 404
    // differs: it counts as an empty list, and \"Mine\" goes.
    EXPECT_EQ(Local("buildingNameList.bin"), ListOf({"Mine", "Tower"}));
    EXPECT_TRUE(Log::Contains("The name list download failed"));
    EXPECT_TRUE(Log::Contains("the local copy stays as it was"));
    EXPECT_TRUE(Log::Contains("Error during upload: "));
    // The building itself is written whole, with its one element, whatever becomes of the sharing.
    EXPECT_EQ(format::NrbfReader::ReadStringArray(Local("Tower.bin")).size(), 1u);
    // The result text is read only after this log line, once the sharing has come to its end.
    ASSERT_TRUE(StepUntil([] { return Log::Contains("Sharing \"Tower\" ended"); }));
    EXPECT_EQ(TextOf("SaveResult"), "Not shared: the server could not be reached");
    // The local copy is not the server's list: the online list does not pass it off as one.
    ShowOnlineList();
    ASSERT_TRUE(StepUntil([&] { return !library->loadingAnim->activeSelf(); }));
    EXPECT_TRUE(app->FindAllWithTag("buildingButton").empty());
    EXPECT_EQ(TextOf("OnlineListMessage"), game::saveBuilding::kUnreachable);
    EXPECT_EQ(Local("buildingNameList.bin"), ListOf({"Mine", "Tower"}));

    // Stopped between the list download and the list upload: a relay in front of the server
    // kills it when the list upload's file part begins, before the server has that request.
    Log::ClearCapture();
    StartServer();
    tests::support::CuttingRelay relay(server->Port(), "filename=\"buildingNameList.bin\"",
                                       [&] { server->StopWith(SIGKILL); });
    // The device talks to the relay instead of the server, but keeps its folder and so the list
    // left by the first half, \"Mine\" and \"Tower\".
    Open(relay.Base(), Device());
    Place(Vec3(0, 0.5f, 0));
    Save("Castle");
    ASSERT_TRUE(Answered(2));
    ASSERT_TRUE(relay.Cut());
    EXPECT_TRUE(Log::Contains("Error during upload: "));
    EXPECT_EQ(format::NrbfReader::ReadStringArray(Local("Castle.bin")).size(), 1u);
    // The download did arrive whole, so the server's (then empty) list took the local copy's
    // place, with this save's name merged in.
    EXPECT_EQ(Local("buildingNameList.bin"), ListOf({"Castle"}));
    EXPECT_EQ(StoredNames(), std::vector<std::string>{});
}

TEST_P(BuildingExchange, uploadBuildingSendsHebeWhenItIsThere) {
    StartServer();
    OpenDevice();
    const std::string hebe = BuildingOf({"hebe|element0|0|0.5|0|1|1|1|1 (Instance)|P"});
    std::ofstream(Device() / "hebe.bin", std::ios::binary) << hebe;
    // Adding the component is enough to start the upload; nothing else is called on it.
    app->activeScene().CreateEntity("uploader").AddComponent<game::uploadBuilding>();
    ASSERT_TRUE(Answered(1));
    EXPECT_EQ(Stored("building|hebe.bin"), hebe);

    // A file that is not a building is not sent over the server's copy.
    std::ofstream(Device() / "hebe.bin", std::ios::binary) << "not a building";
    app->activeScene().CreateEntity("uploader").AddComponent<game::uploadBuilding>();
    // The count runs on from the first upload, and a refused file counts too, so the wait ends
    // although nothing was sent.
    ASSERT_TRUE(Answered(2));
    EXPECT_TRUE(Log::Contains("\"hebe\" is not uploaded"));
    EXPECT_EQ(Stored("building|hebe.bin"), hebe);
}

// Each test above runs once per store kind, so the exchange has to behave the same whichever way
// the server keeps its files.
INSTANTIATE_TEST_SUITE_P(Stores, BuildingExchange, EveryStoreKind(), StoreName);

}  // namespace
