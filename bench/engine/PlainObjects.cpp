/*
 * Supplies an object whose step does nothing, leaving only the call's cost.
 */
#include "PlainObjects.h"

namespace {
struct Empty : Plain {
    void Step() override {}
};
}  // namespace

std::unique_ptr<Plain> MakePlain() {
    return std::make_unique<Empty>();
}
