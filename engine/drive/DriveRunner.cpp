/*
 * Plays a parsed script one step at a time. Run hands each step to RunStep, which acts through a
 * ScriptedInput and moves the app on with Frame; the expectation kinds go on to Expect, which
 * reads state without stepping. All of them answer with a string: empty lets the run go on,
 * anything else is the reason that ends it. Finger objects outlive the step that made them, so a
 * press lasts until a later step releases it.
 */
#include "engine/drive/DriveRunner.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/Log.h"
#include "engine/drive/DriveSnapshot.h"
#include "engine/drive/DriveTargets.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace engine {

namespace {
std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}
}  // namespace

// An Input system the app already has is shared; otherwise one is added, so raw_ is set either way
// before a finger is made from it.
DriveRunner::DriveRunner(App& app, std::ostream& dumpOut) : app_(app), out_(dumpOut) {
    raw_ = app.GetSystem<Input>();
    if (!raw_) raw_ = &app.AddSystem<Input>();
}

// Numbers below 1 count as 1. Asking for finger 3 first grows the list to three slots and fills
// only the last, so a slot may be null until its own number is asked for. The objects sit behind
// pointers, so a returned reference stays good when the list grows.
ScriptedInput& DriveRunner::Finger(int number) {
    size_t i = size_t(std::max(number, 1) - 1);
    if (fingers_.size() <= i) fingers_.resize(i + 1);
    if (!fingers_[i]) fingers_[i] = std::make_unique<ScriptedInput>(*raw_, int(i));
    return *fingers_[i];
}

// False means the app had already stopped and no frame was run. A quit during StepFrame still
// gives true and shows at the next call.
bool DriveRunner::Frame() {
    if (!app_.running()) return false;
    app_.StepFrame();
    return true;
}

// Rounds to the nearest frame but never below one: at 1/60 s a frame, 0.5 s gives 30 and 0.001 s
// gives 1 instead of 0. A frame time that is not positive falls back to 1/60, which also keeps the
// division defined.
int DriveRunner::FramesFor(double seconds) const {
    double frameTime = app_.config().frameTime > 0.0 ? app_.config().frameTime : 1.0 / 60.0;
    return std::max(1, int(std::lround(seconds / frameTime)));
}

DriveResult DriveRunner::Run(const DriveScript& script) {
    DriveResult result;
    // Only an app that has not stepped yet gets this frame, so running a second script on the same
    // app adds none.
    if (app_.time().frameCount == 0) Frame();
    for (const DriveStep& step : script.steps) {
        std::string why;
        // Expectations never call Frame, so without this test they would go on reading the state
        // of an app that has quit.
        if (!app_.running())
            why = "the app has quit before this step";
        else
            why = RunStep(step);
        // The failing step is left out of stepsRun, and the steps after it are not tried.
        if (!why.empty()) {
            result.failedLine = step.line;
            result.message =
                script.file + ":" + std::to_string(step.line) + ": " + step.text + ": " + why;
            return result;
        }
        ++result.stepsRun;
    }
    result.passed = true;
    return result;
}

std::string DriveRunner::RunStep(const DriveStep& step) {
    using K = DriveStep::Kind;
    // A game that quits in the middle of a step has taken its input: the step is done, and
    // the next one reports that the app has quit.
    const std::string quit;
    auto point = [&](const std::string& name, std::string& why) {
        return drive::TapPoint(app_, name, why);
    };
    std::string why;
    // Looked up for every kind of step, since keys and typed text are sent through the finger
    // object too.
    ScriptedInput& finger = Finger(step.finger);
    const std::string which =
        step.finger == 1 ? "the pointer" : "finger " + std::to_string(step.finger);
    switch (step.kind) {
        case K::Tap: {
            if (finger.pressed()) return which + " is still pressed (release it first)";
            // The point is found once and used for both halves, so the release lands where the
            // press did even if the widget moves in between.
            auto p = point(step.args[0], why);
            if (!p) return why;
            finger.Press(*p);
            if (!Frame()) return quit;
            finger.Release(*p);
            // The closing frame lets the app take in the release before the next step looks at the
            // result.
            return Frame() ? "" : quit;
        }
        case K::Press: {
            if (finger.pressed()) return which + " is already pressed";
            auto p = point(step.args[0], why);
            if (!p) return why;
            finger.Press(*p);
            return Frame() ? "" : quit;
        }
        case K::Release: {
            if (!finger.pressed()) return which + " is not pressed";
            // The name is looked up afresh and may differ from the one pressed. If it cannot be
            // found the step fails and the finger stays down.
            auto p = point(step.args[0], why);
            if (!p) return why;
            finger.Release(*p);
            return Frame() ? "" : quit;
        }
        case K::Hold: {
            if (finger.pressed()) return which + " is already pressed";
            auto p = point(step.args[0], why);
            if (!p) return why;
            finger.Press(*p);
            // Half a second at 1/60 s a frame is 30 frames down, with the press seen in the first
            // of them; the release below takes one more.
            for (int i = FramesFor(step.seconds); i > 0; --i)
                if (!Frame()) return quit;
            finger.Release(*p);
            return Frame() ? "" : quit;
        }
        case K::Drag: {
            if (finger.pressed()) return which + " is already pressed";
            finger.Press(step.from);
            if (!Frame()) return quit;
            int n = FramesFor(step.seconds);
            // Counting from 1 to n makes the last move land exactly on the end point: with n = 4,
            // a drag from x 0 to 100 passes 25, 50, 75 and 100. FramesFor gives at least 1, so the
            // division is never by zero.
            for (int i = 1; i <= n; ++i) {
                finger.MoveTo(glm::mix(step.from, step.to, float(i) / float(n)));
                if (!Frame()) return quit;
            }
            finger.Release(step.to);
            return Frame() ? "" : quit;
        }
        case K::Key:
            finger.KeyDown(step.key);
            if (!Frame()) return quit;
            finger.KeyUp(step.key);
            return Frame() ? "" : quit;
        case K::Type: {
            // Checked up front, so that text sent to nobody fails here with a clear reason and not
            // at some later expectation.
            if (!TextField::Focused()) return "no text field has the focus (tap one first)";
            finger.Type(step.args[0]);
            return Frame() ? "" : quit;
        }
        case K::Wait: {
            // The end is a moment of game time, not a number of frames, so a slowed clock makes
            // the step take more frames.
            double until = app_.time().time + step.seconds;
            // Room for a slowed clock; a stopped one (time scale 0) never gets there.
            int limit = FramesFor(step.seconds) * 20 + 60;
            // The tiny allowance absorbs rounding in the summed frame times, which could otherwise
            // cost an extra frame. For one second at 1/60 s a frame the limit is 60 * 20 + 60 =
            // 1260 frames. A wait of 0 runs no frame.
            for (int i = 0; app_.time().time + 1e-9 < until; ++i) {
                if (i >= limit)
                    return "game time did not reach the end of the wait in " +
                           std::to_string(limit) + " frames (time scale " +
                           std::to_string(app_.time().timeScale) + ")";
                if (!Frame()) return quit;
            }
            return "";
        }
        case K::WaitLog: {
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(step.seconds);
            // The log is searched before any frame is run, so a line captured before this step
            // began passes at once.
            while (!Log::Contains(step.args[0])) {
                if (std::chrono::steady_clock::now() > deadline)
                    return "no log line contained " + Quoted(step.args[0]) + " within " +
                           step.args[1] + " seconds";
                if (!Frame()) return quit;
                // Real time for the worker threads; the frames keep their fixed time.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return "";
        }
        case K::Frames:
            for (int i = 0; i < step.count; ++i)
                if (!Frame()) return quit;
            return "";
        case K::Dump:
            // An indent of -1 keeps the JSON on one line. The replace handler puts a substitute
            // character where a string is not valid UTF-8; the default one would throw.
            out_ << drive::Snapshot(app_).dump(-1, ' ', false,
                                               nlohmann::json::error_handler_t::replace)
                 << "\n";
            // Lets a program reading the output see the line while the script is still running.
            out_.flush();
            return "";
        default:
            return Expect(step);
    }
}

std::string DriveRunner::Expect(const DriveStep& step) {
    using K = DriveStep::Kind;
    // The conditional makes a new string in either case, and binding it to the reference keeps it
    // alive to the end of the function.
    const std::string& name = step.args.empty() ? std::string() : step.args[0];
    switch (step.kind) {
        case K::ExpectScene: {
            const std::string& actual = app_.activeScene().name();
            if (actual == name) return "";
            std::string why = "the active scene is " + Quoted(actual);
            if (app_.HasPendingSceneLoad())
                why += " (a scene load is pending: it takes effect on the next frame)";
            return why;
        }
        case K::ExpectActive: {
            if (app_.Find(name)) return "";
            // The second search covers inactive entities as well, which tells a switched-off
            // entity from a misspelt name.
            return drive::FindAnyEntity(app_, name) ? Quoted(name) + " is inactive"
                                                    : "no entity is named " + Quoted(name);
        }
        case K::ExpectInactive: {
            if (app_.Find(name)) return Quoted(name) + " is active";
            // A name that does not exist fails here too, so a typing error cannot pass for an
            // inactive entity.
            return drive::FindAnyEntity(app_, name) ? "" : "no entity is named " + Quoted(name);
        }
        case K::ExpectText: {
            Entity* e = drive::FindAnyEntity(app_, name);
            if (!e) return "no entity is named " + Quoted(name);
            Text* t = e->GetComponent<Text>();
            if (!t) t = e->GetComponentInChildren<Text>(true);
            if (!t) return Quoted(name) + " has no text label";
            // The whole text must match exactly. The entity may be inactive, since the search
            // above takes those too.
            if (t->text == step.args[1]) return "";
            return Quoted(name) + " shows " + Quoted(t->text);
        }
        case K::ExpectSetting:
            return ExpectSetting(step.args[0], step.args[1]);
        case K::ExpectLog:
            return Log::Contains(name) ? "" : "no log line contains " + Quoted(name);
        // Reached only by a kind with a case in neither switch, such as one newly added to the
        // enum.
        default:
            return "this step cannot be run";
    }
}

// Tries the text, then the integer, then the float reading. A numeric reading counts only while
// the other two are empty or zero, so that the type which holds the value decides.
std::string DriveRunner::ExpectSetting(const std::string& key, const std::string& value) {
    Settings& s = app_.settings();
    // A setting matches when any of its readings (text, integer, float) equals the value, as
    // an absent key reads 0 and "".
    std::string text = s.GetString(key);
    if (!text.empty() && text == value) return "";
    int i = 0;
    auto [iend, iec] = std::from_chars(value.data(), value.data() + value.size(), i);
    // The number must use up the whole value: "12a" stops after 12 and is no integer, and "5.0"
    // can only match as a float.
    bool isInt = iec == std::errc() && iend == value.data() + value.size();
    if (isInt && text.empty() && s.GetInt(key) == i && s.GetFloat(key) == 0.0f) return "";
    double f = 0.0;
    auto [fend, fec] = std::from_chars(value.data(), value.data() + value.size(), f);
    bool isFloat = fec == std::errc() && fend == value.data() + value.size();
    float stored = s.GetFloat(key);
    // The margin is 1e-6 up to a size of 1 and grows with the value beyond that: expecting 1000
    // allows 0.001. It is needed because a float holding 0.1 differs from the double 0.1 by about
    // 1.5e-9.
    if (isFloat && text.empty() && s.GetInt(key) == 0 &&
        std::fabs(stored - f) <= 1e-6 * std::max(1.0, std::fabs(f)))
        return "";
    if (value.empty() && !s.HasKey(key)) return "";
    if (!s.HasKey(key)) return "the setting " + Quoted(key) + " is absent";
    // Shows the first reading that is not empty or zero, in the order they were tried; to_string
    // prints a float with six decimals, so 0.5 reads 0.500000.
    std::string holds = !text.empty()            ? Quoted(text)
                        : s.GetInt(key) != 0     ? std::to_string(s.GetInt(key))
                        : s.GetFloat(key) != 0.f ? std::to_string(s.GetFloat(key))
                                                 : "0 (or \"\")";
    return "the setting " + Quoted(key) + " holds " + holds;
}

}  // namespace engine
