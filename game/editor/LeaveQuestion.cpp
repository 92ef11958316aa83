/*
 * Lets the editor be left at once, or holds the action back while the elements differ from the
 * last save. Saved records the placed and floating elements and Unsaved compares the present ones
 * with them; Leave stores the action for Confirm to run or Stay to drop.
 */
#include "game/editor/LeaveQuestion.h"
#include "game/core/Tags.h"

#include <algorithm>

#include "engine/core/App.h"
#include "game/editor/BuildingElements.h"

namespace game {

namespace {

std::vector<engine::Entity*> Elements() {
    engine::App& app = engine::app();
    std::vector<engine::Entity*> all = app.FindAllWithTag(tags::kPlaced);
    for (engine::Entity* e : app.FindAllWithTag(tags::kNotPlaced)) all.push_back(e);
    return all;
}

}  // namespace

void LeaveQuestion::Leave(std::function<void()> leave) {
    if (!Unsaved()) {
        if (leave) leave();
        return;
    }
    leave_ = std::move(leave);
    if (engine::Entity* p = panel.get()) p->SetActive(true);
}

void LeaveQuestion::Confirm() {
    if (engine::Entity* p = panel.get()) p->SetActive(false);
    // Taken out of the member first, so that the action may call Leave again without its new
    // action being cleared.
    std::function<void()> leave = std::move(leave_);
    leave_ = nullptr;
    if (leave) leave();
}

void LeaveQuestion::Stay() {
    leave_ = nullptr;
    if (engine::Entity* p = panel.get()) p->SetActive(false);
}

void LeaveQuestion::Saved() {
    saved_.clear();
    for (engine::Entity* e : Elements()) saved_.emplace_back(e);
}

bool LeaveQuestion::Unsaved() const {
    const std::vector<engine::Entity*> now = Elements();
    // Equal counts alone are not enough: one element taken back and another added leaves the count
    // the same, and the search below finds the newcomer.
    if (now.size() != saved_.size()) return true;
    return std::any_of(now.begin(), now.end(), [&](engine::Entity* e) {
        return std::none_of(saved_.begin(), saved_.end(),
                            [e](const engine::Ref<engine::Entity>& s) { return s.get() == e; });
    });
}

}  // namespace game
