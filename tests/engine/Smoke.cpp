/*
 * Passes once the App header compiles and the test program links.
 */
#include <gtest/gtest.h>
#include "engine/core/App.h"
TEST(Smoke, Builds) { SUCCEED(); }
