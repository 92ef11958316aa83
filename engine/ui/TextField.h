#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

// A one-line text box. A press on it takes the keyboard focus, a press anywhere else lets go of
// it. While it has the focus, the frame's typed text (engine::Input, code points from the
// window or a drive script) is added at the end up to maxLength code points, each Backspace
// among it takes the last one away where it came and Return ends the editing (onEndEdit) and lets
// go of the focus. The text is kept as UTF-8 and shown in textComponent; while it is empty and the
// field has no focus, the placeholder shows instead. The window draws a blinking caret after the
// text while focused. One field has the focus at a time.
class TextField : public Selectable {
public:
    Ref<Text> textComponent;
    Ref<Text> placeholder;
    int maxLength = 0;  // code points; 0: no limit
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to maxLength; notifies onValueChanged when it changes.
    void SetText(const std::string& text);

    bool focused() const;
    // The field with the focus, or nullptr.
    static TextField* Focused();
    void Focus();
    void Unfocus();
    // On for half a second, off for the next, from the moment of focus (real time).
    bool caretVisible() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnFrame() override;
    void OnDisable() override;

private:
    void Show();
    static inline Ref<TextField> focused_;
    std::string text_;
    uint64_t pressFrame_ = UINT64_MAX;
    double focusTime_ = 0.0;
};

}  // namespace engine
