// saveBuilding's list view: the library's buttons in the load panel and the shared names'
// buttons in the online list, cloned from their templates and laid out. The online list makes
// buttons only for the rows in its view and hands them to other rows as it scrolls, so a list
// of a hundred thousand names costs a screenful of buttons.
#include <algorithm>
#include <utility>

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

namespace {

void Label(Entity& button, const std::string& label, engine::Vec2 anchoredPosition,
           const std::string& name) {
    button.SetName(name);
    if (engine::Transform* child = button.transform().Find("Text"))
        if (auto* text = child->entity().GetComponent<engine::Text>()) text->text = label;
    if (auto* rect = button.GetComponent<engine::RectTransform>())
        rect->anchoredPosition = anchoredPosition;
}

// The online list's rows whose buttons reach into the view of the list (the column's parent
// rectangle), with one more each way: [first, last). Row i's centre lies 30 + i * cap under the
// column's top. Every row when the column is laid out on no view.
std::pair<std::size_t, std::size_t> RowsInView(const engine::RectTransform& column,
                                               std::size_t rows, int cap) {
    const engine::RectTransform* view = column.parentRect();
    const float scale = column.scaleFactor();
    if (!view || !(scale > 0.0f) || cap <= 0) return {0, rows};
    const float top = column.worldRect().max().y;
    const engine::Rect seen = view->worldRect();
    // The row at this depth under the column's top, moved by `shift` rows, within the list.
    auto row = [&](float pixelsUnderTop, double shift) {
        const double at = shift + (pixelsUnderTop / scale - 30.0) / cap;
        return at > 0.0 ? static_cast<std::size_t>(std::min(at, static_cast<double>(rows))) : 0;
    };
    const std::size_t first = row(top - seen.max().y, -1.0);
    const std::size_t last = row(top - seen.min().y, 2.0);
    return {std::min(first, last), last};
}

}  // namespace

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
    Label(button, label, anchoredPosition, name);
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

void saveBuilding::ShowOnlineList(format::StringList names) {
    buttonCap = ButtonCapFor(engine::app().screen().height);
    ReplaceButtons(onlineButtons_);
    onlineNames_ = std::move(names);
    onlineRows_ = {0, 0};
    const std::size_t count = onlineNames_.Items().size();
    ShowOnlineListMessage(count == 0 ? kNothingShared : "");
    Entity* panel = buildingListElementPanel.get();
    if (!panel) {
        Log::Warning("There is no panel for the online list's buttons");
        return;
    }
    if (auto* rect = panel->GetComponent<engine::RectTransform>())
        rect->sizeDelta =
            engine::Vec2(220.0f, static_cast<float>(buttonCap) * static_cast<float>(count + 1));
    ShowRowsInView();
}

void saveBuilding::OnFrame() {
    ShowRowsInView();
}

void saveBuilding::ShowRowsInView() {
    Entity* panel = buildingListElementPanel.get();
    const format::StringArray& names = onlineNames_.Items();
    if (!panel || names.empty()) return;
    const auto* column = panel->GetComponent<engine::RectTransform>();
    const std::pair<std::size_t, std::size_t> rows =
        column ? RowsInView(*column, names.size(), buttonCap)
               : std::pair<std::size_t, std::size_t>{0, names.size()};
    if (rows == onlineRows_) return;
    onlineRows_ = rows;
    const auto [first, last] = rows;
    while (onlineButtons_.size() > last - first) {
        if (Entity* e = onlineButtons_.back().get()) engine::Destroy(*e);
        onlineButtons_.pop_back();
    }
    for (std::size_t row = first; row < last; ++row) {
        const std::size_t k = row - first;
        const engine::Vec2 at(0.0f,
                              -30.0f - static_cast<float>(row) * static_cast<float>(buttonCap));
        const std::string name = "Shared" + std::to_string(row);
        if (k < onlineButtons_.size() && onlineButtons_[k]) {
            Label(*onlineButtons_[k], names[row].value_or(""), at, name);
        } else if (Entity* button = CloneButton(kOnlineButtonTemplate, panel->transform(),
                                                names[row].value_or(""), at, name)) {
            if (k < onlineButtons_.size())
                onlineButtons_[k] = button;
            else
                onlineButtons_.emplace_back(button);
        }
    }
}

void saveBuilding::CloseAfterOnlineLoad() {
    cancel();
    onlineNames_ = {};
    for (Entity* button : engine::app().FindAllWithTag(tags::kBuildingButton))
        engine::Destroy(*button);
    Show(panels.buildingListPanel, false);
}

}  // namespace game
