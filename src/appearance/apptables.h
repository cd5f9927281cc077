// Layers, layer sets, hatchings, materials and the local coordinate system of the document.
#pragma once
#include <cstdint>

#include "appearance/camset.h"
#include "appearance/hatchdef.h"
#include "appearance/hatchface.h"
#include "appearance/hatchpat.h"
#include "appearance/layer.h"
#include "appearance/light.h"
#include "appearance/linetype.h"
#include "appearance/mat.h"
#include "appearance/pen.h"
#include "appearance/texsearch.h"

struct ProjectModel;

struct AppearanceTables {
    LayerState layers;
    LayerSetTable layer_sets;
    PenTable pens;
    MaterialTable materials;
    SceneSettings scene;
    HatchDefTable hatch_defs;
    HatchPatternTable patterns;
};
