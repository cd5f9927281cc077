// Fixtures of the annotation tests: a heap model loaded from a written project, and
// a scene with dimensions in the PLOTTERDATEN1 layout.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "annotation/anntables.h"
#include "blockfile/bfcontainer.h"
#include "model/model.h"
#include "projfile/pfload.h"
#include "support/projscene.h"
#include "support/projwriter.h"

struct AnnModel {
    ProjectModel* m = nullptr;
    AnnModel() { model_create(&m, 1); }
    ~AnnModel() { model_release(m); }
    AnnModel(const AnnModel&) = delete;
    AnnModel& operator=(const AnnModel&) = delete;
    operator ProjectModel*() const { return m; }
};

// Loads the file through the whole driver (views only notified); the driver's code.
inline int ann_load(ProjectModel* m, const ProjWriter& w, PwOrder order = PwOrder::Little)
{
    std::string path8 = pw_write_bytes("", w.build(order));
    std::u16string path(path8.begin(), path8.end());
    int shown = 0;
    ProjMagicHook saved = projfile_install_magic_hook(nullptr);
    const int rc = projfile_load(m, path.c_str(), 1, 1, 1, 1, 0, &shown);
    projfile_install_magic_hook(saved);
    return rc;
}

// A scene of two boxes with the dimensions announced and written.
ProjWriter ann_scene_with_dims(const std::vector<SceneDim>& dims, bool ansi = false);
