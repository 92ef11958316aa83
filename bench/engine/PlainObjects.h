#pragma once
#include <memory>

// The baseline: objects with one virtual step, made in another file so that the loop that calls
// them cannot see their type and must make every call.
struct Plain {
    virtual ~Plain() = default;
    virtual void Step() = 0;
};

std::unique_ptr<Plain> MakePlain();
