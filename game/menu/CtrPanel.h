#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

// Pages through a set of panels with back and next arrows (or the arrow keys), showing the
// current panel's name as the title.
class CtrPanel : public engine::Behaviour {
public:
    int page = 0;
    std::vector<engine::Ref<engine::Entity>> panels;
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Entity> panelTransform;  // parent of the panels
    bool isReady = false;
    engine::Ref<engine::Entity> arrowBack;
    engine::Ref<engine::Entity> arrowNext;

    void OnFirstFrame() override;
    void OnFrame() override;

    void Click_Prev();
    void Click_Next();
    void SetTitle();

private:
    void ShowPanel(int index, bool on);
};

}  // namespace game
