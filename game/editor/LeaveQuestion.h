#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace game {

// Asks before the grid editor is left with a building that was not saved: every way out (the
// Menu and Palette buttons, and whatever does what Menu does) goes through Leave. The building
// counts as saved when its elements are the ones of the last save, none added and none taken
// back since.
class LeaveQuestion : public engine::Behaviour {
public:
    static constexpr const char* kQuestion = "Leave without saving?";

    engine::Ref<engine::Entity> panel;  // the question, with Leave and Stay; hidden until asked

    // Leaves at once (runs `leave`) when nothing is unsaved; else shows the question, whose
    // Leave button runs it.
    void Leave(std::function<void()> leave);
    void Confirm();  // the question's Leave
    void Stay();     // the question's Stay: nothing happens
    // The elements as they stand are the saved building.
    void Saved();
    bool Unsaved() const;

private:
    std::vector<engine::Ref<engine::Entity>> saved_;
    std::function<void()> leave_;
};

}  // namespace game
