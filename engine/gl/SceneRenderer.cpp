#include "engine/gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/ShadowReach.h"

namespace engine::gl {

namespace {

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLight;
uniform vec2 uUvScale;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPosition;
#ifdef EDGES
out vec3 vLocal;
out vec3 vScale;
#endif
out vec3 vWorld;
#ifdef GROUND
uniform vec3 uToLight;
out float vFacing;
#endif
#ifdef VERTEX_FOG
uniform vec3 uEye;
uniform float uFogDensity;
out float vFog;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
#ifdef GROUND
    // A field's faces are flat, so how squarely they face the light is the same all over each.
    vFacing = max(dot(normalize(vNormal), uToLight), 0.0);
    // The ground's picture follows the world, so that fields side by side tile as one.
    vUv = world.xz * 0.5;
#else
    vUv = aUv * uUvScale;
#endif
    vColor = aColor;
    vLightPosition = uLight * world;
#ifdef EDGES
    vLocal = aPosition;
    vScale = vec3(length(aModel[0].xyz), length(aModel[1].xyz), length(aModel[2].xyz));
#endif
    vWorld = world.xyz;
#ifdef VERTEX_FOG
    vFog = 1.0 - exp(-uFogDensity * distance(world.xyz, uEye));
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* kLitFragment = R"(
#ifndef GROUND
in vec3 vNormal;
#endif
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPosition;
#ifdef EDGES
in vec3 vLocal;
in vec3 vScale;
#endif
in vec3 vWorld;
#ifdef GROUND
in float vFacing;
#endif
#ifdef VERTEX_FOG
in float vFog;
#endif
uniform sampler2D uTexture;
uniform sampler2DShadow uShadow;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFog;
uniform float uFogDensity;
layout(location = 0) out vec4 fragColor;

float Lit(float facing) {
    // The light's view is orthographic and uLight already maps it onto the map's texels and
    // depths, so the position needs no division. Beyond the map's edge the sampler repeats the
    // empty margin around the casters, and beyond its far plane the depth is held at the far
    // plane: both read as lit.
    vec3 p = vec3(vLightPosition.xy, min(vLightPosition.z, 1.0));
    // Steeper surfaces need a larger bias to keep from shadowing themselves.
    p.z -= mix(0.0025, 0.0005, facing);
    // One filtered comparison: the sampler blends the four nearest results, which softens the
    // edge over a texel of a map sized to the building.
    return texture(uShadow, p);
}

// sin(x), to within 2e-4: folded onto -pi/2..pi/2, then the series up to x^7. The
// software rasterizer's own sin holds to far more digits than a brightness needs, at a cost the
// fields' patches pay four times on every pixel.
float Sine(float x) {
    x -= 6.2831853 * floor(x * 0.15915494 + 0.5);
    float a = abs(x);
    x = sign(x) * min(a, 3.1415927 - a);
    float x2 = x * x;
    return x * (1.0 + x2 * (-0.16666667 + x2 * (0.0083333333 - x2 * 0.0001984127)));
}

// How much of the haze lies between the eye and a point `d` away: 1 - e^(-density d), to within
// 2e-5, from the power of two of its whole part and the series of e^y for the rest (-ln 2 < y
// <= 0).
float Haze(float d) {
    float x = min(uFogDensity * d * 1.4426950, 126.0);
    float whole = floor(x);
    float y = (whole - x) * 0.69314718;
    float e = 1.0 + y * (1.0 + y * (0.5 + y * (0.16666667 + y * (0.041666667 +
                                                   y * (0.0083333333 + y * 0.0013888889)))));
    return 1.0 - e * intBitsToFloat((127 - int(whole)) << 23);
}

#ifdef EDGES
// Darkens a box's faces towards its edges, so that equal blocks side by side show their seam.
float EdgeShade() {
    vec3 d = (0.5 - abs(vLocal)) * vScale;
    // The smallest distance is the face the point lies on; the next one is its nearest edge.
    float lo = min(d.x, min(d.y, d.z)), hi = max(d.x, max(d.y, d.z));
    float edge = d.x + d.y + d.z - lo - hi;
    float width = max(0.045, 1.5 * fwidth(edge));
    return mix(0.5, 1.0, smoothstep(0.0, width, edge));
}
#endif

void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
#ifdef GROUND
    {
        // Lighter and darker patches a few metres across, so that the field reads as grass, not
        // as a flat colour, far beyond where its picture's grain can be seen: two waves, each
        // bent by a slower one across it. A straight wave would read as stripes from above.
        vec2 w = vWorld.xz;
        float patches = Sine(w.x * 0.21 + 1.7 * Sine(w.y * 0.13)) +
                        Sine(w.y * 0.27 + 1.3 * Sine(w.x * 0.17));
        base.rgb *= 1.0 + 0.045 * patches;
    }
#endif
#ifdef GROUND
    float facing = vFacing;
#else
    float facing = max(dot(normalize(vNormal), uToLight), 0.0);
#endif
#ifdef IN_LIGHT
    // Where no shadow can reach: what the map would say everywhere here.
    float light = facing;
#else
    float light = facing > 0.0 ? Lit(facing) * facing : 0.0;
#endif
    vec3 color = base.rgb * (uAmbient + uLightColor * light);
#ifdef EDGES
    color *= EdgeShade();
#endif
    // Far things fade into the haze of the horizon.
#ifdef VERTEX_FOG
    float fog = vFog;
#else
    float fog = Haze(distance(vWorld, uEye));
#endif
    fragColor = vec4(mix(color, uFog, fog), base.a);
}
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLight;
void main() { gl_Position = uLight * aModel * vec4(aPosition, 1.0); }
)";

// Depth only: no colour to work out.
const char* kDepthFragment = R"(
void main() {}
)";

const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    // One triangle over the whole screen, at the far plane: the depth test keeps only the pixels
    // nothing else covered. The way through a pixel is linear across the screen for perspective
    // and orthographic cameras alike, so it is worked out at the corners only.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 b = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uToLight;
uniform vec3 uCloud;
uniform vec3 uNearHill;
uniform vec3 uFarHill;
uniform vec2 uCloudShift;
uniform sampler2D uClouds;  // density, both octaves
uniform sampler2D uHills;   // heights of the near hills and the far ridge at each way around
layout(location = 0) out vec4 fragColor;

void main() {
    vec3 dir = normalize(vDirection);
    float up = max(dir.y, 0.0);
    vec3 sky = mix(uHorizon, uZenith, pow(up, 0.6));
    // A glow around the sun.
    float sun = max(dot(dir, uToLight), 0.0);
    sun *= sun;
    sun *= sun;
    sky += vec3(1.0, 0.9, 0.7) * (sun * sun * sun) * 0.25;
    // Clouds on a layer high above, thinning out towards the horizon.
    vec2 at = dir.xz / (up + 0.08) * 0.4 + uCloudShift;
    float c = smoothstep(0.48, 0.78, texture(uClouds, at).r) * smoothstep(0.0, 0.18, dir.y);
    sky = mix(sky, uCloud, c * 0.85);
    vec2 around = dir.xz * inversesqrt(max(dot(dir.xz, dir.xz), 1e-8));
    vec2 hills = texture(uHills, around * 0.5 + 0.5).rg;
    if (dir.y < hills.g) sky = uFarHill;
    if (dir.y < hills.r) sky = uNearHill;
    if (dir.y < 0.0) sky = uHorizon;
    fragColor = vec4(sky, 1.0);
}
)";

// The part of the view, in normalised device coordinates, where the sky can show through: a
// convex polygon of at most five corners (fewer than three when the far field covers it all).
// Beyond it every way through a pixel meets the far field, `height` under the eye and `reach`
// around it, between the near and the far plane. Needs a perspective view.
std::vector<engine::Vec2> SkyCorners(const engine::Mat4& inverseViewProjection,
                                     const engine::Vec3& eye, std::optional<float> height,
                                     float reach) {
    const engine::Vec2 screen[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    std::vector<engine::Vec2> all(screen, screen + 4);
    if (!height || *height <= 0.0f) return all;
    auto unproject = [&](engine::Vec2 p, float z) {
        engine::Vec4 q = inverseViewProjection * engine::Vec4(p, z, 1.0f);
        return engine::Vec3(q) / q.w - eye;
    };
    // From the eye to the far plane through each corner; these are linear across the screen, and
    // a way's length and its sideways length are largest at a corner.
    engine::Vec3 toFar[4];
    float longest = 0.0f, widest = 0.0f;
    for (int i = 0; i < 4; ++i) {
        toFar[i] = unproject(screen[i], 1.0f);
        longest = std::max(longest, glm::length(toFar[i]));
        widest = std::max(widest, glm::length(engine::Vec2(toFar[i].x, toFar[i].z)));
    }
    // Along eye + u × toFar the near plane lies at u = near / far; the field is met at
    // u = height / -toFar.y, which must lie before the far plane (u < 1, with a margin) and
    // within reach (u × sideways length). A field nearer than the near plane anywhere: no cut.
    const float nearU = glm::length(unproject(screen[0], -1.0f)) / glm::length(toFar[0]);
    if (!(longest * nearU < *height)) return all;
    const float steepest = *height * std::max(1.0f / 0.99f, widest / reach);
    // Where -toFar.y reaches `steepest` the field covers the pixel: keep the rest.
    std::vector<engine::Vec2> kept;
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        float a = steepest + toFar[i].y, b = steepest + toFar[j].y;  // > 0: the sky may show
        if (a > 0.0f) kept.push_back(screen[i]);
        if ((a > 0.0f) != (b > 0.0f)) kept.push_back(glm::mix(screen[i], screen[j], a / (a - b)));
    }
    return kept;
}

bool IsPlane(const engine::Mesh& m) {
    return m.name() == "Plane";
}

bool IsBox(const engine::Mesh& m) {
    return m.name() == "Cube" || m.name() == "Wedge";
}

// A slight, steady brightness change per block (from its id), so that a wall of one material
// does not read as one slab.
float Tint(engine::ObjectId id) {
    uint32_t h = id.index * 2654435761u ^ id.generation * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return 0.92f + 0.16f * float(h & 0xffffu) / 65535.0f;
}

// A field: a plane, or a slab much wider than it is thick, at least 5 × 5 units.
bool IsGround(const engine::Mesh& m, const engine::Bounds& b) {
    if (b.extents.x * b.extents.z < 6.25f) return false;
    return IsPlane(m) ||
           (m.name() == "Cube" && b.extents.y * 10.0f < std::min(b.extents.x, b.extents.z));
}

bool SeeThrough(const engine::Material* m) {
    return m && m->color.a < 1.0f;
}

// Gives the shadow map storage of `size` × `size` depth texels, leaving it bound.
void SizeShadowMap(GLuint texture, int size) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
}

// Value noise of five octaves on the unit torus, at (x, y) in [0, 1).
float CloudNoise(float x, float y) {
    auto lattice = [](int x, int y, int period) {
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(period);
        h = (h ^ (h >> 13)) * 1274126177u;
        return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
    };
    float v = 0.0f, amplitude = 0.5f;
    for (int period = 4; period <= 64; period *= 2, amplitude *= 0.5f) {
        float fx = x * float(period), fy = y * float(period);
        int ix = int(fx), iy = int(fy);
        float tx = fx - float(ix), ty = fy - float(iy);
        tx = tx * tx * (3.0f - 2.0f * tx);
        ty = ty * ty * (3.0f - 2.0f * ty);
        float a = lattice(ix, iy, period), b = lattice(ix + 1, iy, period);
        float c = lattice(ix, iy + 1, period), d = lattice(ix + 1, iy + 1, period);
        v += amplitude * (a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty);
    }
    return std::clamp(v / 0.97f, 0.0f, 1.0f);
}

// A tiling cloud density of two layers, a broad one and one four times finer over it, made once
// so that the sky reads both in one lookup.
std::vector<uint8_t> CloudPixels(int size) {
    std::vector<uint8_t> out(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = float(x) / float(size), v = float(y) / float(size);
            float fineU = u * 4.0f - std::floor(u * 4.0f), fineV = v * 4.0f - std::floor(v * 4.0f);
            float d = CloudNoise(u, v) * 0.65f + CloudNoise(fineU, fineV) * 0.35f;
            out[size_t(y) * size + x] = uint8_t(d * 255.0f);
        }
    return out;
}

// The line of the far hills, in height above the horizon, by angle around the view.
float Hills(float angle) {
    return 0.018f + 0.016f * std::sin(angle * 3.0f + 1.3f) +
           0.011f * std::sin(angle * 7.0f + 0.4f) + 0.006f * std::sin(angle * 17.0f + 2.1f);
}

// The heights of the near hills (red) and the far ridge (green), each texel holding those of
// the way from the centre through it: the sky looks them up on the circle of ways around.
std::vector<float> HillHeights(int size) {
    std::vector<float> out(size_t(size) * size * 2);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float angle = std::atan2(float(y) + 0.5f - float(size) * 0.5f,
                                     float(x) + 0.5f - float(size) * 0.5f);
            float* texel = &out[(size_t(y) * size + x) * 2];
            texel[0] = Hills(angle) * 0.75f;
            texel[1] = Hills(angle * 1.7f + 2.0f) * 0.6f;
        }
    return out;
}

}  // namespace

SceneRenderer::Surface SceneRenderer::SurfaceOf(const Group& g) const {
    if (g.ground) return Surface::Ground;
    // Haze worked out at the corners alone strays from the true one by about the density times
    // L² / 8D on a face L across at a distance D: where that stays under a quarter of one step
    // of colour, the corners are enough.
    // (`nearest` is to an instance's origin, which may lie anywhere in its box.)
    const float distance = std::sqrt(g.nearest) - 2.0f * g.largest, across = 2.0f * g.largest;
    const bool cornerFog =
        distance > 0.0f && frameFogDensity_ * across * across / (8.0f * distance) < 0.25f / 255.0f;
    if (IsBox(*g.mesh)) return cornerFog ? Surface::BoxCornerFog : Surface::Box;
    return cornerFog ? Surface::PlainCornerFog : Surface::Plain;
}

SceneRenderer::SceneRenderer(TextureCache& textures) : textures_(textures) {}

SceneRenderer::~SceneRenderer() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (cloudTexture_) glDeleteTextures(1, &cloudTexture_);
    if (hillsTexture_) glDeleteTextures(1, &hillsTexture_);
}

bool SceneRenderer::Init(std::string& error) {
    // Each kind of surface has a program of its own: a shader that chose between them at run
    // time would work out every kind's colour on every pixel wherever its branches are not real
    // jumps (a software rasterizer masks both sides).
    for (Surface surface : {Surface::Plain, Surface::Box, Surface::PlainCornerFog,
                            Surface::BoxCornerFog, Surface::Ground, Surface::GroundInLight}) {
        const std::string defines =
            surface == Surface::Box              ? "#define EDGES\n"
            : surface == Surface::PlainCornerFog ? "#define VERTEX_FOG\n"
            : surface == Surface::BoxCornerFog   ? "#define EDGES\n#define VERTEX_FOG\n"
            : surface == Surface::Ground         ? "#define GROUND\n"
            : surface == Surface::GroundInLight  ? "#define GROUND\n#define IN_LIGHT\n"
                                                 : "";
        if (!lit_[size_t(surface)].Build((defines + kLitVertex).c_str(),
                                         (defines + kLitFragment).c_str(), error))
            return false;
    }
    if (!depth_.Build(kDepthVertex, kDepthFragment, error) ||
        !sky_.Build(kSkyVertex, kSkyFragment, error))
        return false;
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    glGenTextures(1, &shadowTexture_);
    SizeShadowMap(shadowTexture_, kMinShadowMapSize);
    shadowSize_ = kMinShadowMapSize;
    // Compared in the sampler, with the four nearest results blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    constexpr int kCloudSize = 512;
    std::vector<uint8_t> clouds = CloudPixels(kCloudSize);
    glGenTextures(1, &cloudTexture_);
    glBindTexture(GL_TEXTURE_2D, cloudTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kCloudSize, kCloudSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 clouds.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // One level at a time: a blend between levels would double the sky's dearest lookup for a
    // change the soft clouds do not show.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    constexpr int kHillsSize = 256;
    std::vector<float> hills = HillHeights(kHillsSize);
    glGenTextures(1, &hillsTexture_);
    glBindTexture(GL_TEXTURE_2D, hillsTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16F, kHillsSize, kHillsSize, 0, GL_RG, GL_FLOAT,
                 hills.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map's framebuffer is incomplete";
        return false;
    }
    return true;
}

void SceneRenderer::Collect(engine::App& app, const engine::Vec3& eye) {
    // Group by (mesh, picture) in a stable order so that frames draw alike; each instance
    // carries its own material's colour, so materials that share a picture share a draw call.
    struct Key {
        const engine::Mesh* mesh;
        const engine::Picture* picture;
        bool seeThrough, ground, casts;
        auto operator<=>(const Key&) const = default;
    };
    std::vector<engine::MeshRenderer*> shown;
    skyTint_.reset();
    const engine::MeshRenderer* widestPlane = nullptr;
    float widestPlaneSize = 0.0f;
    for (engine::MeshRenderer* r : app.FindAll<engine::MeshRenderer>()) {
        if (!r->enabled() || !r->mesh() || r->mesh()->indices().empty()) continue;
        engine::Bounds b = r->bounds();
        // A sphere around the eye is the sky seen from inside: it tints the sky.
        if (r->mesh()->name() == "Sphere" &&
            glm::length(eye - b.center) < std::min({b.extents.x, b.extents.y, b.extents.z})) {
            const engine::Material* material = r->sharedMaterial().get();
            skyTint_ = material ? material->color : engine::Color(1.0f);
            continue;
        }
        if (IsGround(*r->mesh(), b) && b.extents.x * b.extents.z > widestPlaneSize) {
            widestPlaneSize = b.extents.x * b.extents.z;
            widestPlane = r;
        }
        shown.push_back(r);
    }
    std::map<Key, size_t> index;
    std::vector<std::vector<const engine::MeshRenderer*>> lists;
    auto place = [&](const engine::MeshRenderer* r, Key key) {
        auto [it, added] = index.emplace(key, lists.size());
        if (added) lists.emplace_back();
        lists[it->second].push_back(r);
    };
    for (const engine::MeshRenderer* r : shown) {
        const engine::Material* material = r->sharedMaterial().get();
        place(r,
              {r->mesh().get(), material ? material->picture.get() : nullptr, SeeThrough(material),
               r == widestPlane || IsPlane(*r->mesh()), r->castsShadows()});
    }

    // The widest field goes on to the horizon in its own look, as a plane under the eye.
    farFieldHeight_.reset();
    if (widestPlane) {
        farFieldHeight_ = eye.y - (widestPlane->bounds().max().y - kFarFieldDrop);
        const engine::Material* material = widestPlane->sharedMaterial().get();
        place(nullptr, {engine::PrimitiveMesh(engine::PrimitiveType::Plane).get(),
                        material ? material->picture.get() : nullptr, false, true, true});
    }

    groups_.clear();
    instances_.clear();
    bool haveBounds = false, haveSolidBounds = false;
    engine::Bounds all, solid;
    for (auto& list : lists) {
        // Solid things nearest first, so that the depth test turns away what they hide before
        // it is shaded. The fields stay in their order: they lie under everything.
        bool groundList =
            !list.front() || list.front() == widestPlane || IsPlane(*list.front()->mesh());
        auto distance = [&](const engine::MeshRenderer* r) {
            engine::Vec3 d = r->entity().transform().position() - eye;
            return glm::dot(d, d);
        };
        if (!groundList)
            std::stable_sort(list.begin(), list.end(),
                             [&](const engine::MeshRenderer* a, const engine::MeshRenderer* b) {
                                 return distance(a) < distance(b);
                             });
        const engine::MeshRenderer* first = list.front() ? list.front() : widestPlane;
        const engine::Material* firstMaterial = first->sharedMaterial().get();
        Group g{list.front() ? first->mesh() : engine::PrimitiveMesh(engine::PrimitiveType::Plane),
                firstMaterial ? firstMaterial->picture : nullptr,
                SeeThrough(firstMaterial),
                false,
                instances_.size() / 20,
                0};
        g.ground = groundList;
        g.casts = !groundList && first->castsShadows();
        if (!groundList) g.nearest = distance(list.front());
        bool box = IsBox(*g.mesh) && !g.ground;
        for (const engine::MeshRenderer* r : list) {
            const engine::Material* material = (r ? r : widestPlane)->sharedMaterial().get();
            engine::Color color = material ? material->color : engine::Color(1.0f);
            engine::Mat4 model;
            if (!r) {
                float top = widestPlane->bounds().max().y - kFarFieldDrop;
                model =
                    glm::scale(glm::translate(engine::Mat4(1.0f), engine::Vec3(eye.x, top, eye.z)),
                               engine::Vec3(kFarFieldSize / 10.0f, 1.0f, kFarFieldSize / 10.0f));
            } else {
                model = r->entity().transform().localToWorldMatrix();
                if (box) {
                    float t = Tint(r->entity().id());
                    color = engine::Color(color.r * t, color.g * t, color.b * t, color.a);
                }
                engine::Bounds b = r->bounds();
                if (!g.ground) g.largest = std::max(g.largest, glm::length(b.extents));
                engine::Bounds& target = g.ground ? all : solid;
                bool& have = g.ground ? haveBounds : haveSolidBounds;
                if (!have) {
                    target = b;
                    have = true;
                } else {
                    target.Encapsulate(b.min());
                    target.Encapsulate(b.max());
                }
            }
            const float* f = glm::value_ptr(model);
            instances_.insert(instances_.end(), f, f + 16);
            instances_.insert(instances_.end(), {color.r, color.g, color.b, color.a});
            ++g.count;
        }
        groups_.push_back(g);
    }
    // The shadow map covers the things that stand, not the whole field under them.
    sceneBounds_ = haveSolidBounds ? solid : all;
    groundLowest_.reset();
    if (haveBounds) {
        groundLowest_ = all.min().y;
        groundHighest_ = all.max().y;  // the far field lies under the widest field, among these
    }
    if (widestPlane) {
        float farTop = widestPlane->bounds().max().y - kFarFieldDrop;
        groundLowest_ = std::min(groundLowest_.value_or(farTop), farTop);
    }
    // Solid things nearest first, then the fields; see-through materials over them, in the
    // order they were met.
    std::stable_sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
        if (a.seeThrough != b.seeThrough) return b.seeThrough;
        if (a.seeThrough) return false;
        if (a.ground != b.ground) return b.ground;
        return a.nearest < b.nearest;
    });
}

engine::Mat4 SceneRenderer::LightMatrix(int& size) const {
    engine::Vec3 dir = glm::normalize(lightDirection);
    engine::Vec3 center = sceneBounds_.center;
    float radius = std::clamp(glm::length(sceneBounds_.extents), 2.0f, 60.0f);
    engine::Vec3 up =
        std::abs(dir.y) > 0.99f ? engine::Vec3(0.0f, 0.0f, 1.0f) : engine::Vec3(0.0f, 1.0f, 0.0f);
    engine::Mat4 view = glm::lookAtRH(center - dir * radius * 2.0f, center, up);
    // The map's square fits the building's box as the light sees it, with a small margin, so
    // that its texels are spent on the building and not on empty field.
    engine::Vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        engine::Vec3 corner =
            center +
            sceneBounds_.extents * engine::Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        engine::Vec3 p = engine::Vec3(view * engine::Vec4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    float half = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f + 0.5f;
    // A power of two at the density asked for: a building that loses a block keeps its map.
    size = kMinShadowMapSize;
    while (size < kMaxShadowMapSize && float(size) < 2.0f * half * kShadowTexelsPerUnit) size *= 2;
    engine::Vec2 mid((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    engine::Mat4 projection = glm::orthoRH_NO(mid.x - half, mid.x + half, mid.y - half,
                                              mid.y + half, 0.1f, radius * 4.0f);
    return projection * view;
}

void SceneRenderer::DrawShadows(const engine::Mat4& light, int size, GLuint target,
                                RenderStats& stats) {
    // What the map is to hold: the light's view, its side, and every caster's mesh and place
    // (their colours cast alike). A map that holds it already is kept as it is, so a building
    // standing still, or no building at all, costs no pass over the map.
    ShadowKey key;
    for (const Group& g : groups_) {
        if (!g.casts) continue;  // the ground, and what is marked not to cast, cast nothing
        key.meshes.emplace_back(g.mesh, g.count);
        for (size_t i = g.first; i < g.first + g.count; ++i) {
            const float* model = &instances_[i * 20];
            key.places.insert(key.places.end(), model, model + 16);
        }
    }
    const bool casters = !key.meshes.empty();
    if (casters) {
        const float* l = glm::value_ptr(light);
        key.places.insert(key.places.end(), l, l + 16);
        key.size = size;
    }
    if (shadowKept_ && key.size == shadowKey_.size && key.meshes == shadowKey_.meshes &&
        key.places == shadowKey_.places) {
        stats.shadowMapKept = true;
        return;
    }
    shadowKey_ = std::move(key);
    shadowKept_ = true;
    if (casters && size != shadowSize_) {
        SizeShadowMap(shadowTexture_, size);
        shadowSize_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The faces towards the light are the nearest it meets on every closed mesh: those turned
    // away would only be covered again.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth_.Use();
    glUniformMatrix4fv(depth_.Uniform("uLight"), 1, GL_FALSE, glm::value_ptr(light));
    for (const Group& g : groups_) {
        if (!g.casts) continue;
        const MeshCache::Gpu& gpu = meshes_.Get(g.mesh);
        glBindVertexArray(gpu.vao);
        MeshCache::PointInstances(instanceBuffer_, g.first * MeshCache::kInstanceStride);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(g.count));
        ++stats.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

SceneRenderer::SkyColors SceneRenderer::Sky() const {
    if (!skyTint_) return {skyZenith, skyHorizon};
    // A sky sphere's colour is the colour overhead; the horizon is paler.
    engine::Color z = *skyTint_;
    engine::Color h(z.r + (1.0f - z.r) * 0.45f, z.g + (1.0f - z.g) * 0.45f,
                    z.b + (1.0f - z.b) * 0.45f, 1.0f);
    return {z, h};
}

void SceneRenderer::DrawSky(const engine::Mat4& inverseViewProjection, const engine::Vec3& eye,
                            const Viewport& view, float time, RenderStats& stats) {
    // Only the pixels of the box around where the sky can show are gone through at all.
    const std::vector<engine::Vec2> corners =
        SkyCorners(inverseViewProjection, eye, farFieldHeight_, kFarFieldSize * 0.5f * 0.99f);
    if (corners.size() < 3) return;
    engine::ScreenRect around;
    for (const engine::Vec2& c : corners) {
        around.lo = glm::min(around.lo, c);
        around.hi = glm::max(around.hi, c);
    }
    const Viewport pixels = PixelsOf(around, view);
    glEnable(GL_SCISSOR_TEST);
    glScissor(pixels.x, pixels.y, pixels.width, pixels.height);
    // Only where the far plane still shows, and without a mark in the depth buffer.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    sky_.Use();
    SkyColors c = Sky();
    glUniformMatrix4fv(sky_.Uniform("uInverseViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(inverseViewProjection));
    glUniform3f(sky_.Uniform("uZenith"), c.zenith.r, c.zenith.g, c.zenith.b);
    glUniform3f(sky_.Uniform("uHorizon"), c.horizon.r, c.horizon.g, c.horizon.b);
    engine::Vec3 toLight = -glm::normalize(lightDirection);
    glUniform3f(sky_.Uniform("uToLight"), toLight.x, toLight.y, toLight.z);
    engine::Vec3 horizon(c.horizon.r, c.horizon.g, c.horizon.b);
    engine::Vec3 cloud = glm::mix(engine::Vec3(1.0f), horizon, 0.25f) *
                         (0.6f + 0.4f * std::max(c.zenith.b, c.horizon.g));
    glUniform3f(sky_.Uniform("uCloud"), cloud.x, cloud.y, cloud.z);
    engine::Vec3 nearHill = glm::mix(engine::Vec3(0.30f, 0.46f, 0.28f), horizon, 0.42f);
    engine::Vec3 farHill = glm::mix(engine::Vec3(0.38f, 0.50f, 0.48f), horizon, 0.62f);
    glUniform3f(sky_.Uniform("uNearHill"), nearHill.x, nearHill.y, nearHill.z);
    glUniform3f(sky_.Uniform("uFarHill"), farHill.x, farHill.y, farHill.z);
    // The clouds drift a hundredth of a unit a second; their picture repeats every four units.
    glUniform2f(sky_.Uniform("uCloudShift"), std::fmod(time * 0.01f * 0.25f, 1.0f), 0.0f);
    glUniform1i(sky_.Uniform("uClouds"), 0);
    glUniform1i(sky_.Uniform("uHills"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, hillsTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cloudTexture_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    ++stats.skyDrawCalls;
}

SceneRenderer::Viewport SceneRenderer::PixelsOf(const engine::ScreenRect& rect,
                                                const Viewport& view) {
    if (rect.empty()) return {view.x, view.y, 0, 0};
    auto pixel = [](float ndc, int origin, int size, float round) {
        return std::clamp(origin + int(std::floor(round + (ndc * 0.5f + 0.5f) * float(size))),
                          origin, origin + size);
    };
    const int x0 = pixel(rect.lo.x, view.x, view.width, -1.0f),
              y0 = pixel(rect.lo.y, view.y, view.height, -1.0f);
    const int x1 = pixel(rect.hi.x, view.x, view.width, 2.0f),
              y1 = pixel(rect.hi.y, view.y, view.height, 2.0f);
    return {x0, y0, x1 - x0, y1 - y0};
}

void SceneRenderer::SplitGround(const engine::Mat4& viewProjection, const Viewport& view) {
    // Shadows fall only near what casts them: the rest of the fields is shaded without a look
    // at the map, in up to four bands around the part of the view the shadows can reach.
    groundParts_.clear();
    const bool casters =
        std::any_of(groups_.begin(), groups_.end(), [](const Group& g) { return g.casts; });
    if (!groundLowest_) return;
    const engine::ScreenRect reach =
        casters ? engine::ShadowReachOnScreen(sceneBounds_, *groundLowest_, groundHighest_,
                                              lightDirection, viewProjection)
                : engine::ScreenRect{};
    const Viewport in = PixelsOf(reach, view);
    auto add = [&](GLint x, GLint y, GLsizei w, GLsizei h, Surface surface) {
        if (w > 0 && h > 0) groundParts_.push_back({{x, y, w, h}, surface});
    };
    if (in.width <= 0 || in.height <= 0) {
        add(view.x, view.y, view.width, view.height, Surface::GroundInLight);
        return;
    }
    add(in.x, in.y, in.width, in.height, Surface::Ground);
    const GLint right = in.x + in.width, top = in.y + in.height;
    add(view.x, view.y, view.width, in.y - view.y, Surface::GroundInLight);
    add(view.x, top, view.width, view.y + view.height - top, Surface::GroundInLight);
    add(view.x, in.y, in.x - view.x, in.height, Surface::GroundInLight);
    add(right, in.y, view.x + view.width - right, in.height, Surface::GroundInLight);
}

void SceneRenderer::DrawGroups(bool seeThrough, RenderStats& stats) {
    if (seeThrough) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    const ShaderProgram* used = nullptr;
    auto draw = [&](const Group& g, Surface surface) {
        const ShaderProgram& lit = lit_[size_t(surface)];
        if (&lit != used) {
            lit.Use();
            used = &lit;
        }
        glBindTexture(GL_TEXTURE_2D, textures_.Get(g.picture.get()));
        const MeshCache::Gpu& gpu = meshes_.Get(g.mesh);
        glBindVertexArray(gpu.vao);
        MeshCache::PointInstances(instanceBuffer_, g.first * MeshCache::kInstanceStride);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(g.count));
        ++stats.sceneDrawCalls;
    };
    for (const Group& g : groups_) {
        if (g.seeThrough != seeThrough) continue;
        if (g.ground && !groundParts_.empty()) {
            glEnable(GL_SCISSOR_TEST);
            for (const auto& [pixels, surface] : groundParts_) {
                glScissor(pixels.x, pixels.y, pixels.width, pixels.height);
                draw(g, surface);
            }
            glDisable(GL_SCISSOR_TEST);
        } else {
            draw(g, SurfaceOf(g));
        }
        stats.meshDrawCalls[g.mesh->name()] += 1;
        stats.meshInstances[g.mesh->name()] += int(g.count);
    }
}

void SceneRenderer::Draw(engine::App& app, GLuint target, int width, int height, RenderStats& stats,
                         const std::vector<engine::PixelRect>& hidden) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // What will be covered is marked as nearer than anything: the depth test turns every
    // surface and the sky away there before they are shaded.
    if (!hidden.empty()) {
        glEnable(GL_SCISSOR_TEST);
        glClearDepthf(0.0f);
        for (const engine::PixelRect& r : hidden) {
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glClearDepthf(1.0f);
        glDisable(GL_SCISSOR_TEST);
    }
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;  // a scene of widgets only

    engine::Vec3 eye = camera->transform().position();
    Collect(app, eye);
    if (!instances_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        size_t bytes = instances_.size() * sizeof(float);
        if (bytes > instanceCapacity_) {
            instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
    }
    int shadowSize = kMinShadowMapSize;
    engine::Mat4 light = LightMatrix(shadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    DrawShadows(light, shadowSize, target, stats);

    // The view's letterbox on a screen taller than wide, as the canvas has it; dark around it.
    // The band is in the screen's pixels; a target drawn at a smaller scale takes it scaled.
    const engine::ScreenBand band = camera->viewport();
    const float sx = float(width) / float(std::max(app.screen().width, 1));
    const float sy = float(height) / float(std::max(app.screen().height, 1));
    const Viewport view{GLint(std::lround(band.x * sx)), GLint(std::lround(band.y * sy)),
                        GLsizei(std::lround(band.width * sx)),
                        GLsizei(std::lround(band.height * sy))};
    glViewport(view.x, view.y, view.width, view.height);
    engine::Mat4 viewProjection = camera->viewProjectionMatrix();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // meshes wind clockwise as our cameras see them
    // From the light's clip space to the map's texture coordinates and depths.
    const engine::Mat4 toMap =
        glm::scale(glm::translate(engine::Mat4(1.0f), engine::Vec3(0.5f)), engine::Vec3(0.5f)) *
        light;
    const engine::Vec3 toLight = -glm::normalize(lightDirection);
    const engine::Color fog = Sky().horizon;
    // The haze belongs to the horizon: a scene built larger (the palette editor's boxes are a
    // hundred units long) thins it in proportion, so its own objects keep their colours.
    const float reach = glm::length(sceneBounds_.extents);
    frameFogDensity_ = reach > kHazeFreeReach ? fogDensity * kHazeFreeReach / reach : fogDensity;
    for (const ShaderProgram& lit : lit_) {
        lit.Use();
        glUniformMatrix4fv(lit.Uniform("uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
        glUniformMatrix4fv(lit.Uniform("uLight"), 1, GL_FALSE, glm::value_ptr(toMap));
        glUniform3f(lit.Uniform("uToLight"), toLight.x, toLight.y, toLight.z);
        glUniform3f(lit.Uniform("uLightColor"), lightColor.r, lightColor.g, lightColor.b);
        glUniform3f(lit.Uniform("uAmbient"), ambientColor.r, ambientColor.g, ambientColor.b);
        glUniform3f(lit.Uniform("uEye"), eye.x, eye.y, eye.z);
        glUniform3f(lit.Uniform("uFog"), fog.r, fog.g, fog.b);
        glUniform1f(lit.Uniform("uFogDensity"), frameFogDensity_);
        glUniform1i(lit.Uniform("uTexture"), 0);
        glUniform1i(lit.Uniform("uShadow"), 1);
        glUniform2f(lit.Uniform("uUvScale"), 1.0f, 1.0f);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    SplitGround(viewProjection, view);
    DrawGroups(false, stats);

    DrawSky(glm::inverse(viewProjection), eye, view, float(app.time().time), stats);

    glEnable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    DrawGroups(true, stats);

    std::set<std::pair<const engine::Mesh*, const engine::Picture*>> looks;
    for (const Group& g : groups_) looks.insert({g.mesh.get(), g.picture.get()});
    stats.looks = int(looks.size());
    stats.shadowMapSize = shadowSize_;
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace engine::gl
