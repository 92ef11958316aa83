#pragma once

namespace engine {

// Where mixed sound goes.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Called on the main thread once a frame with the frame's real time.
    virtual void Advance(double realSeconds) = 0;
};

}  // namespace engine
