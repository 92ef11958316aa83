#pragma once
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/App.h"
#include "engine/gl/MeshCache.h"
#include "engine/gl/RenderStats.h"
#include "engine/gl/ShaderProgram.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/Light.h"
#include "engine/render/OpaqueCover.h"
#include "engine/render/ShadowReach.h"

namespace engine::gl {

// The 3D pass: every enabled mesh renderer of the loaded scenes, lit by one directional light
// with ambient light and a filtered shadow map of those that cast shadows, fading into the
// horizon's haze, and a sky with clouds and far hills where nothing else is. Renderers sharing a
// mesh and a picture are drawn together, one instanced draw call per pair, each instance in its own
// material's colour. The widest field is carried on to the horizon; a sphere around the camera is
// taken as the sky and tints it. Every pixel is shaded about once: the solid things go nearest
// first, the sky only where they left the far plane, and see-through things last.
class SceneRenderer {
public:
    // The shadow map spends this many texels on a unit of what it covers, within these sizes.
    static constexpr float kShadowTexelsPerUnit = 40.0f;
    static constexpr int kMinShadowMapSize = 256;
    static constexpr int kMaxShadowMapSize = 2048;
    static constexpr float kFarFieldSize = 1600.0f;  // across, in units, centred under the eye
    static constexpr float kFarFieldDrop = 0.04f;    // under the widest field's top

    SceneRenderer(TextureCache& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False, with the reason, when the shaders cannot be built on this driver.
    bool Init(std::string& error);
    // Draws into `target` (0: the window's), of the given size. Nothing is drawn in the parts
    // `hidden` (pixels from the bottom left) that something drawn after the scene will cover with
    // fully opaque colour: the pixels there are left as they are, and must not be shown.
    void Draw(engine::App& app, GLuint target, int width, int height, RenderStats& stats,
              const std::vector<engine::PixelRect>& hidden = {});

    engine::Vec3 lightDirection = engine::kSunDirection;  // the way the light travels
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
        float nearest = 0.0f;         // distance from the eye to its nearest instance
        bool casts = false;           // drawn into the shadow map
        float largest = 0.0f;         // the half diagonal of its largest instance's box
    };
    // How a group is lit: plainly, as a box with darker edges, or as a field with patches (where
    // no shadow can reach it, without a look at the shadow map). Small things far enough away
    // take their haze from their corners.
    enum class Surface { Plain, Box, PlainCornerFog, BoxCornerFog, Ground, GroundInLight };
    Surface SurfaceOf(const Group& g) const;
    struct SkyColors {
        engine::Color zenith, horizon;
    };
    void Collect(engine::App& app, const engine::Vec3& eye);
    SkyColors Sky() const;
    struct Viewport {
        GLint x, y;
        GLsizei width, height;
    };
    // The pixels of `view` that hold `rect` of it, one more all round, within the view.
    static Viewport PixelsOf(const engine::ScreenRect& rect, const Viewport& view);
    void DrawSky(const engine::Mat4& inverseViewProjection, const engine::Vec3& eye,
                 const Viewport& view, float time, RenderStats& stats);
    // The light's view of the casters, and the side of the map that covers them.
    engine::Mat4 LightMatrix(int& size) const;
    void DrawShadows(const engine::Mat4& light, int size, GLuint target, RenderStats& stats);
    // Where the fields are drawn with each of their two surfaces this frame.
    void SplitGround(const engine::Mat4& viewProjection, const Viewport& view);
    void DrawGroups(bool seeThrough, RenderStats& stats);

    TextureCache& textures_;
    MeshCache meshes_;
    std::array<ShaderProgram, 6> lit_;  // by Surface
    ShaderProgram depth_, sky_;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;  // the side the map's storage has
    // What the map holds (when kept): the casters' meshes (held, so that no other mesh can take
    // their addresses) with their instance counts, their places and the light's view, the side.
    struct ShadowKey {
        std::vector<std::pair<std::shared_ptr<const engine::Mesh>, size_t>> meshes;
        std::vector<float> places;
        int size = 0;
    };
    ShadowKey shadowKey_;
    bool shadowKept_ = false;  // false until the map was first drawn or cleared
    GLuint emptyVao_ = 0;
    GLuint cloudTexture_ = 0, hillsTexture_ = 0;
    std::vector<Group> groups_;
    std::vector<float> instances_;
    engine::Bounds sceneBounds_;
    std::optional<engine::Color> skyTint_;
    std::optional<float> farFieldHeight_;  // the eye's height over the far field, when there is one
    float frameFogDensity_ = 0.0f;         // the haze of this frame
    std::optional<float> groundLowest_;    // the lowest point of any field, when there is one
    float groundHighest_ = 0.0f;           // and the highest
    // Parts of the view and how the fields are shaded in each: none when nothing is a field.
    std::vector<std::pair<Viewport, Surface>> groundParts_;
};

}  // namespace engine::gl
