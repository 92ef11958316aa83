#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace game {

// Turns the scroll view on its entity into a row (or column) of pages, one per child of the
// content: a drag snaps to the nearest page, a quick swipe turns one page, optional buttons turn
// pages, and page icons mark the current one.
class ScrollSnapRect : public engine::Behaviour,
                       public engine::BeginDragHandler,
                       public engine::DragHandler,
                       public engine::EndDragHandler {
public:
    int startingPage = 0;
    float fastSwipeThresholdTime = 0.3f;
    int fastSwipeThresholdDistance = 100;
    float decelerationRate = 10.0f;
    engine::Ref<engine::Entity> prevButton;
    engine::Ref<engine::Entity> nextButton;
    std::shared_ptr<engine::Picture> unselectedPage;
    std::shared_ptr<engine::Picture> selectedPage;
    engine::Ref<engine::RectTransform> pageSelectionIcons;

    int _fastSwipeThresholdMaxLimit = 0;
    engine::Ref<engine::ScrollRect> _scrollRectComponent;
    engine::Ref<engine::RectTransform> _scrollRectRect;
    engine::Ref<engine::RectTransform> _container;
    bool _horizontal = true;
    int _pageCount = 0;
    int _currentPage = 0;
    bool _lerp = false;
    engine::Vec2 _lerpTo{0.0f};
    std::vector<engine::Vec2> _pagePositions;
    bool _dragging = false;
    float _timeStamp = 0.0f;
    engine::Vec2 _startPosition{0.0f};
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = -1;
    std::vector<engine::Ref<engine::Image>> _pageSelectionImages;

    void OnFirstFrame() override;
    void OnFrame() override;

    void SetPagePositions();
    void SetPage(int aPageIndex);
    void LerpToPage(int aPageIndex);
    void InitPageSelection();
    void SetPageSelection(int aPageIndex);
    void NextScreen();
    void PreviousScreen();
    int GetNearestPage() const;

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

private:
    int ClampPage(int aPageIndex) const;
    engine::Vec2 ContentPosition() const;
    void MoveContent(engine::Vec2 position);
    void AddPageButton(const engine::Ref<engine::Entity>& holder, int step);
};

}  // namespace game
