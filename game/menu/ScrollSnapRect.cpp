/*
 * Lays the content's children out as equal pages and keeps, for each, the content position that
 * shows it. The buttons and the end of a drag choose a page, LerpToPage records its position as
 * the target, and OnFrame eases the content there. OnFirstFrame must know the direction and the
 * page count before it computes the positions, and needs the positions before it sets the starting
 * page. The page icons follow the page nearest to the content, which during a movement can differ
 * from _currentPage.
 */
#include "game/menu/ScrollSnapRect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace game {

void ScrollSnapRect::OnFirstFrame() {
    _scrollRectComponent = GetComponent<engine::ScrollRect>();
    _scrollRectRect = GetComponent<engine::RectTransform>();
    engine::ScrollRect* scroll = _scrollRectComponent.get();
    if (!scroll || !_scrollRectRect || !scroll->content) {
        // Nothing to page: the scroll view, its window or its content is missing.
        engine::Log::Error("ScrollSnapRect on \"" + entity().name() +
                           "\" needs a scroll view with content");
        SetEnabled(false);
        return;
    }
    _container = scroll->content;
    // The pages are counted once, here; a child added to the content later is not paged.
    _pageCount = static_cast<int>(_container->transform().childCount());

    if (scroll->horizontal && !scroll->vertical) {
        _horizontal = true;
    } else if (!scroll->horizontal && scroll->vertical) {
        _horizontal = false;
    } else {
        engine::Log::Warning(
            "Confusing setting of horizontal/vertical direction. Default set to horizontal.");
        _horizontal = true;
    }

    _lerp = false;

    SetPagePositions();
    SetPage(startingPage);
    InitPageSelection();
    if (_showPageSelection) SetPageSelection(_currentPage);

    AddPageButton(nextButton, 1);
    AddPageButton(prevButton, -1);
}

void ScrollSnapRect::AddPageButton(const engine::Ref<engine::Entity>& holder, int step) {
    engine::Entity* e = holder.get();
    if (!e) return;
    engine::Button* button = e->GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Warning("Page button \"" + e->name() + "\" has no Button component");
        return;
    }
    // The listener holds a handle, so a click after this object is gone does nothing. The step is
    // added to the page current at the time of the click.
    engine::Ref<ScrollSnapRect> self(this);
    button->onClick.Add([self, step] {
        if (ScrollSnapRect* snap = self.get()) snap->LerpToPage(snap->_currentPage + step);
    });
}

// Three pages in a window 800 wide make the content 2400 wide: the pages sit at -800, 0 and 800,
// and the content positions that show them are 800, 0 and -800. In a column the first page is on
// top, so with a height of 600 the pages sit at 600, 0 and -600.
void ScrollSnapRect::SetPagePositions() {
    engine::RectTransform* window = _scrollRectRect.get();
    engine::RectTransform* container = _container.get();
    if (!window || !container) return;
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
    engine::Rect r = window->rect();
    if (_horizontal) {
        width = static_cast<int>(r.width);
        offsetX = width / 2;
        // The window's size is the upper limit of a fast swipe in OnEndDrag; a drag as long as the
        // window or longer snaps to the nearest page instead.
        _fastSwipeThresholdMaxLimit = width;
    } else {
        height = static_cast<int>(r.height);
        offsetY = height / 2;
        _fastSwipeThresholdMaxLimit = height;
    }
    const int contentWidth = _horizontal ? _pageCount * width : 0;
    const int contentHeight = _horizontal ? 0 : _pageCount * height;

    container->sizeDelta =
        engine::Vec2(static_cast<float>(contentWidth), static_cast<float>(contentHeight));
    container->anchoredPosition =
        engine::Vec2(static_cast<float>(contentWidth / 2), static_cast<float>(contentHeight / 2));

    _pagePositions.clear();
    const auto& children = container->transform().children();
    for (int i = 0; i < _pageCount && i < static_cast<int>(children.size()); ++i) {
        engine::Vec2 position(0.0f);
        if (_horizontal)
            position =
                engine::Vec2(static_cast<float>(i * width + offsetX - contentWidth / 2), 0.0f);
        else
            position =
                engine::Vec2(0.0f, static_cast<float>(contentHeight / 2 - offsetY - i * height));
        if (auto* page =
                children[static_cast<size_t>(i)]->entity().GetComponent<engine::RectTransform>())
            page->anchoredPosition = position;
        // The content moves opposite to the page it brings into view, hence the minus sign.
        _pagePositions.push_back(-position);
    }
}

int ScrollSnapRect::ClampPage(int aPageIndex) const {
    // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; max raises it to 0.
    return std::clamp(aPageIndex, 0, std::max(_pageCount - 1, 0));
}

engine::Vec2 ScrollSnapRect::ContentPosition() const {
    engine::RectTransform* c = _container.get();
    return c ? c->anchoredPosition : engine::Vec2(0.0f);
}

void ScrollSnapRect::MoveContent(engine::Vec2 position) {
    if (engine::RectTransform* c = _container.get()) c->anchoredPosition = position;
}

void ScrollSnapRect::SetPage(int aPageIndex) {
    aPageIndex = ClampPage(aPageIndex);
    // With no pages there is no position to move to.
    if (aPageIndex < static_cast<int>(_pagePositions.size()))
        MoveContent(_pagePositions[static_cast<size_t>(aPageIndex)]);
    _currentPage = aPageIndex;
}

void ScrollSnapRect::LerpToPage(int aPageIndex) {
    aPageIndex = ClampPage(aPageIndex);
    if (aPageIndex >= static_cast<int>(_pagePositions.size())) return;
    _lerpTo = _pagePositions[static_cast<size_t>(aPageIndex)];
    _lerp = true;
    // The page changes when the movement starts, not when it ends, so two quick presses from page
    // 0 aim at page 2.
    _currentPage = aPageIndex;
}

void ScrollSnapRect::NextScreen() {
    LerpToPage(_currentPage + 1);
}
void ScrollSnapRect::PreviousScreen() {
    LerpToPage(_currentPage - 1);
}

void ScrollSnapRect::OnFrame() {
    if (!_lerp) return;
    // Each frame covers a share of the remaining gap: a rate of 10 and a frame of 0.02 s give 0.2,
    // so a gap of 100 shrinks to 80, then 64. The cap at 1 keeps a long frame from overshooting
    // the target.
    const float t = std::min(decelerationRate * engine::time().deltaTime, 1.0f);
    engine::Vec2 position = glm::mix(ContentPosition(), _lerpTo, t);
    MoveContent(position);
    const engine::Vec2 gap = position - _lerpTo;
    // The easing only ever closes part of the gap, so within half a unit (0.25 squared) the
    // content is put exactly on the target.
    if (glm::dot(gap, gap) < 0.25f) {
        MoveContent(_lerpTo);
        _lerp = false;
        if (engine::ScrollRect* scroll = _scrollRectComponent.get())
            scroll->velocity = engine::Vec2(0.0f);
    }
    if (_showPageSelection) SetPageSelection(GetNearestPage());
}

// Squared distances are enough for comparing. On a tie the lower index wins, and with no pages the
// current page is returned.
int ScrollSnapRect::GetNearestPage() const {
    const engine::Vec2 position = ContentPosition();
    int nearest = _currentPage;
    float best = INFINITY;
    for (size_t i = 0; i < _pagePositions.size(); ++i) {
        const engine::Vec2 gap = position - _pagePositions[i];
        const float d = glm::dot(gap, gap);
        if (d < best) {
            best = d;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void ScrollSnapRect::InitPageSelection() {
    _showPageSelection = unselectedPage != nullptr && selectedPage != nullptr;
    if (!_showPageSelection) return;
    engine::RectTransform* icons = pageSelectionIcons.get();
    // An icon's index is its page's index, so the counts must match.
    if (!icons || static_cast<int>(icons->transform().childCount()) != _pageCount) {
        _showPageSelection = false;
        engine::Log::Warning(
            "Different count of pages and selection icons - will not show page selection");
        return;
    }
    // -1 means that no icon is marked yet, so the first SetPageSelection has none to reset.
    _previousPageSelectionIndex = -1;
    _pageSelectionImages.clear();
    for (size_t i = 0; i < icons->transform().childCount(); ++i) {
        engine::Image* image =
            icons->transform().GetChild(i).entity().GetComponent<engine::Image>();
        if (!image)
            engine::Log::Warning("Page selection icon at position " + std::to_string(i) +
                                 " is missing Image component");
        // An empty handle is stored too, so that the later icons keep the index of their page.
        _pageSelectionImages.emplace_back(image);
    }
}

void ScrollSnapRect::SetPageSelection(int aPageIndex) {
    // Runs on each frame of a movement or drag, so an unchanged page returns before the pictures
    // are touched.
    if (_previousPageSelectionIndex == aPageIndex) return;
    auto show = [&](int index, const std::shared_ptr<engine::Picture>& sprite) {
        if (index < 0 || index >= static_cast<int>(_pageSelectionImages.size())) return;
        engine::Image* image = _pageSelectionImages[static_cast<size_t>(index)].get();
        if (!image) return;  // an icon without an image is passed over
        image->picture = sprite;
        image->SetNativeSize();
    };
    if (_previousPageSelectionIndex >= 0) show(_previousPageSelectionIndex, unselectedPage);
    show(aPageIndex, selectedPage);
    _previousPageSelectionIndex = aPageIndex;
}

// Stops the easing, which would otherwise pull the content against the drag, and lets the first
// OnDrag record a new start.
void ScrollSnapRect::OnBeginDrag(engine::PointerEventData&) {
    _dragging = false;
    _lerp = false;
}

void ScrollSnapRect::OnDrag(engine::PointerEventData&) {
    if (!_dragging) {
        _dragging = true;
        _timeStamp = static_cast<float>(engine::app().time().realTime);
        _startPosition = ContentPosition();
    } else if (_showPageSelection) {
        SetPageSelection(GetNearestPage());
    }
}

void ScrollSnapRect::OnEndDrag(engine::PointerEventData&) {
    const engine::Vec2 position = ContentPosition();
    // The sign is chosen so that a positive value means the next page: a row's content moves left,
    // a column's moves up. With the default settings and a window 800 wide, 150 units to the left
    // in 0.2 s turn to the next page; in 0.5 s they snap to the nearest.
    const float moved = _horizontal ? _startPosition.x - position.x : position.y - _startPosition.y;
    const float lasted = static_cast<float>(engine::app().time().realTime) - _timeStamp;
    const float distance = std::fabs(moved);
    if (lasted < fastSwipeThresholdTime &&
        distance > static_cast<float>(fastSwipeThresholdDistance) &&
        distance < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
        LerpToPage(moved > 0.0f ? _currentPage + 1 : _currentPage - 1);
    } else {
        LerpToPage(GetNearestPage());
    }
    _dragging = false;
}

}  // namespace game
