#pragma once
#include "game/core/IInputService.h"
#include "game/core/MonoManager.h"

namespace game {

// Turns the frame's pointer and key input into the five events of IInputService. Lives for the
// whole run.
class InputService : public MonoManager<InputService>, public IInputService {
public:
    static constexpr const char* kClassName = "InputService";

    engine::Event<>& OnMouseUp() override { return onMouseUp; }
    engine::Event<>& OnRightMouseUp() override { return onRightMouseUp; }
    engine::Event<>& OnMouseHeld() override { return onMouseHeld; }
    engine::Event<float>& MouseHeldDuration() override { return mouseHeldDuration; }
    engine::Event<>& OnEscapeClick() override { return onEscapeClick; }

    void OnCreate() override;
    void OnFrame() override;

    engine::Event<> onMouseUp;
    engine::Event<> onRightMouseUp;
    engine::Event<> onMouseHeld;
    engine::Event<float> mouseHeldDuration;
    engine::Event<> onEscapeClick;
    float mouseHeldTimer = 0.0f;
};

}  // namespace game
