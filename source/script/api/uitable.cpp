#include <algorithm>

#include "core/console.h"
#include "core/gamebase.h"
#include "core/genericstate.h"
#include "script/api/enginetables.h"
#include "ui/uibase.h"

namespace UiTable {

void AddWindow(UIBase* window) {
    if (window == nullptr) {
        OV_LOG("[Warning] no element to add.");
        return;
    }
    GenericState* state = Game::GetCurrentState();
    if (state == nullptr) {
        OV_LOG("[Warning] no current state to take the element.");
        return;
    }
    const bool listed = std::any_of(state->windows.begin(), state->windows.end(),
                                    [window](const auto& held) { return held.get() == window; });
    if (listed) {
        OV_LOG("[Warning] the element already belongs to a window list.");
        return;
    }
    state->AddWindow(window);
}

}  // namespace UiTable
