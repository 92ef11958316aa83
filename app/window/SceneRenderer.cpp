/*
 * Renders the 3D scene through a shadow map, a sky gradient and instanced lit meshes. Draw runs
 * the frame: Collect turns the enabled renderers into groups and one flat float array, which is
 * uploaded once and read by both the shadow and the lit pass. A group remembers where its
 * instances start in that array, so groups can be reordered without moving the data. LightMatrix
 * frames the bounds that Collect gathered, and the same matrix serves both passes so that their
 * depths can be compared. Init must succeed before Draw is called.
 */
#include "app/window/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace window {

namespace {

// A mat4 attribute takes four locations, so aModel fills 3 to 6 and the colour comes at 7. Normals
// go through the inverse transpose to stay perpendicular to their surfaces under uneven scaling.
// vLightPosition carries the point into the light's clip space for the shadow lookup.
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
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
    vUv = aUv * uUvScale;
    vColor = aColor;
    vLightPosition = uLight * world;
    gl_Position = uViewProjection * world;
}
)";

// Lit gives the share of four shadow taps that reach the light: three lit taps out of four give
// 0.75. Points outside the map count as lit, so geometry beyond its reach is not darkened. The
// bias runs from 0.004 at grazing angles to 0.0008 where the surface faces the light. Surfaces
// turned away skip the lookup and get ambient light only.
const char* kLitFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPosition;
uniform sampler2D uTexture;
uniform sampler2D uShadow;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
layout(location = 0) out vec4 fragColor;

float Lit(float facing) {
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.z > 1.0 || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 1.0;
    // Steeper surfaces need a larger bias to keep from shadowing themselves.
    float bias = mix(0.004, 0.0008, facing);
    // Four taps half a texel around the point soften the edge at a quarter of the cost of nine.
    vec2 texel = 0.5 / vec2(textureSize(uShadow, 0));
    float lit = 0.0;
    lit += p.z - bias > texture(uShadow, p.xy + vec2(-texel.x, -texel.y)).r ? 0.0 : 1.0;
    lit += p.z - bias > texture(uShadow, p.xy + vec2(texel.x, -texel.y)).r ? 0.0 : 1.0;
    lit += p.z - bias > texture(uShadow, p.xy + vec2(-texel.x, texel.y)).r ? 0.0 : 1.0;
    lit += p.z - bias > texture(uShadow, p.xy + vec2(texel.x, texel.y)).r ? 0.0 : 1.0;
    return lit * 0.25;
}

void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
    vec3 n = normalize(vNormal);
    float facing = max(dot(n, uToLight), 0.0);
    float light = facing > 0.0 ? Lit(facing) * facing : 0.0;
    fragColor = vec4(base.rgb * (uAmbient + uLightColor * light), base.a);
}
)";

// Uses the same attribute locations as the lit shader, so one vertex array and instance layout
// serves both passes.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLight;
void main() { gl_Position = uLight * aModel * vec4(aPosition, 1.0); }
)";

// The colour goes nowhere, because the shadow framebuffer has its draw buffer off; the pass is run
// for its depth.
const char* kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Builds the corners from gl_VertexID without a vertex buffer: 0, 1 and 2 give (-1, -1), (3, -1)
// and (-1, 3), a triangle that covers the whole screen square.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle over the whole screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 a = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 sky = mix(uHorizon, uZenith, pow(up, 0.6));
    // Below the horizon a slightly darker haze.
    if (dir.y < 0.0) sky = uHorizon * (1.0 + 0.25 * dir.y);
    fragColor = vec4(sky, 1.0);
}
)";

// An exact match on the mesh name decides three things: which bounds the mesh joins, whether it
// casts a shadow and whether its picture repeats. Renaming the mesh changes all three.
bool IsPlane(const engine::Mesh& m) {
    return m.name() == "Plane";
}

}  // namespace

SceneRenderer::SceneRenderer(TextureCache& textures) : textures_(textures) {}

// The GL context must still be current here. Handles still at zero are skipped, which covers an
// Init that failed early or was not called.
SceneRenderer::~SceneRenderer() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

// Needs a current GL context. The shaders are built first, so a shader error returns before any
// buffer or texture is created.
bool SceneRenderer::Init(std::string& error) {
    if (!lit_.Build(kLitVertex, kLitFragment, error) ||
        !depth_.Build(kDepthVertex, kDepthFragment, error) ||
        !sky_.Build(kSkyVertex, kSkyFragment, error))
        return false;
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Allocates depth storage without data; DrawShadows fills it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Nearest filtering returns stored depths unblended; the softening comes from averaging the
    // four comparisons in the shader.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    GLenum none = GL_NONE;
    // There is no colour attachment, so colour output is switched off. This setting belongs to the
    // bound framebuffer and needs to be made only once.
    glDrawBuffers(1, &none);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map's framebuffer is incomplete";
        return false;
    }
    return true;
}

void SceneRenderer::Collect(engine::App& app) {
    // Group by (mesh, material) in a stable order so that frames draw alike.
    std::map<std::pair<const engine::Mesh*, const engine::Material*>,
             std::vector<engine::MeshRenderer*>>
        byPair;
    // Remembers when each pair first appeared, since byPair sorts by pointer and addresses differ
    // between runs. emplace leaves an existing key alone, so pairs arriving as A, B, A get A = 0
    // and B = 1.
    std::map<std::pair<const engine::Mesh*, const engine::Material*>, size_t> order;
    for (engine::MeshRenderer* r : app.FindAll<engine::MeshRenderer>()) {
        // An empty mesh would make a draw call with nothing to draw, and a missing one would be
        // dereferenced below.
        if (!r->enabled() || !r->mesh() || r->mesh()->indices().empty()) continue;
        auto key = std::make_pair(r->mesh().get(), r->sharedMaterial().get());
        order.emplace(key, order.size());
        byPair[key].push_back(r);
    }
    std::vector<std::pair<size_t, std::vector<engine::MeshRenderer*>*>> sorted;
    // Holds pointers into byPair, so that map must not change until the loop below is done.
    for (auto& [key, list] : byPair) sorted.push_back({order[key], &list});
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first < b.first; });

    groups_.clear();
    instances_.clear();
    bool haveBounds = false, haveSolidBounds = false;
    engine::Bounds all, solid;
    for (auto& [index, list] : sorted) {
        engine::MeshRenderer* first = list->front();
        // Each instance is 20 floats, 16 for the matrix and 4 for the colour, so the array size
        // divided by 20 is the index of the group's first instance. With 60 floats stored, the
        // next group starts at instance 3. The same 20 must hold in the shader's attributes and in
        // Draw.
        Group g{first->mesh(), first->sharedMaterial(), instances_.size() / 20, list->size()};
        engine::Color color = g.material ? g.material->color : engine::Color(1.0f);
        for (engine::MeshRenderer* r : *list) {
            engine::Mat4 m = r->entity().transform().localToWorldMatrix();
            // glm stores matrices by column, as the aModel attribute expects, so the 16 floats are
            // copied without transposing.
            const float* f = glm::value_ptr(m);
            instances_.insert(instances_.end(), f, f + 16);
            instances_.insert(instances_.end(), {color.r, color.g, color.b, color.a});
            engine::Bounds b = r->bounds();
            // Here `all` gathers the planes and `solid` everything else; planes set the scene
            // bounds only when nothing else is there.
            engine::Bounds& target = IsPlane(*g.mesh) ? all : solid;
            bool& have = IsPlane(*g.mesh) ? haveBounds : haveSolidBounds;
            // The first box replaces the default one, which would otherwise stretch the bounds
            // towards its own position.
            if (!have) {
                target = b;
                have = true;
            } else {
                target.Encapsulate(b.min());
                target.Encapsulate(b.max());
            }
        }
        groups_.push_back(g);
    }
    // The shadow map covers the things that stand, not the whole field under them.
    sceneBounds_ = haveSolidBounds ? solid : all;
    // Opaque first; see-through materials over them.
    std::stable_sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
        // A group without a material counts as opaque. Since false sorts before true, see-through
        // groups go last, and the stable sort keeps the order of first appearance within each
        // kind.
        bool ta = a.material && a.material->color.a < 1.0f,
             tb = b.material && b.material->color.a < 1.0f;
        return ta < tb;
    });
}

// Fits an orthographic box around the scene's centre, seen along the light. With a radius of 10
// the eye stands 20 units back and the depth range ends at 40, which puts the centre about
// halfway. The clamp keeps tiny scenes from collapsing the box and huge ones from spreading the
// map too thin; what lies outside the box is drawn lit. lightDirection must not be zero, because
// it is normalized.
engine::Mat4 SceneRenderer::LightMatrix() const {
    engine::Vec3 dir = glm::normalize(lightDirection);
    engine::Vec3 center = sceneBounds_.center;
    float radius = std::clamp(glm::length(sceneBounds_.extents), 2.0f, 60.0f);
    // An up vector nearly parallel to the view direction would leave lookAt without a usable
    // sideways axis, so a steep light uses z instead.
    engine::Vec3 up =
        std::abs(dir.y) > 0.99f ? engine::Vec3(0.0f, 0.0f, 1.0f) : engine::Vec3(0.0f, 1.0f, 0.0f);
    engine::Mat4 view = glm::lookAtRH(center - dir * radius * 2.0f, center, up);
    engine::Mat4 projection =
        glm::orthoRH_NO(-radius, radius, -radius, radius, 0.1f, radius * 4.0f);
    return projection * view;
}

// Relies on Collect and the instance upload having run for this frame. It leaves the viewport at
// the map's size, which Draw sets back.
void SceneRenderer::DrawShadows(const engine::Mat4& light, RenderStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    // With culling off both sides of a surface cast, so thin or open meshes shadow from either
    // direction.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on slopes, which works with the shader's
    // bias against self-shadowing.
    glPolygonOffset(2.0f, 4.0f);
    depth_.Use();
    glUniformMatrix4fv(depth_.Uniform("uLight"), 1, GL_FALSE, glm::value_ptr(light));
    for (const Group& g : groups_) {
        if (IsPlane(*g.mesh)) continue;  // the ground casts on nothing
        const MeshCache::Gpu& gpu = meshes_.Get(g.mesh);
        glBindVertexArray(gpu.vao);
        // The draw call has no parameter for a first instance, so the group's start is given as a
        // byte offset into the shared buffer.
        MeshCache::PointInstances(instanceBuffer_, g.first * MeshCache::kInstanceStride);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(g.count));
        ++stats.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// With the depth test off nothing is written to the depth buffer either, so meshes drawn
// afterwards cover the sky at any distance.
void SceneRenderer::DrawSky(const engine::Mat4& inverseViewProjection, RenderStats& stats) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    sky_.Use();
    glUniformMatrix4fv(sky_.Uniform("uInverseViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(inverseViewProjection));
    glUniform3f(sky_.Uniform("uZenith"), skyZenith.r, skyZenith.g, skyZenith.b);
    glUniform3f(sky_.Uniform("uHorizon"), skyHorizon.r, skyHorizon.g, skyHorizon.b);
    // A core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.skyDrawCalls;
}

// The order matters: instances are uploaded before the two mesh passes read them, the shadow map
// is finished before the lit pass samples it, and the sky comes before the meshes because it
// ignores depth. Without a main camera the frame is just the cleared background.
void SceneRenderer::Draw(engine::App& app, int width, int height, RenderStats& stats) {
    glViewport(0, 0, width, height);
    // glClear respects the depth mask, so a mask left off would keep the previous frame's depth.
    glDepthMask(GL_TRUE);
    glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;  // a scene of widgets only

    Collect(app);
    if (!instances_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        size_t bytes = instances_.size() * sizeof(float);
        // Grows at least twofold, so a slowly growing scene does not reallocate each frame. With
        // room for 10 instances, needing 11 allocates 20, while needing 50 allocates 50. The
        // buffer does not shrink.
        if (bytes > instanceCapacity_) {
            instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
    }
    engine::Mat4 light = LightMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    DrawShadows(light, stats);

    glViewport(0, 0, width, height);
    engine::Mat4 viewProjection = camera->viewProjectionMatrix();
    DrawSky(glm::inverse(viewProjection), stats);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // meshes wind clockwise as our cameras see them
    lit_.Use();
    glUniformMatrix4fv(lit_.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniformMatrix4fv(lit_.Uniform("uLight"), 1, GL_FALSE, glm::value_ptr(light));
    // The shader wants the direction towards the light, while lightDirection is the way the light
    // travels.
    engine::Vec3 toLight = -glm::normalize(lightDirection);
    glUniform3f(lit_.Uniform("uToLight"), toLight.x, toLight.y, toLight.z);
    glUniform3f(lit_.Uniform("uLightColor"), lightColor.r, lightColor.g, lightColor.b);
    glUniform3f(lit_.Uniform("uAmbient"), ambientColor.r, ambientColor.g, ambientColor.b);
    glUniform1i(lit_.Uniform("uTexture"), 0);
    glUniform1i(lit_.Uniform("uShadow"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Unit 0 must be active from here on, or the picture bindings in the loop would replace the
    // shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);
    GLint uvScale = lit_.Uniform("uUvScale");
    for (const Group& g : groups_) {
        bool seeThrough = g.material && g.material->color.a < 1.0f;
        if (seeThrough) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glBindTexture(GL_TEXTURE_2D,
                      textures_.Get(g.material ? g.material->picture.get() : nullptr));
        // A field is large: its picture repeats every two units instead of stretching.
        float repeat = 1.0f;
        if (IsPlane(*g.mesh)) {
            // The first three floats are the matrix's x column, whose length is the scale along x.
            // A scale of 4 gives 10 * 4 / 2 = 20 repeats, and a small field stays at one. The
            // group's first instance sets the value for the whole group.
            const float* m = &instances_[g.first * 20];
            repeat = std::max(1.0f, 10.0f * glm::length(engine::Vec3(m[0], m[1], m[2])) / 2.0f);
        }
        glUniform2f(uvScale, repeat, repeat);
        const MeshCache::Gpu& gpu = meshes_.Get(g.mesh);
        glBindVertexArray(gpu.vao);
        MeshCache::PointInstances(instanceBuffer_, g.first * MeshCache::kInstanceStride);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(g.count));
        ++stats.sceneDrawCalls;
        // Counted by mesh name, so groups with the same mesh but different materials add up under
        // one entry.
        stats.meshDrawCalls[g.mesh->name()] += 1;
        stats.meshInstances[g.mesh->name()] += int(g.count);
    }
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace window
