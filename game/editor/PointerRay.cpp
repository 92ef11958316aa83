/*
 * Works out the pointer's ray and its UI test at most once per frame and hands out the stored
 * answers. ThisFrame and OverUi keep separate frame numbers, so asking for one does not cost the
 * other.
 */
#include "game/editor/PointerRay.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/setup/PointerOverUi.h"

namespace game {

PointerRay& PointerRay::Of(engine::App& app) {
    if (PointerRay* p = app.GetSystem<PointerRay>()) return *p;
    return app.AddSystem<PointerRay>();
}

const PointerRay::Cast& PointerRay::ThisFrame() {
    engine::App& app = engine::app();
    if (frame_ == app.time().frameCount) return cast_;
    // Marked before the early return, so a missing camera or input also stands for the whole
    // frame. Callers hold a reference to `cast_`, whose contents change with the next frame's
    // first call.
    frame_ = app.time().frameCount;
    Cast& c = cast_;
    c = Cast{};
    engine::Camera* camera = engine::Camera::main();
    engine::Input* input = engine::Input::Get();
    if (!camera || !input) return c;
    c.hasCamera = true;
    c.pointerDown = input->pointerHeld() || input->pointerDown();
    c.ray = camera->ScreenPointToRay(input->pointerPosition());
    // Looked up again on later casts until a world is found.
    if (!world_) world_ = engine::PhysicsWorld::GetOrWarn();
    if (world_)
        c.hit = world_->Raycast(c.ray, engine::Physics::kUnlimited,
                                engine::Physics::kDefaultRaycastLayers);
    return c;
}

bool PointerRay::OverUi() {
    engine::App& app = engine::app();
    if (overUiFrame_ != app.time().frameCount) {
        overUiFrame_ = app.time().frameCount;
        overUi_ = engine::IsPointerOverUi(app);
    }
    return overUi_;
}

}  // namespace game
