#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/render/Bounds.h"
#include "engine/render/MeshRenderer.h"

namespace tests::editor {

// An element's drawn box.
inline engine::Bounds Box(const engine::Entity& e) {
    return e.GetComponent<engine::MeshRenderer>()->bounds();
}

// How deep two boxes enter each other: the smallest of their shared lengths along x, y and z
// (0 when they are apart).
inline float Depth(const engine::Bounds& a, const engine::Bounds& b) {
    float depth = 1e9f;
    for (int axis = 0; axis < 3; ++axis)
        depth = std::min(
            depth, std::min(a.max()[axis], b.max()[axis]) - std::max(a.min()[axis], b.min()[axis]));
    return std::max(depth, 0.0f);
}

// The deepest that two of these elements enter each other, with the pair's names.
inline std::pair<float, std::string> DeepestOverlap(const std::vector<engine::Entity*>& elements) {
    std::pair<float, std::string> deepest{0.0f, ""};
    for (size_t i = 0; i < elements.size(); ++i)
        for (size_t j = i + 1; j < elements.size(); ++j) {
            const float d = Depth(Box(*elements[i]), Box(*elements[j]));
            if (d > deepest.first)
                deepest = {d, elements[i]->name() + " and " + elements[j]->name()};
        }
    return deepest;
}

}  // namespace tests::editor
