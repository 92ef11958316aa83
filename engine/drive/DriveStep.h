#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

// One line of a drive script, read and checked.
struct DriveStep {
    enum class Kind {
        Tap,
        Press,
        Release,
        Hold,
        Drag,
        Key,
        Type,
        Wait,
        Frames,
        ExpectScene,
        ExpectActive,
        ExpectInactive,
        ExpectText,
        ExpectSetting,
        ExpectLog,
        WaitLog,
        Dump
    };
    Kind kind = Kind::Dump;
    std::vector<std::string> args;  // the arguments as written, quotes removed
    double seconds = 0.0;           // hold, drag, wait, wait-log
    int count = 0;                  // frames
    Vec2 from{0.0f}, to{0.0f};      // drag, screen pixels from the bottom-left corner
    Key key = Key::Escape;
    int finger = 1;  // pointer steps: which finger, 1 being the first (touch 0)
    int line = 0;
    std::string text;  // the line as written, for messages
};

struct DriveScript {
    std::string file;
    std::vector<DriveStep> steps;
};

}  // namespace engine
