#include "game/editor/PointerRay.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/setup/PointerOverUi.h"

namespace game {

const PointerRay::Cast& PointerRay::ThisFrame(engine::App& app) {
    PointerRay* self = app.GetSystem<PointerRay>();
    if (!self) self = &app.AddSystem<PointerRay>();
    if (self->frame_ == app.time().frameCount) return self->cast_;
    self->frame_ = app.time().frameCount;
    Cast& c = self->cast_;
    c = Cast{};
    engine::Camera* camera = engine::Camera::main();
    engine::Input* input = engine::Input::Get();
    if (!camera || !input) return c;
    c.hasCamera = true;
    c.ray = camera->ScreenPointToRay(input->pointerPosition());
    c.hit = engine::Physics::Raycast(c.ray);
    c.overUi = engine::IsPointerOverUi(app);
    return c;
}

}  // namespace game
