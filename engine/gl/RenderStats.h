#pragma once
#include <map>
#include <string>

namespace engine::gl {

// What the last frame drew: draw calls by pass, and the scene pass's instanced draws and instances
// per mesh name (one per mesh and picture pair; a field shaded in parts, apart where no shadow can
// reach it, counts once there and once per part in `sceneDrawCalls`).
struct RenderStats {
    int drawCalls = 0;  // every pass
    int sceneDrawCalls = 0;
    int shadowDrawCalls = 0;
    int skyDrawCalls = 0;
    int uiDrawCalls = 0;         // widgets, GUI pass and overlays
    bool uiRedrawn = false;      // their lists were drawn again, not only their picture laid
    int looks = 0;               // distinct (mesh, picture) pairs the scene pass showed
    int shadowMapSize = 0;       // the shadow map's side, in texels
    bool shadowMapKept = false;  // the map of an earlier frame held this frame's casters
    std::map<std::string, int> meshDrawCalls;
    std::map<std::string, int> meshInstances;

    int DrawCallsFor(const std::string& mesh) const {
        auto it = meshDrawCalls.find(mesh);
        return it == meshDrawCalls.end() ? 0 : it->second;
    }
    int InstancesOf(const std::string& mesh) const {
        auto it = meshInstances.find(mesh);
        return it == meshInstances.end() ? 0 : it->second;
    }
};

}  // namespace engine::gl
