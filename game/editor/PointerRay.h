#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/App.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"

namespace game {

// The ray from the main camera through the pointer and what it strikes, cast once per frame
// however many elements ask: it is the same ray for all of them. Added to the app by the first
// asker.
class PointerRay : public engine::AppSystem {
public:
    struct Cast {
        engine::Ray ray;
        std::optional<engine::RaycastHit> hit;
        bool overUi = false;  // the pointer is over a widget or a GUI button
        bool hasCamera = false;
    };

    static const Cast& ThisFrame(engine::App& app);

private:
    Cast cast_;
    uint64_t frame_ = UINT64_MAX;
};

}  // namespace game
