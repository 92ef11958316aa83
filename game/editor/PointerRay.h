#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/App.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"

namespace engine {
class PhysicsWorld;
}

namespace game {

// The ray from the main camera through the pointer and what it strikes, cast once per frame
// however many elements ask: it is the same ray for all of them. Added to the app by the first
// asker.
class PointerRay : public engine::AppSystem {
public:
    struct Cast {
        engine::Ray ray;
        std::optional<engine::RaycastHit> hit;
        bool hasCamera = false;
        // The primary pointer is down (held, or pressed and let go within the frame).
        bool pointerDown = false;
    };

    // The app's, added on the first call. It lives as long as the app: callers may keep it.
    static PointerRay& Of(engine::App& app);
    const Cast& ThisFrame();
    // Whether the pointer is over a widget or a GUI button this frame; asked only by an element
    // that would move, since it looks at every widget.
    bool OverUi();

private:
    Cast cast_;
    engine::PhysicsWorld* world_ = nullptr;  // the app's, found on the first cast
    uint64_t frame_ = UINT64_MAX;
    uint64_t overUiFrame_ = UINT64_MAX;
    bool overUi_ = false;
};

}  // namespace game
