// A heap project model for the length of a test or a scope, freed with everything it holds;
// defaults says whether model_create fills in the document defaults.
#pragma once
#include "model/model.h"

struct HeapModel {
    ProjectModel* m = nullptr;
    explicit HeapModel(int defaults = 1) { model_create(&m, defaults); }
    ~HeapModel() { model_release(m); }
    HeapModel(const HeapModel&) = delete;
    HeapModel& operator=(const HeapModel&) = delete;
    ProjectModel* operator->() const { return m; }
    operator ProjectModel*() const { return m; }
};
