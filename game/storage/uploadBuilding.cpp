/*
 * Takes the upload address from the publisher settings on creation and starts the upload routine
 * with it on the first frame, so OnCreate must have run before OnFirstFrame.
 */
#include "game/storage/uploadBuilding.h"

#include "engine/core/App.h"
#include "game/storage/ServerAddresses.h"
#include "game/storage/saveBuilding.h"

namespace game {

void uploadBuilding::OnCreate() {
    uploadURL = ServerAddresses::FromPublisherSettings().uploadURL;
}

void uploadBuilding::OnFirstFrame() {
    UploadFile(uploadURL);
}

void uploadBuilding::UploadFile(const std::string& url) {
    StartRoutine(saveBuilding::UploadBuildingFile(
        url, engine::app().services().dataFolder().string(), kBuildingName, this));
}

}  // namespace game
