#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace game {

// One life icon: its fill image shows while the life is still there.
class LiveItem : public engine::Behaviour {
public:
    engine::Ref<engine::Image> fillImage;

    engine::Image* FillImage() const { return fillImage.get(); }
    void Defill();
};

}  // namespace game
