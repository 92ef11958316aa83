/*
 * Builds two stacks of physics cubes on the first frame, then logs pointer presses.
 */
#include "game/editor/summonBuilding.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {

// Stacks yCount layers of 5 × 5 cubes upward from y = 0, with x0 and z0 as the lowest centres. A
// step of one unit makes neighbouring unit cubes touch.
void Block(int yCount, int x0, int z0) {
    for (int y = 0; y < yCount; ++y)
        for (int x = x0; x < x0 + 5; ++x)
            for (int z = z0; z < z0 + 5; ++z) {
                engine::Entity& cube = engine::CreatePrimitive(engine::PrimitiveType::Cube);
                cube.transform().SetPosition({float(x), float(y), float(z)});
                cube.AddComponent<engine::Rigidbody>();
            }
}

}  // namespace

void summonBuilding::OnFirstFrame() {
    // x 10 to 14, y 0 to 11, z 5 to 9: 300 bodies; the next call adds 250.
    Block(12, 10, 5);
    Block(10, 20, 15);
}

void summonBuilding::OnFrame() {
    if (engine::Input* input = engine::Input::Get(); input && input->pointerDown())
        engine::Log::Info("Pressed left click.");
}

}  // namespace game
