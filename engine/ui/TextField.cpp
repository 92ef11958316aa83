/*
 * Edits a line of text for whichever field holds the focus, which is one static reference shared
 * by all fields. A press takes the focus; from then on OnFrame applies each frame's typed
 * characters to the decoded text and hands the result to SetText, which cuts, stores, shows and
 * reports it. Focus makes the previous holder let go first, so that its placeholder is refreshed
 * as well.
 */
#include "engine/ui/TextField.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "format/Utf8.h"

namespace engine {

namespace {

// A new line or a control character has no place in a one-line field.
bool Typable(char32_t c) {
    return c >= 0x20 && c != 0x7F;
}

}  // namespace

void TextField::SetText(const std::string& text) {
    std::u32string points = format::DecodeUtf8Lenient(text);
    // Cutting code points before encoding keeps a character of several bytes whole.
    if (maxLength > 0 && points.size() > size_t(maxLength)) points.resize(size_t(maxLength));
    std::string next = format::EncodeUtf8(points);
    // Compares after the cut, so with maxLength 3 and "abc" stored, setting "abcd" raises no
    // event.
    if (next == text_) return;
    text_ = std::move(next);
    Show();
    onValueChanged.Invoke(text_);
}

bool TextField::focused() const {
    return focused_.get() == this;
}

TextField* TextField::Focused() {
    TextField* f = focused_.get();
    // A holder that is inactive or disabled counts as no focus here, while focused() looks at the
    // reference alone.
    return f && f->isActiveAndEnabled() ? f : nullptr;
}

void TextField::Focus() {
    if (focused()) return;
    if (TextField* other = focused_.get()) other->Unfocus();
    focused_ = this;
    focusTime_ = app().time().realTime;
    Show();
}

void TextField::Unfocus() {
    if (!focused()) return;
    focused_ = nullptr;
    Show();
}

bool TextField::caretVisible() const {
    if (!focused()) return false;
    // The caret shows at 0.2 s after the focus, hides at 0.7 s and shows again at 1.2 s.
    return std::fmod(app().time().realTime - focusTime_, 1.0) < 0.5;
}

void TextField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // Recorded before Focus, which returns early when the field already has the focus; without it
    // OnFrame would take a second press on the field for one elsewhere.
    pressFrame_ = app().time().frameCount;
    Focus();
}

void TextField::OnFrame() {
    Input* input = Input::Get();
    if (!input || !focused()) return;
    // The event system has already taken this frame's press: one that was not ours lands
    // elsewhere.
    if (input->pointerDown() && pressFrame_ != app().time().frameCount) {
        Unfocus();
        return;
    }
    std::u32string points = format::DecodeUtf8Lenient(text_);
    bool changed = false;
    for (char32_t c : input->text()) {
        if (c == Input::kBackspace && !points.empty()) {
            points.pop_back();
            changed = true;
        } else if (Typable(c) && (maxLength <= 0 || points.size() < size_t(maxLength))) {
            points.push_back(c);
            changed = true;
        }
    }
    // One call for the whole frame, so several typed characters raise onValueChanged once at most.
    if (changed) SetText(format::EncodeUtf8(points));
    if (input->GetKeyDown(Key::Return)) {
        // Lets go before the event, so a listener may give the focus to a field without it being
        // taken away again here.
        Unfocus();
        onEndEdit.Invoke(text_);
    }
}

void TextField::OnDisable() {
    Selectable::OnDisable();
    Unfocus();
}

void TextField::Show() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Text* p = placeholder.get()) p->entity().SetActive(text_.empty() && !focused());
}

}  // namespace engine
