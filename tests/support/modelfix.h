// A heap project model for the length of a test or a scope, freed with everything it holds.
#pragma once
#include "model/model.h"

struct HeapModel {
    ProjectModel* m = nullptr;
    HeapModel() { model_create(&m, 1); }
    ~HeapModel() { model_release(m); }
    HeapModel(const HeapModel&) = delete;
    HeapModel& operator=(const HeapModel&) = delete;
    ProjectModel* operator->() const { return m; }
    operator ProjectModel*() const { return m; }
};
