#include "engine/core/StoredChange.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void AnnounceStoredChange() {
#ifdef __EMSCRIPTEN__
    // The page's loader owns the copy (one at a time, another after it when more came meanwhile).
    EM_ASM({
        if (Module.toppleStoredChange) Module.toppleStoredChange();
    });
#endif
}

}  // namespace engine
