/*
 * Holds one panel's state and runs its buttons' callbacks. Open fills it and Press finds a button
 * by its label; Close and Hide both drop the callbacks, but only Close runs the close action.
 * Title, lines and entries stay after hiding, so readers must check visible() first.
 */
#include "engine/platform/Overlay.h"

namespace engine {

void Overlay::Open(std::string title, std::vector<std::string> lines, std::function<void()> onClose,
                   std::vector<Action> actions) {
    visible_ = true;
    title_ = std::move(title);
    lines_ = std::move(lines);
    entries_.clear();
    onClose_ = std::move(onClose);
    actions_ = std::move(actions);
}

void Overlay::Close() {
    if (!visible_) return;
    // Taken out first: the close action may open the overlay again.
    auto onClose = std::move(onClose_);
    Hide();
    if (onClose) onClose();
}

bool Overlay::Press(std::string_view label) {
    if (!visible_) return false;
    if (label == kCloseLabel) {
        Close();
        return true;
    }
    // The first matching label wins. An action labelled "Close" is never reached, because that
    // label was handled above.
    for (const auto& a : actions_) {
        if (a.label != label) continue;
        auto run = a.run;  // a copy: the action may reopen or hide the overlay
        if (run) run();
        return true;
    }
    return false;
}

void Overlay::Hide() {
    visible_ = false;
    onClose_ = nullptr;
    actions_.clear();
}

std::vector<std::string> Overlay::buttons() const {
    std::vector<std::string> out;
    if (!visible_) return out;
    for (const auto& a : actions_) out.push_back(a.label);
    out.push_back(kCloseLabel);
    return out;
}

}  // namespace engine
