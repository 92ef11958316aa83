#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A full-screen panel of the platform clients (an advertisement, the achievements screen): plain
// state that a front end draws, with a close action and optional further buttons. Tests and
// drive scripts press them through Close() and Press().
class Overlay {
public:
    struct Action {
        std::string label;
        std::function<void()> run;
    };
    // A row that a front end draws with a mark at its left: a title over a line of text.
    struct Entry {
        enum class Mark { None, Locked, Unlocked };
        std::string title, text;
        Mark mark = Mark::None;
    };
    static constexpr const char* kCloseLabel = "Close";

    // Replaces whatever the overlay showed; `onClose` runs once when it is closed.
    void Open(std::string title, std::vector<std::string> lines, std::function<void()> onClose,
              std::vector<Action> actions = {});
    // Hides the overlay, then runs its close action. Nothing when it is hidden.
    void Close();
    // Runs the button with that label ("Close" closes); false when there is none.
    bool Press(std::string_view label);
    // Hides it without running the close action.
    void Hide();

    bool visible() const { return visible_; }
    const std::string& title() const { return title_; }
    const std::vector<std::string>& lines() const { return lines_; }
    // Rows shown instead of the lines when there are any (the lines say the same in words).
    // Open clears them.
    void SetEntries(std::vector<Entry> entries) { entries_ = std::move(entries); }
    const std::vector<Entry>& entries() const { return entries_; }
    // The button labels, the close button last.
    std::vector<std::string> buttons() const;

private:
    bool visible_ = false;
    std::string title_;
    std::vector<std::string> lines_;
    std::vector<Entry> entries_;
    std::vector<Action> actions_;
    std::function<void()> onClose_;
};

}  // namespace engine
