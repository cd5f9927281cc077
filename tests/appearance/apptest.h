// Shared fixture of the appearance tests: a zero-filled heap model.
#pragma once
#include "support/modelfix.h"

struct AppModel : HeapModel {
    AppModel() : HeapModel(0) {}
};
