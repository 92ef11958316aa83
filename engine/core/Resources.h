#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// An RGBA8 picture.
class Picture : public Resource {
public:
    Picture(std::string name, int width, int height, std::vector<uint8_t> rgba = {})
        : Resource(std::move(name)), width(width), height(height), pixels(std::move(rgba)) {}
    int width;
    int height;
    std::vector<uint8_t> pixels;
};

class Material : public Resource {
public:
    explicit Material(std::string name, Color color = Color(1.0f))
        : Resource(std::move(name)), color(color) {}
    Color color;
    std::shared_ptr<Picture> picture;
};

// Mono or stereo samples in -1..1.
class Sound : public Resource {
public:
    Sound(std::string name, int sampleRate, int channels, std::vector<float> samples)
        : Resource(std::move(name)),
          sampleRate(sampleRate),
          channels(channels),
          samples(std::move(samples)) {}
    int sampleRate;
    int channels;
    std::vector<float> samples;
    double seconds() const {
        return sampleRate > 0 && channels > 0 ? double(samples.size()) / channels / sampleRate
                                              : 0.0;
    }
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
