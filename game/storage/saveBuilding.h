#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Event.h"
#include "engine/ui/Text.h"
#include "format/Exchange.h"
#include "format/StringArray.h"
#include "format/StringList.h"
#include "game/editor/BuildingElements.h"
#include "game/storage/ServerAddresses.h"

namespace game {

// The building library of the Build Scene and its online side. Saving stores each element tagged
// "placed" as a record in the stored settings (slots "Building0".."Building9" hold the names,
// NAME + "element" + i the records, NAME + "elementNumber" their count), writes the building
// file into the data folder, then shares the name and the file with the building server. The
// library's buttons load a building back from stored settings; the online list loads a shared
// one from the server.
//
// A save's sharing steps run on PersistentRoutines, so leaving the scene right after a save does
// not drop the share; each save keeps its own download size, merge flag and name (SaveShare),
// and the fields below only mirror the latest step while this behaviour lives. The saves of one
// player take their turn: a save's list merge starts once the save before it has uploaded its
// list, so no two merges of one player overlap.
//
// The body is split by job: saveBuildingLibrary.cpp (slots, stored settings, local files),
// saveBuildingExchange.cpp (the routines that talk to the server) and saveBuildingListView.cpp
// (the buttons of both lists and their layout).
class saveBuilding : public engine::Behaviour {
public:
    // What the player reads of a save: at once, then when its exchange has ended.
    static constexpr const char* kSaved = "Saved";
    static constexpr const char* kShared = "Shared";
    static constexpr const char* kNotShared = "Not shared: ";
    // Over the online list when the server's list could not be had, or holds no name.
    static constexpr const char* kUnreachable = "Could not reach the server";
    static constexpr const char* kNothingShared = "No building is shared yet";

    static constexpr int kSlots = 10;
    static constexpr const char* kSlotKey = "Building";
    static constexpr const char* kNameEntity = "BuildingSaveName";
    static constexpr const char* kLibraryButtonTemplate = "buildingListButton";
    static constexpr const char* kOnlineButtonTemplate = "buildingListNameButton";
    // The most names a name list may hold here (twice what the building server lists by
    // default) and the most records a building file may hold (what the editor places): a
    // file of more is refused before its texts are copied.
    static constexpr std::size_t kMaxListNames = 100000;
    static constexpr std::size_t kMaxBuildingRecords = BuildingElements::MAX_ELEMENTS;
    // The most bytes a list of kMaxListNames building names takes: each name costs its text (at
    // most format::Exchange::kMaxBuildingNameBytes) and 7 bytes of its record, the list's class
    // record and spare entries a few hundred. A larger download is refused before it is read.
    static constexpr std::size_t kMaxListBytes =
        kMaxListNames * (format::Exchange::kMaxBuildingNameBytes + 7) + 4096;

    std::vector<engine::Ref<engine::Entity>> buildingElements;
    format::StringArray elementInfoArray;
    format::StringList buildingNameList;
    std::string savePath;
    std::string uploadURL;
    std::string downloadURL;
    std::string nameListURL;
    engine::Ref<engine::Entity> debugText;  // set in the scene
    // Runs once a save has recorded the building in the stored settings.
    engine::Event<> onSaved;
    engine::Ref<engine::Entity> buildingListElementPanel;  // set in the scene
    engine::Ref<engine::Entity> loadingAnim;               // set in the scene
    // Where the library's buttons go (the load panel's list area); the load panel when unset.
    engine::Ref<engine::Entity> libraryButtonPanel;
    // The editor's panels that the library and the exchange show and hide, handed over by the
    // scene.
    struct Panels {
        engine::Ref<engine::Entity> savePanel;          // "SavePanel"
        engine::Ref<engine::Entity> loadPanel;          // "LoadPanel"
        engine::Ref<engine::Entity> buildingListPanel;  // "Building List"
        engine::Ref<engine::Entity> loadingAnimPanel;   // "LoadingAnimPanel2"
    };
    Panels panels;
    // Where the outcome of the latest save shows, out of the save panel; hidden while empty.
    engine::Ref<engine::Entity> saveResult;
    // A text over the online list: why it is empty; hidden while the list shows names.
    engine::Ref<engine::Entity> onlineListMessage;
    bool dlEnded = false;
    int downloadedListSize = 0;
    int uploadingListSize = 0;
    int buttonCap = 0;

    void OnCreate() override;
    void OnFirstFrame() override;
    // Moves the online list's buttons to the rows in view as it scrolls.
    void OnFrame() override;

    // Panels.
    void save();
    void load();
    void cancel();

    // The local library.
    void saveButton();
    void saveBuildingList();
    void createBuildingListButton();
    void loadButton(const engine::Text& buildingButtonName);

    // Sharing on save.
    void addBuildingNameToList(const std::string& buildingName);
    // Starts the upload of the saved building file.
    void UploadFileCo(const std::string& uploadURL, const std::string& buildingName);

    // The online list and the online load.
    void getLinksAndPrintBuildingListToTable();
    void loadOnlineButton(const engine::Text& buildingButtonName);

    // Each starts the routine of the same name; nothing in the game calls them.
    void UploadFile(const std::string& uploadURL, const std::string& buildingName);
    void downloadFile(const std::string& downloadURL, const std::string& buildingName);
    void downloadBuildingNameList(const std::string& downloadURL, const std::string& buildingName);
    void uploadBuildingNameList(const std::string& uploadURL);
    void downloadBuildingList(const std::string& downloadURL);

    // Reads the building file NAME.bin of the folder and uploads it as "building|NAME.bin",
    // logging the outcome; a file that is missing, is no plain file or does not read as a
    // building is not sent. The request is cancelled when owner is destroyed. `ended` hears ""
    // once the server kept the file, else why it was not shared, in the player's words.
    static engine::Routine UploadBuildingFile(std::string uploadURL, std::string folder,
                                              std::string buildingName, const engine::Object* owner,
                                              std::function<void(const std::string&)> ended = {});

    // Why a name is refused before anything is saved under it, or "".
    static std::string RefusedName(const std::string& name);

    // Routine B's rule: the merged list goes up only when it grew past a download that read as
    // a name list.
    static bool ShouldUploadList(int downloadedListSize, int uploadingListSize,
                                 bool downloadReadable);
    // The vertical spacing of the online list's buttons for a screen of this height in pixels.
    static int ButtonCapFor(int screenHeight);

    // The outcome of one save's two uploads, told on saveResult when both have ended.
    struct SaveOutcome {
        engine::Ref<saveBuilding> library;
        std::string buildingName;
        int save = 0;  // the library's count of saves when it was made
        int pending = 2;
        std::string failure;  // the first reason a part was not shared
        void Ended(const std::string& why);
    };

    // One save's share of the name list.
    struct SaveShare {
        std::string buildingName;
        std::string folder;  // the data folder, for the local list copy
        int downloadedListSize = 0;
        bool listReadable = false;  // the download read as a name list
        std::string listFailure;    // why it did not, in the player's words
        bool dlEnded = false;
        bool merged = false;    // the merge has run, written or not
        bool finished = false;  // the list upload has ended, or will not run
        std::string mergedBytes;
        format::StringList list;
        std::shared_ptr<SaveShare> before;  // the same player's save before this one
        std::shared_ptr<SaveOutcome> outcome;
    };

private:
    // Routines; the save's run on PersistentRoutines and reach this behaviour through `self`.
    static engine::Routine downloadBuildingNameListCo(engine::Ref<saveBuilding> self,
                                                      std::string downloadURL,
                                                      std::shared_ptr<SaveShare> share);
    static engine::Routine UploadBuildingNameListCo(engine::Ref<saveBuilding> self,
                                                    std::string uploadURL,
                                                    std::shared_ptr<SaveShare> share);
    engine::Routine downloadBuildingListCo(std::string downloadURL);
    engine::Routine loadOnlineButtonInnerVoid(std::string buildingName);
    struct Download {
        bool finished = false;
        std::string failure;  // "" when the local copy was written
    };
    engine::Routine downloadFileCo(std::string downloadURL, std::string buildingName,
                                   std::shared_ptr<Download> result);

    std::string TypedName() const;
    void ShowDebugText(const std::string& message);
    void ShowSaveResult(const std::string& text);
    void ShowOnlineListMessage(const std::string& text);
    void WriteBuildingFile(const std::string& name);
    static void Show(const engine::Ref<engine::Entity>& entity, bool shown);

    // The list view.
    void ReplaceButtons(std::vector<engine::Ref<engine::Entity>>& buttons);
    engine::Entity* CloneButton(const char* templateName, engine::Transform& panel,
                                const std::string& label, engine::Vec2 anchoredPosition,
                                const std::string& name);
    void ShowOnlineList(format::StringList names);
    void ShowRowsInView();
    void CloseAfterOnlineLoad();

    ServerAddresses addresses_;
    int saves_ = 0;
    // The outcome of the save under way, which its list share and its upload report to.
    std::shared_ptr<SaveOutcome> outcome_;
    engine::RoutineHandle listRoutine_;
    bool lastDownloadReadable_ = false;
    std::vector<engine::Ref<engine::Entity>> libraryButtons_;
    // The online list's names and the rows [first, last) that onlineButtons_ show, in order.
    format::StringList onlineNames_;
    std::pair<std::size_t, std::size_t> onlineRows_{0, 0};
    std::vector<engine::Ref<engine::Entity>> onlineButtons_;
};

}  // namespace game
