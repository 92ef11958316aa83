/*
 * Keeps one panel of a list in view and moves through it by arrow buttons or keys. The first frame
 * collects the panels and sets the title; after that each click hides the old page, changes the
 * index, shows the new page and refreshes title and arrows. The paging stops at both ends and does
 * not wrap.
 */
#include "game/menu/CtrPanel.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace game {

void CtrPanel::OnFirstFrame() {
    textTitle = entity().GetComponentInChildren<engine::Text>();
    if (!panelTransform)
        engine::Log::Warning("Panel pager \"" + entity().name() + "\" has no panels parent");
    // The children are added after any panels already in the list, and their order is the page
    // order. The starting page's panel is not activated here, so the scene has to have it showing.
    if (engine::Entity* parent = panelTransform.get())
        for (engine::Transform* child : parent->transform().children())
            panels.emplace_back(&child->entity());
    isReady = true;
    SetTitle();
}

void CtrPanel::OnFrame() {
    if (panels.empty() || !isReady) return;
    engine::Input* input = engine::Input::Get();
    if (!input) return;
    if (input->GetKeyDown(engine::Key::Left))
        Click_Prev();
    else if (input->GetKeyDown(engine::Key::Right))
        Click_Next();
}

void CtrPanel::ShowPanel(int index, bool on) {
    if (index < 0 || index >= static_cast<int>(panels.size())) return;
    if (engine::Entity* panel = panels[static_cast<size_t>(index)].get()) panel->SetActive(on);
}

void CtrPanel::Click_Prev() {
    if (page >= 1 && page < static_cast<int>(panels.size())) {
        ShowPanel(page, false);
        --page;
        ShowPanel(page, true);
        SetTitle();
    }
}

void CtrPanel::Click_Next() {
    if (page < static_cast<int>(panels.size()) - 1) {
        ShowPanel(page, false);
        ++page;
        ShowPanel(page, true);
        SetTitle();
    }
}

void CtrPanel::SetTitle() {
    // With no panels the title and arrows stay as the scene set them.
    if (panels.empty() || page < 0 || page >= static_cast<int>(panels.size())) return;
    const int count = static_cast<int>(panels.size());
    // With three panels, page 0 hides the back arrow, page 2 hides the next arrow and page 1 shows
    // both.
    if (arrowBack) arrowBack->SetActive(page > 0);
    if (arrowNext) arrowNext->SetActive(page < count - 1);
    if (engine::Entity* panel = panels[static_cast<size_t>(page)].get())
        if (textTitle) textTitle->text = panel->name();
}

}  // namespace game
