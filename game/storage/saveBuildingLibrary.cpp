// saveBuilding's library: the ten slots, the records in stored settings and the building files
// of the data folder.
#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/GameServices.h"
#include "engine/ui/TextField.h"
#include "format/StorageError.h"
#include "format/binarySerialization.h"
#include "game/core/Tags.h"
#include "game/storage/ElementRebuild.h"
#include "game/storage/ElementRecordFromEntity.h"
#include "game/storage/LocalBuildingFile.h"
#include "game/storage/saveBuilding.h"

namespace game {

using engine::Entity;
using engine::Log;

std::string saveBuilding::TypedName() const {
    Entity* field = engine::app().Find(kNameEntity);
    if (!field) {
        Log::Warning(std::string("There is no entity \"") + kNameEntity +
                     "\" to take the name from");
        return "";
    }
    if (auto* typed = field->GetComponent<engine::TextField>()) return typed->text();
    auto* label = field->GetComponentInChildren<engine::Text>();
    return label ? label->text : "";
}

std::string saveBuilding::RefusedName(const std::string& name) {
    // Records are pieces joined by "|": such a name could never be read back.
    if (name.find(format::ElementRecord::kSeparator) != std::string::npos)
        return "A building name cannot hold \"|\"; nothing was saved";
    // HTTP clients escape it in the upload's file name, so the shared file would not be the
    // one the list names.
    if (name.find('"') != std::string::npos)
        return "A building name cannot hold '\"'; nothing was saved";
    if (LocalBuildingFile::NamesGameFile(name))
        return "\"" + name + "\" is the name of one of the game's own files; nothing was saved";
    return "";
}

void saveBuilding::saveButton() {
    const std::string name = TypedName();
    // The message of an earlier attempt goes.
    ShowSaveResult("");
    ShowDebugText("");
    if (std::string refused = RefusedName(name); !refused.empty()) {
        ShowDebugText(refused);
        return;
    }
    engine::Settings& settings = engine::app().settings();
    saveBuildingList();

    buildingElements.clear();
    for (Entity* element : engine::app().FindAllWithTag(tags::kPlaced))
        buildingElements.emplace_back(element);
    elementInfoArray = format::StringArray();
    // The records and their count replace the old ones together: a save cut off midway leaves
    // the building as it was, never a mix of two saves.
    engine::Settings::Batch records;
    const std::string userName = engine::GameServices::Of(engine::app()).localUserName();
    for (std::size_t i = 0; i < buildingElements.size(); ++i) {
        try {
            format::ElementRecord record =
                ElementRecordFromEntity(*buildingElements[i], name, static_cast<int>(i));
            records.SetString(name + "element" + std::to_string(i), record.ToSettingsForm());
            record.userName = userName;
            elementInfoArray.push_back(record.ToFileForm());
        } catch (const format::StorageError& e) {
            // Its entry stays absent, so the file keeps one entry per element.
            elementInfoArray.AppendAbsent(1);
            Log::Error(std::string("Element ") + std::to_string(i) + " of \"" + name +
                       "\" was not recorded: " + e.what());
        }
    }
    records.SetInt(name + "elementNumber", static_cast<int>(buildingElements.size()));
    settings.Apply(std::move(records));
    onSaved.Invoke();
    ShowSaveResult(kSaved);

    WriteBuildingFile(name);
    outcome_ = std::make_shared<SaveOutcome>();
    outcome_->library = this;
    outcome_->buildingName = name;
    outcome_->save = ++saves_;
    addBuildingNameToList(name);
    UploadFileCo(uploadURL, name);
    outcome_.reset();
    cancel();
}

void saveBuilding::WriteBuildingFile(const std::string& name) {
    std::string refused;
    if (auto file = LocalBuildingFile::In(savePath, name, &refused)) {
        try {
            format::binarySerialization::WriteToBinaryFile(file->path(), elementInfoArray, false);
        } catch (const format::StorageError& e) {
            ShowDebugText(e.what());
        }
    } else {
        ShowDebugText(refused);
    }
}

void saveBuilding::saveBuildingList() {
    engine::Settings& settings = engine::app().settings();
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::string key = kSlotKey + std::to_string(slot);
        if (!settings.HasKey(key)) {
            settings.SetString(key, TypedName());
            return;
        }
    }
}

void saveBuilding::loadButton(const engine::Text& buildingButtonName) {
    const std::string name = buildingButtonName.text;
    engine::Settings& settings = engine::app().settings();
    const int count = std::max(0, settings.GetInt(name + "elementNumber"));
    const std::string why = ElementRebuild::Building(
        static_cast<std::size_t>(count), [&](std::size_t i) -> std::optional<std::string> {
            return settings.GetString(name + "element" + std::to_string(i));
        });
    if (!why.empty()) {
        Log::Warning("The building \"" + name + "\" was not loaded: " + why);
        return;
    }
    cancel();
}

}  // namespace game
