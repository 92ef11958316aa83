#pragma once
#include "support/AppTest.h"

// A fresh app per test, with its data folder in a temp folder.
using EngineTest = tests::support::AppTest;
