#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "app/window/MeshCache.h"
#include "app/window/RenderStats.h"
#include "app/window/ShaderProgram.h"
#include "app/window/TextureCache.h"
#include "engine/core/App.h"

namespace game::window {

// The 3D pass: a sky with clouds and far hills, then every enabled mesh renderer of the loaded
// scenes, lit by one directional light with ambient light and a filtered shadow map, fading into
// the horizon's haze. Renderers sharing a mesh and a picture are drawn together, one instanced
// draw call per pair, each instance in its own material's colour. The widest field is carried on
// to the horizon; a sphere around the camera is taken as the sky and tints it.
class SceneRenderer {
public:
    static constexpr int kShadowMapSize = 2048;
    static constexpr float kFarFieldSize = 1600.0f;  // across, in units, centred under the eye

    SceneRenderer(TextureCache& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False, with the reason, when the shaders cannot be built on this driver.
    bool Init(std::string& error);
    // Draws into the bound framebuffer of the given size.
    void Draw(engine::App& app, int width, int height, RenderStats& stats);

    engine::Vec3 lightDirection{-0.5f, -1.0f,
                                0.6f};  // the way the light travels: from behind the view
    engine::Color lightColor{1.0f, 0.97f, 0.9f, 1.0f};
    engine::Color ambientColor{0.5f, 0.52f, 0.58f, 1.0f};
    engine::Color skyZenith{0.27f, 0.52f, 0.87f, 1.0f};
    engine::Color skyHorizon{0.78f, 0.88f, 0.97f, 1.0f};
    float fogDensity = 0.006f;  // per unit of distance from the eye
    // Scenes whose objects reach further than this from their centre get thinner haze.
    static constexpr float kHazeFreeReach = 30.0f;

private:
    struct Group {
        std::shared_ptr<const engine::Mesh> mesh;
        std::shared_ptr<engine::Picture> picture;
        bool seeThrough = false;
        bool ground = false;          // world-placed picture, no shadow, no edges
        size_t first = 0, count = 0;  // instances, in floats / 20
    };
    struct SkyColors {
        engine::Color zenith, horizon;
    };
    void Collect(engine::App& app, const engine::Vec3& eye);
    SkyColors Sky() const;
    void DrawSky(const engine::Mat4& inverseViewProjection, float time, RenderStats& stats);
    engine::Mat4 LightMatrix() const;
    void DrawShadows(const engine::Mat4& light, RenderStats& stats);

    TextureCache& textures_;
    MeshCache meshes_;
    ShaderProgram lit_, depth_, sky_;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    bool shadowDirty_ = true;  // the map holds casters from an earlier frame (or was never cleared)
    GLuint emptyVao_ = 0;
    GLuint cloudTexture_ = 0;
    std::vector<Group> groups_;
    std::vector<float> instances_;
    engine::Bounds sceneBounds_;
    std::optional<engine::Color> skyTint_;
};

}  // namespace game::window
