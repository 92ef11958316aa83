#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"

namespace game {

// Each time the menu opens: one of the buildings behind it, and a random sky and ground.
class MenuRandomizer : public engine::Behaviour {
public:
    engine::Ref<engine::MeshRenderer> m_skyRenderer;
    engine::Ref<engine::MeshRenderer> m_groundRenderer;
    std::vector<std::shared_ptr<engine::Material>> m_groundMaterialArray;
    std::vector<std::shared_ptr<engine::Material>> m_skyMaterialArray;
    std::vector<engine::Ref<engine::Entity>> m_buildingArray;

    void OnFirstFrame() override;
};

}  // namespace game
