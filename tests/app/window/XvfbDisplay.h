#pragma once
#include <string>

#include "engine/core/ChildProcess.h"

namespace tests::window {

// An Xvfb server of our own on a free display number, started for a test run and killed when
// this object goes. DISPLAY points at it while it lives. Its screen (3000 × 1600) holds a window
// of any phone or desktop size the tests open.
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return server_.started() && !name_.empty(); }
    const std::string& name() const { return name_; }  // ":N"
    const std::string& error() const { return error_; }

private:
    engine::ChildProcess server_;
    std::string name_;
    std::string error_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace tests::window
