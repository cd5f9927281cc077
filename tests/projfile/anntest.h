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
#include "support/loadfix.h"
#include "support/modelfix.h"
#include "support/projscene.h"
#include "support/projwriter.h"

using AnnModel = HeapModel;

// Loads the file through the whole driver with no viewer-file hook.
inline int ann_load(ProjectModel* m, const ProjWriter& w, PwOrder order = PwOrder::Little)
{
    return pf_load_unhooked(m, w, order);
}

// A scene of two boxes with the dimensions announced and written.
ProjWriter ann_scene_with_dims(const std::vector<SceneDim>& dims, bool ansi = false);
