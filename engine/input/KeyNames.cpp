/*
 * Converts between key names and Key values through one table whose index is the enum value, so
 * the names must stand in the order of Key. KeyFromName tries the table first and then two
 * aliases, which KeyName never gives back.
 */
#include "engine/input/KeyNames.h"

#include <array>
#include <cctype>

namespace engine {

namespace {
// Sized by Key::Count, so a key without a name still compiles and leaves a null pointer here.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kNames = {
    "Escape", "Left", "Right", "Up", "Down", "Space", "Return", "Backspace", "Tab"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (SameIgnoringCase(name, kNames[i])) return static_cast<Key>(i);
    if (SameIgnoringCase(name, "Enter")) return Key::Return;
    if (SameIgnoringCase(name, "Esc")) return Key::Escape;
    return std::nullopt;
}

const char* KeyName(Key key) {
    size_t i = static_cast<size_t>(key);
    return i < kNames.size() ? kNames[i] : "?";
}

}  // namespace engine
