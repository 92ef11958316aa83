#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/ui/Text.h"
#include "game/editor/BuildingElements.h"
#include "game/storage/ServerAddresses.h"
#include "game/storage/StringArray.h"
#include "game/storage/StringList.h"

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
// and the fields below only mirror the latest step while this behaviour lives.
class saveBuilding : public engine::Behaviour {
public:
    static constexpr int kSlots = 10;
    static constexpr const char* kSlotKey = "Building";
    static constexpr const char* kNameEntity = "BuildingSaveName";
    static constexpr const char* kLibraryButtonTemplate = "buildingListButton";
    static constexpr const char* kOnlineButtonTemplate = "buildingListNameButton";
    static constexpr const char* kButtonTag = "buildingButton";
    static constexpr const char* kPlacedTag = "placed";
    // The most names a name list may hold here (twice what the building server lists by
    // default) and the most records a building file may hold (what the editor places): a
    // file of more is refused before its texts are copied.
    static constexpr std::size_t kMaxListNames = 100000;
    static constexpr std::size_t kMaxBuildingRecords = BuildingElements::MAX_ELEMENTS;

    std::vector<engine::Ref<engine::Entity>> buildingElements;
    topple::StringArray elementInfoArray;
    topple::StringList buildingNameList;
    std::string savePath;
    std::string uploadURL;
    std::string downloadURL;
    std::string nameListURL;
    engine::Ref<engine::Entity> debugText;                 // set in the scene
    engine::Ref<engine::Entity> buildingListElementPanel;  // set in the scene
    engine::Ref<engine::Entity> loadingAnim;               // set in the scene
    // Where the library's buttons go (the load panel's list area); the load panel when unset.
    engine::Ref<engine::Entity> libraryButtonPanel;
    bool dlEnded = false;
    int downloadedListSize = 0;
    int uploadingListSize = 0;
    int buttonCap = 0;

    void OnCreate() override;
    void OnFirstFrame() override;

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
    // logging the outcome; a file that is missing or does not read as a building is not sent.
    // The request is cancelled when owner is destroyed.
    static engine::Routine UploadBuildingFile(std::string uploadURL, std::string folder,
                                              std::string buildingName,
                                              const engine::Object* owner);

    // Routine B's rule: the merged list goes up only when it grew past a download that read as
    // a name list.
    static bool ShouldUploadList(int downloadedListSize, int uploadingListSize,
                                 bool downloadReadable);
    // The vertical spacing of the online list's buttons for a screen of this height in pixels.
    static int ButtonCapFor(int screenHeight);

    // One save's share of the name list.
    struct SaveShare {
        std::string buildingName;
        std::string folder;  // the data folder, for the local list copy
        int downloadedListSize = 0;
        bool listReadable = false;  // the download read as a name list
        bool dlEnded = false;
        bool merged = false;  // the merge has run, written or not
        std::string mergedBytes;
        topple::StringList list;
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
    void ReplaceButtons(std::vector<engine::Ref<engine::Entity>>& buttons);
    engine::Entity* CloneButton(const char* templateName, engine::Transform& panel,
                                const std::string& label, engine::Vec2 anchoredPosition,
                                const std::string& name);

    ServerAddresses addresses_;
    engine::RoutineHandle listRoutine_;
    bool lastDownloadReadable_ = false;
    std::vector<engine::Ref<engine::Entity>> libraryButtons_;
    std::vector<engine::Ref<engine::Entity>> onlineButtons_;
};

}  // namespace game
