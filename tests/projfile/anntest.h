// Fixtures of the annotation tests: a heap model loaded from a written project, and
// a scene with dimensions in the PLOTTERDATEN1 layout.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "annotation/anntables.h"
#include "annotation/drawsink.h"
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

// A sink that counts the lines and texts drawn into it.
struct DrawCounter {
    DrawSink base{};
    DrawSinkTable table{};
    int lines = 0, texts = 0;
    DrawCounter()
    {
        table.set_pen = [](DrawSink*, int) {};
        table.set_line_type = [](DrawSink*, int) {};
        table.set_line_width = [](DrawSink*, double) {};
        table.move_to = [](DrawSink*, double, double) {};
        table.line_to = [](DrawSink* s, double, double) { ++reinterpret_cast<DrawCounter*>(s)->lines; };
        table.move_phase = [](DrawSink*, double, double, double) {};
        table.line_phase = [](DrawSink*, double, double, double) {};
        table.triangle = [](DrawSink*, double, double, double, double, double, double, const TriangleFill*) {};
        table.text = [](DrawSink* s, double, double, const TextDrawParams*, TextExtentCache*) {
            ++reinterpret_cast<DrawCounter*>(s)->texts;
        };
        base.table = &table;
    }
};
