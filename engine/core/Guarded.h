#pragma once
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// Runs one step of game code; an exception it throws is logged and the app carries on.
template <class F>
void Guarded(const std::string& who, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        Log::Error("Error in \"" + who + "\": " + e.what());
    } catch (...) {
        Log::Error("Error in \"" + who + "\": unknown exception");
    }
}

}  // namespace engine
