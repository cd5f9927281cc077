// Fixtures of the annotation tests: a heap model loaded from a written project, and
// the dimension blocks of the PLOTTERDATEN1 layout.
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

// A stored reference in the model order of PLOTTERDATEN1: part, dimension, point,
// reference point, type.
using StoredRef = std::array<int32_t, 5>;
inline StoredRef sref_point(int point, int part = 0) { return {part, 0, point, 0, 1}; }
inline StoredRef sref_refpoint(int part, int refpoint) { return {part, 0, 0, refpoint, 2}; }

struct PdDim {
    int kind = 6, view = 1, decimals = 2, pens[4] = {2, 3, 4, 3}, ext_type = 1, term_type = 1, layer = 1;
    StoredRef refs[2] = {}, refs_again[2] = {};
    int points45[2] = {0, 0};
    int diameter = 0, lage = 1;
    int edges[2] = {0, 0};
    int angle_sub = 0, circ_mode = 0, circ_sub = 0;
    int circle[3] = {0, 0, 0};
    int ext_dist_type = 2;
    double height = 3, bzuh = 0.8, distance = 1, term = 3, along = 0.5, tol_plus = 0, tol_minus = 0, offset = 10,
           ext = 5, arc = 0, circ_factor = 0, circ_angle = 0;
    std::u16string font = u"Arial", prefix, suffix, under, text;
};

// PLOTTERDATEN1, NEUMASS2 and the texts (UTF-16 pair, or the ANSI NEUMASS3 fields).
void pw_plotterdaten(ProjWriter& w, const std::vector<PdDim>& dims, bool ansi = false);
// A scene of two boxes with the dimensions announced and written.
ProjWriter ann_scene_with_dims(const std::vector<PdDim>& dims, bool ansi = false);
