#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/drive/DriveStep.h"
#include "engine/input/ScriptedInput.h"

namespace engine {

struct DriveResult {
    bool passed = false;
    int stepsRun = 0;     // steps that completed
    int failedLine = 0;   // 0 when passed
    std::string message;  // "file:line: the line: what went wrong"
};

// Plays a drive script on an app, frame by frame, through scripted fingers (finger N is touch
// N - 1) and keys queued on the app's Input. The script begins after the app's first frame. Pointer
// steps take frames: tap and key two (down, then up), press, release and type one, hold its seconds
// of frames down and one more for the release, drag one down, its seconds of frames moving and one
// up.
// Expectations look at the state as it is, without stepping (a scene load asked for shows from
// the next frame). The run stops at the first step that fails or cannot be done; a game that
// quits ends the run, and a step left after that fails.
class DriveRunner {
public:
    DriveRunner(App& app, std::ostream& dumpOut);
    DriveResult Run(const DriveScript& script);

private:
    // Empty when the step passed, else why not.
    std::string RunStep(const DriveStep& step);
    std::string Expect(const DriveStep& step);
    std::string ExpectSetting(const std::string& key, const std::string& value);
    bool Frame();
    int FramesFor(double seconds) const;
    ScriptedInput& Finger(int number);

    App& app_;
    std::ostream& out_;
    Input* raw_;
    std::vector<std::unique_ptr<ScriptedInput>> fingers_;  // finger N at N - 1, made on first use
};

}  // namespace engine
