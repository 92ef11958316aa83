#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Deferred.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Entity;

// A named asset.
class Resource {
public:
    explicit Resource(std::string name) : name_(std::move(name)) {}
    virtual ~Resource() = default;
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

// An RGBA8 picture, rows top first. Its size is known when it is made; its pixels may be made
// the first time they are read (a picture of the content folder decodes its file then), so a run
// that never draws it never decodes it. Pixels that cannot be made read as empty, and whatever
// made the picture says why in the log.
class Picture : public Resource {
public:
    Picture(std::string name, int width, int height, std::vector<uint8_t> rgba = {})
        : Resource(std::move(name)), width(width), height(height), pixels_(std::move(rgba)) {}
    Picture(std::string name, int width, int height, std::function<std::vector<uint8_t>()> decode)
        : Resource(std::move(name)), width(width), height(height), pixels_(std::move(decode)) {}
    int width;
    int height;
    const std::vector<uint8_t>& pixels() const { return pixels_.get(); }
    bool decoded() const { return pixels_.made(); }

private:
    Deferred<std::vector<uint8_t>> pixels_;
};

class Material : public Resource {
public:
    explicit Material(std::string name, Color color = Color(1.0f))
        : Resource(std::move(name)), color(color) {}
    Color color;
    std::shared_ptr<Picture> picture;
};

// Mono or stereo samples in -1..1 at their rate. A sound may be made the first time anything of
// it is read (a sound of the content folder decodes its file then; the mixer reads it on the
// thread that starts it playing, before any audio thread does). A sound that cannot be made reads
// as no samples at rate 0, and whatever made it says why in the log.
class Sound : public Resource {
public:
    struct Clip {
        int sampleRate = 0;
        int channels = 0;
        std::vector<float> samples;
    };

    Sound(std::string name, int sampleRate, int channels, std::vector<float> samples)
        : Resource(std::move(name)), clip_(Clip{sampleRate, channels, std::move(samples)}) {}
    Sound(std::string name, std::function<Clip()> decode)
        : Resource(std::move(name)), clip_(std::move(decode)) {}
    int sampleRate() const { return clip_.get().sampleRate; }
    int channels() const { return clip_.get().channels; }
    const std::vector<float>& samples() const { return clip_.get().samples; }
    double seconds() const {
        const Clip& c = clip_.get();
        return c.sampleRate > 0 && c.channels > 0
                   ? double(c.samples.size()) / c.channels / c.sampleRate
                   : 0.0;
    }
    bool decoded() const { return clip_.made(); }

private:
    Deferred<Clip> clip_;
};

// Assets and templates by name. A name that is missing, or names something of another kind than
// asked for, loads as nothing.
class Resources {
public:
    void Add(std::shared_ptr<Resource> resource);
    template <class T>
    std::shared_ptr<T> Load(std::string_view name) const {
        auto [first, last] = assets_.equal_range(std::string(name));
        for (auto it = first; it != last; ++it)
            if (auto t = std::dynamic_pointer_cast<T>(it->second)) return t;
        return nullptr;
    }
    void AddTemplate(Entity& e);
    Entity* LoadTemplate(std::string_view name) const;
    void Clear();

private:
    std::multimap<std::string, std::shared_ptr<Resource>> assets_;
    std::map<std::string, Ref<Entity>, std::less<>> templates_;
};

}  // namespace engine
