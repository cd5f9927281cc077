// Shared fixture of the appearance tests: a zero-filled heap model.
#pragma once
#include "model/model.h"

struct AppModel {
    ProjectModel* m = nullptr;
    AppModel() { model_create(&m, 0); }
    ~AppModel() { model_release(m); }
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;
    ProjectModel* operator->() const { return m; }
    operator ProjectModel*() const { return m; }
};
