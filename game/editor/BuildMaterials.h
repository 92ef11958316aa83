#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

namespace game {

// The palette editor: twelve buttons of the GUI pass that create boxes of three sizes, act on
// the selected ones (delete, turn, deselect), move the main camera between four views of the
// entity "Target" and finish the building, which gives every unselected box a rigid body and
// brings out the fire control "bonba". Boxes are selected and dragged by
// controllingBuildingMaterials, which each one carries.
class BuildMaterials : public engine::Behaviour {
public:
    static constexpr int kMaxParts = 200;  // boxes one editor creates in its life
    static constexpr engine::Vec3 kSpawnPoint{-50.0f, 50.0f, 0.0f};
    static constexpr engine::Vec3 kSmallScale{30.0f, 6.0f, 6.0f};
    static constexpr engine::Vec3 kMediumScale{60.0f, 12.0f, 12.0f};
    static constexpr engine::Vec3 kBigScale{100.0f, 20.0f, 20.0f};
    // Where each view looks from, seen from "Target": straight down from above, level from the
    // side (-z) and the front (+x), and from above the side's right.
    static constexpr engine::Vec3 kTopView{0.0f, 1.0f, 0.0f};
    static constexpr engine::Vec3 kSideView{0.0f, 0.0f, -1.0f};
    static constexpr engine::Vec3 kFrontView{1.0f, 0.0f, 0.0f};
    static constexpr engine::Vec3 kPerspectiveView{1.0f, 1.0f, -1.0f};
    // The views frame a ball of at least this radius about "Target" (a big box is 100 long).
    static constexpr float kLeastFramedRadius = 50.0f;
    static constexpr float kFinishedTimeScale = 1.7f;
    static constexpr const char* kElementMaterial = "Concretepattern09";
    static constexpr const char* kSelectedMaterial = "selected";

    // Set by Finish; elements read it. Each editor scene starts unfinished, so that a second
    // visit in the same run can build again.
    inline static bool buildingFinished = false;
    // True after the Top, Side or Front view, false after Perspective; the projection stays.
    inline static bool lookingOrtographic = false;

    int maxPart = 0;  // boxes created so far; deleting one does not give it back
    std::shared_ptr<engine::Picture> smallCube, mediumCube, bigCube;
    std::shared_ptr<engine::Picture> delete_, rotateLeft, rotateRight, finish, deselect;
    engine::Ref<engine::Entity> bomb;  // "bonba", inactive until Finish

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnGui() override;
    void OnDestroyed() override;

    // Puts "Target" at the middle of the boxes (where it is when there are none) and the camera
    // so that its view from `direction` holds them all, looking at "Target".
    static void View(engine::Vec3 direction);
    // Where a camera of that vertical field of view looks from `direction` at a ball about
    // `target` and holds it whole.
    static engine::Vec3 ViewPosition(engine::Vec3 direction, engine::Vec3 target, float radius,
                                     float fieldOfView);

    // Forgets the class-wide state, as a new run of the program.
    static void ResetClassState() {
        buildingFinished = false;
        lookingOrtographic = false;
    }

private:
    void CreateElement(engine::Vec3 scale);
    void Deselect();
    void Finish();
    void DeleteSelected();
    void TurnSelected(engine::Vec3 ownAxis);
    void View(engine::Vec3 direction, bool orthographic);

    bool finishedHere_ = false;  // this editor changed the time scale
};

}  // namespace game
