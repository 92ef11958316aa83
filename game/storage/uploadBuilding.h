#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

// Uploads the building file "hebe.bin" of the data folder on its first frame.
class uploadBuilding : public engine::Behaviour {
public:
    static constexpr const char* kBuildingName = "hebe";

    std::string uploadURL;

    void OnCreate() override;
    void OnFirstFrame() override;
    void UploadFile(const std::string& uploadURL);
};

}  // namespace game
