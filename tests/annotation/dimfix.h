// A model with one part of numbered points and dimensions on them, and a draw sink
// that records every call, for the dimension tests.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "annotation/anntables.h"
#include "annotation/dimsink.h"
#include "annotation/dimtab.h"
#include "appearance/layer.h"
#include "attributes/attrcol.h"
#include "core/mathvec.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "support/modelfix.h"

// Part 1 (id 7) holds point i with id 100 + i.
struct DimFix {
    // Declared first because the constructor already passes it to layer_visible_set and points().
    HeapModel m;
    // With no points given, no part is created either; the test then calls points() itself, as it
    // must to pass edges.
    explicit DimFix(const std::vector<Point3>& pts = {})
    {
        layer_visible_set(m, 1, 1);
        if (!pts.empty()) points(pts);
    }
    // Edges e join point pairs and carry ids 500 + e.
    void points(const std::vector<Point3>& pts, const std::vector<std::pair<int, int>>& edges = {})
    {
        // Meant for one call per fixture: a second one would append another part while point
        // numbering starts again at 1.
        const int n = int(pts.size());
        model_point_table_grow(m, n + 10);
        model_point_count_set(m, n);
        model_point_ids_ensure(m);
        // The model counts points from 1 and the vector from 0, so pts[0] becomes point 1 with id
        // 101.
        for (int i = 1; i <= n; ++i) {
            model_point_set(m, 0, i, pts[size_t(i - 1)].x, pts[size_t(i - 1)].y, pts[size_t(i - 1)].z);
            model_point_id_set(m, 0, i, 100 + i);
        }
        model_edge_table_grow(m, int(edges.size()) + 4, 0, 0);
        for (const auto& [a, b] : edges) {
            model_edge_append_empty(m, 0, 0);
            // edges.count is the index of the edge just appended; a and b are 1-based point
            // indices, so {3, 4} joins the points with ids 103 and 104.
            model_edge_points_store(m, m->edges.count, a, b);
        }
        if (!edges.empty()) model_edge_ids_ensure(m);
        for (int e = 1; e <= int(edges.size()); ++e) model_edge_id_set(m, 0, e, 500 + e);
        // The part spans points 1 to n and the edges just stored; without edges their range runs
        // from 1 to 0 and is empty.
        model_part_append_with_data(m, 0, 0, 1, 1, n, 1, 0, 1, int(edges.size()));
        // The same 7 stands as owner_id in point_ref(), so the two must change together.
        attr_part_pid_set(m, 1, 7);
    }
    // Takes the 1-based index; for a point of another part the caller overwrites owner_id
    // afterwards.
    static DimRef point_ref(int i)
    {
        DimRef r{};
        r.kind = 1;
        r.id = 100 + i;
        r.owner_id = 7;
        return r;
    }
    // A dimension of the default style in a plan view (kind 1) on the given points.
    int dim(int kind, const std::vector<int>& pts, double offset = 0, int view_kind = 1)
    {
        const int d = dim_append(m, 1);
        dim_kind_set(m, d, kind, 0);
        dim_view_kind_set(m, d, view_kind, 0);
        dim_layer_set(m, d, 1, 0);
        dim_line_offset_set(m, d, offset, 0);
        // Reference slots count from 0 but points from 1: {1, 2, 3} puts ids 101, 102 and 103 into
        // slots 0, 1 and 2.
        for (size_t j = 0; j < pts.size(); ++j) {
            const DimRef r = point_ref(pts[j]);
            dim_ref_set(m, d, int(j), &r, 0);
        }
        return d;
    }
};

// Every sink call as a name and its numbers; text runs with their text.
struct SinkCall {
    std::string op;
    std::vector<double> v;
    std::u16string text;
};

// The sink must stay where it was built: base.table points into the object itself, so a copy would
// still use the original's table.
struct RecSink {
    DrawSink base{};
    DrawSinkTable table{};
    std::vector<SinkCall> calls;
    // The cast back holds only while base is the first member.
    static RecSink* of(DrawSink* s) { return reinterpret_cast<RecSink*>(s); }
    static void log(DrawSink* s, const char* op, std::vector<double> v) { of(s)->calls.push_back({op, std::move(v), {}}); }
    RecSink()
    {
        table.set_pen = [](DrawSink* s, int pen) { log(s, "pen", {double(pen)}); };
        table.set_line_type = [](DrawSink* s, int t) { log(s, "line_type", {double(t)}); };
        table.set_line_width = [](DrawSink* s, double w) { log(s, "line_width", {w}); };
        // Accepted but not recorded, so it leaves no entry in calls.
        table.extra = [](DrawSink*, int) {};
        table.move_to = [](DrawSink* s, double x, double y) { log(s, "move", {x, y}); };
        table.line_to = [](DrawSink* s, double x, double y) { log(s, "line", {x, y}); };
        table.move_phase = [](DrawSink* s, double x, double y, double l) { log(s, "move_phase", {x, y, l}); };
        table.line_phase = [](DrawSink* s, double x, double y, double l) { log(s, "line_phase", {x, y, l}); };
        // The corners come first and the edges value last, at v[6]; f is dereferenced, so it must
        // not be null.
        table.triangle = [](DrawSink* s, double x1, double y1, double x2, double y2, double x3, double y3,
                            const TriangleFill* f) { log(s, "triangle", {x1, y1, x2, y2, x3, y3, double(f->edges)}); };
        table.polygon = nullptr;
        // Bypasses log(), which leaves the text empty.
        table.text = [](DrawSink* s, double x, double y, const TextDrawParams* p, TextExtentCache*) {
            of(s)->calls.push_back({"text", {x, y, double(p->pen)}, p->text});
        };
        table.text_block = nullptr;
        base.table = &table;
    }
    DrawSink* sink() { return &base; }
    // Compares whole names, so "line" leaves out "line_phase" and "line_width".
    int count(const std::string& op) const
    {
        int n = 0;
        for (const SinkCall& c : calls) n += c.op == op;
        return n;
    }
};
