#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "game/play/ZovButton.h"

namespace game {

// A key that holds a button as a finger would: the key going down presses the button (its
// OnButtonDown) while a finger could reach it, and the key coming up, or this behaviour being
// disabled meanwhile, lets it go (OnButtonUp). The desktop's way to charge and fire a cannon.
class KeyHoldsButton : public engine::Behaviour {
public:
    engine::Key key = engine::Key::Space;
    engine::Ref<ZovButton> button;  // this entity's own when empty

    void OnFrame() override;
    void OnDisable() override;

private:
    void Release();
    bool held_ = false;
};

}  // namespace game
