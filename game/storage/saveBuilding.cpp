#include "game/storage/saveBuilding.h"

#include "engine/core/Log.h"
#include "game/storage/LocalFiles.h"
#include "game/storage/PersistentRoutines.h"

namespace game {

using engine::Entity;
using engine::Ref;

void saveBuilding::OnCreate() {
    addresses_ = ServerAddresses::FromPublisherSettings();
    uploadURL = addresses_.uploadURL;
    downloadURL = addresses_.downloadURL;
    nameListURL = addresses_.nameListURL;
}

void saveBuilding::OnFirstFrame() {
    savePath = engine::app().services().dataFolder().string();
    dlEnded = false;
}

void saveBuilding::Show(const Ref<Entity>& entity, bool shown) {
    if (Entity* e = entity.get()) e->SetActive(shown);
}

// --- panels

void saveBuilding::save() {
    Show(panels.savePanel, true);
    Show(panels.loadPanel, false);
}

void saveBuilding::load() {
    createBuildingListButton();
    Show(panels.savePanel, false);
    Show(panels.loadPanel, true);
}

void saveBuilding::cancel() {
    Show(panels.savePanel, false);
    Show(panels.loadPanel, false);
}

// --- what the player reads

void saveBuilding::ShowDebugText(const std::string& message) {
    if (!message.empty()) engine::Log::Warning(message);
    if (Entity* e = debugText.get())
        if (auto* label = e->GetComponentInChildren<engine::Text>(true)) label->text = message;
}

void saveBuilding::ShowSaveResult(const std::string& text) {
    Entity* e = saveResult.get();
    if (!e) return;
    if (auto* label = e->GetComponentInChildren<engine::Text>(true)) label->text = text;
    e->SetActive(!text.empty());
}

void saveBuilding::ShowOnlineListMessage(const std::string& text) {
    Entity* e = onlineListMessage.get();
    if (!e) return;
    if (auto* label = e->GetComponentInChildren<engine::Text>(true)) label->text = text;
    e->SetActive(!text.empty());
}

void saveBuilding::SaveOutcome::Ended(const std::string& why) {
    if (failure.empty()) failure = why;
    if (--pending > 0) return;
    const std::string text = failure.empty() ? std::string(kShared) : kNotShared + failure;
    engine::Log::Info("Sharing \"" + buildingName + "\" ended: " + text);
    // A later save's outcome is the one on screen.
    if (saveBuilding* s = library.get(); s && s->saves_ == save) s->ShowSaveResult(text);
}

// --- entry points nothing in the game calls

void saveBuilding::UploadFile(const std::string& uploadURL, const std::string& buildingName) {
    UploadFileCo(uploadURL, buildingName);
}

void saveBuilding::downloadFile(const std::string& downloadURL, const std::string& buildingName) {
    StartRoutine(downloadFileCo(downloadURL, buildingName, std::make_shared<Download>()));
}

void saveBuilding::downloadBuildingNameList(const std::string& downloadURL,
                                            const std::string& buildingName) {
    auto share = std::make_shared<SaveShare>();
    share->buildingName = buildingName;
    share->folder = savePath;
    share->list = buildingNameList;
    PersistentRoutines::Start(downloadBuildingNameListCo(this, downloadURL, share));
}

void saveBuilding::uploadBuildingNameList(const std::string& uploadURL) {
    // The local copy, measured against the last list download of a save.
    auto share = std::make_shared<SaveShare>();
    share->downloadedListSize = downloadedListSize;
    share->listReadable = lastDownloadReadable_;
    std::string why;
    share->mergedBytes = LocalFiles::Read(LocalFiles::NameListPath(savePath), why).value_or("");
    share->merged = true;
    PersistentRoutines::Start(UploadBuildingNameListCo(this, uploadURL, share));
}

void saveBuilding::downloadBuildingList(const std::string& downloadURL) {
    StartRoutine(downloadBuildingListCo(downloadURL));
}

}  // namespace game
