// saveBuilding's list view: the library's buttons in the load panel and the shared names'
// buttons in the online list, cloned from their templates and laid out.
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Tags.h"
#include "game/storage/saveBuilding.h"

namespace game {

using engine::Entity;
using engine::Log;
using engine::Ref;

void saveBuilding::ReplaceButtons(std::vector<Ref<Entity>>& buttons) {
    for (const Ref<Entity>& button : buttons)
        if (Entity* e = button.get()) engine::Destroy(*e);
    buttons.clear();
}

Entity* saveBuilding::CloneButton(const char* templateName, engine::Transform& panel,
                                  const std::string& label, engine::Vec2 anchoredPosition,
                                  const std::string& name) {
    Entity* original = engine::app().resources().LoadTemplate(templateName);
    if (!original) {
        Log::Warning(std::string("There is no template \"") + templateName + "\" for a button");
        return nullptr;
    }
    Entity& button = engine::app().Instantiate(*original, engine::Vec3(0.0f),
                                               engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    button.transform().SetParent(&panel, true);
    button.SetName(name);
    if (engine::Transform* child = button.transform().Find("Text"))
        if (auto* text = child->entity().GetComponent<engine::Text>()) text->text = label;
    if (auto* rect = button.GetComponent<engine::RectTransform>())
        rect->anchoredPosition = anchoredPosition;
    return &button;
}

void saveBuilding::createBuildingListButton() {
    ReplaceButtons(libraryButtons_);
    Entity* panel = libraryButtonPanel ? libraryButtonPanel.get() : panels.loadPanel.get();
    if (!panel) {
        Log::Warning("There is no load panel for the library's buttons");
        return;
    }
    engine::Settings& settings = engine::app().settings();
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::string key = kSlotKey + std::to_string(slot);
        if (!settings.HasKey(key)) continue;
        if (Entity* button = CloneButton(
                kLibraryButtonTemplate, panel->transform(), settings.GetString(key),
                engine::Vec2(0.0f, -75.0f - 30.0f * slot), kSlotKey + std::to_string(slot)))
            libraryButtons_.emplace_back(button);
    }
}

int saveBuilding::ButtonCapFor(int screenHeight) {
    return screenHeight <= 1000 ? 35 : 25;
}

void saveBuilding::ShowOnlineList(const format::StringList& names) {
    buttonCap = ButtonCapFor(engine::app().screen().height);
    ReplaceButtons(onlineButtons_);
    const auto& items = names.Items();
    ShowOnlineListMessage(items.empty() ? kNothingShared : "");
    Entity* panel = buildingListElementPanel.get();
    if (!panel) {
        Log::Warning("There is no panel for the online list's buttons");
        return;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const float y = -30.0f - static_cast<float>(i) * static_cast<float>(buttonCap);
        if (Entity* button =
                CloneButton(kOnlineButtonTemplate, panel->transform(), items[i].value_or(""),
                            engine::Vec2(0.0f, y), "Shared" + std::to_string(i)))
            onlineButtons_.emplace_back(button);
    }
    if (auto* rect = panel->GetComponent<engine::RectTransform>())
        rect->sizeDelta = engine::Vec2(
            220.0f, static_cast<float>(buttonCap) * static_cast<float>(items.size() + 1));
}

void saveBuilding::CloseAfterOnlineLoad() {
    cancel();
    for (Entity* button : engine::app().FindAllWithTag(tags::kBuildingButton))
        engine::Destroy(*button);
    Show(panels.buildingListPanel, false);
}

}  // namespace game
