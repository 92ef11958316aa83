#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/drive/DriveStep.h"

namespace engine {

// Reads a drive script: one command per line, its arguments separated by spaces. An argument
// with spaces is written in double quotes, inside which \" is a quote, \\ a backslash, \n a
// line break and \t a tab. A line whose first word starts with # is a comment, and so is the
// rest of a line from a word that starts with # outside quotes; blank lines are skipped.
// Commands:
//   tap NAME | press NAME | release NAME | hold NAME SECONDS
//   drag X1 Y1 X2 Y2 SECONDS        (screen pixels, origin at the bottom-left corner)
//   each of these five may end in finger=N (1 to 10, 1 when left out): the finger that does it,
//   so that a second finger can press while the first one holds
//   (press Joystick, then tap ShootButton finger=2, then release Joystick)
//   key NAME                        (Escape, Left, Right, Up, Down, Space, Return, Backspace, Tab)
//   type TEXT                       (UTF-8, into the text field that has the focus)
//   wait SECONDS (game time) | frames N
//   expect-scene NAME | expect-active NAME | expect-inactive NAME | expect-text NAME TEXT
//   expect-setting KEY VALUE | expect-log TEXT | dump
//   wait-log TEXT SECONDS           (frames until a log line holds TEXT, for at most SECONDS of
//                                    real time: outside work such as HTTP runs in real time)
// NAME is a button of the platform overlay on top (an advertisement's "Close"), else an entity's
// name: a widget is touched at its centre, else a GUI button with that text
// (or picture name), else the entity where the main camera shows it. expect-text reads the
// entity's label, or the first label below it (a button's caption). expect-setting passes when
// the stored text, integer or float equals VALUE (an absent key reads 0 and ""). expect-log
// looks for TEXT inside any captured log line. dump prints one line of JSON to stdout.
// Every line that cannot be read is reported ("file:line: what is wrong: the line"), and then
// no script is returned.
std::optional<DriveScript> ParseDriveScript(std::string_view text, const std::string& file,
                                            std::vector<std::string>& errors);
std::optional<DriveScript> LoadDriveScript(const std::filesystem::path& file,
                                           std::vector<std::string>& errors);

// Splits one line into words by the quoting rule above; false with a reason on a bad line.
bool SplitDriveLine(std::string_view line, std::vector<std::string>& words, std::string& error);

}  // namespace engine
