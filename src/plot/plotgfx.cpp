// The 2-D graphics of a sheet entity: its symbol record's pictures, filled polygons,
// lines, pointer triangle and texts, in millimetres about the entity's position, turned
// by its rotation. Every count and vertex number of the record is checked before use:
// it comes from the project file.
#include "plot/plotelem.h"

#include "album/albumsheet.h"
#include "album/sheetentget.h"
#include "album/sheetgfx.h"
#include "album/sheetlabel.h"
#include "annotation/textparams.h"
#include "appearance/hatchpat.h"
#include "appearance/linetype.h"
#include "core/mathdeg.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/plottext.h"
#include "geometry/sheetgeom.h"
#include "album/plotpolyline.h"
#include "model/edgephase.h"
#include "model/options.h"
#include "plot/plotdev.h"
#include "plot/plotsink.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

constexpr double kUnits = 40.0;  // plot units per millimetre
enum : int { kPathUnits = 260, kLabelUnits = 128 };

// Record millimetres to sheet units: turned by the entity, scaled, moved.
struct Placement {
    double ex, ey, r, c, s;
    void map(double x, double y, double* ox, double* oy) const
    {
        *ox = (x * c - y * s) * kUnits + ex;
        *oy = (x * s + y * c) * kUnits + ey;
    }
};

int vertex_count(const HatchPattern& g) { return g.vx && g.vy ? g.vertex_count : 0; }
bool vertex_ok(const HatchPattern& g, int v) { return v >= 1 && v <= vertex_count(g); }

void pictures(PlotContext* c, ProjectModel* model, const HatchPattern& g, const Placement& at)
{
    if (!c->device->image_file || !g.files || !g.file_frames) return;
    for (int i = 1; i <= g.file_count; ++i) {
        if (g.files[i] == 0) continue;
        char16_t file[kPathUnits] = {};
        hatch_pattern_file_path(model, &g, i, file, kPathUnits);
        const double* p = &g.file_frames[8 * (i - 1)];
        const double w = std::hypot(p[2] - p[0], p[3] - p[1]) * kUnits;
        const double h = std::hypot(p[6] - p[0], p[7] - p[1]) * kUnits;
        if (std::hypot(p[4] - p[0], p[5] - p[1]) * kUnits < math_tolerance) continue;
        double x, y;
        at.map(p[0], p[1], &x, &y);
        if (c->device->image_file(c, x, y, w, h, at.r, file, 0) >= 0) continue;
        double corners[8];
        for (int k = 0; k < 4; ++k) corners[2 * k] = p[2 * k] * kUnits + at.ex, corners[2 * k + 1] = p[2 * k + 1] * kUnits + at.ey;
        plot_draw_missing_image(c, corners, at.r, file);
    }
}

void sink_at(PlotDrawSink* sink, PlotContext* c, const Placement& at)
{
    sink_plot_init(sink, c);
    sink->offset_x = at.ex, sink->offset_y = at.ey;
}

// Polygons whose corners all name vertices of the record, as slices of the shared list.
bool polygon_ok(const HatchPattern& g, int64_t first, int size)
{
    if (size < 1) return false;
    for (int64_t k = first; k < first + size; ++k)
        if (!vertex_ok(g, g.group_indices[k])) return false;
    return true;
}

// The polygons one by one through the device's polygon fill; false when one is refused,
// so that the caller fills them all as triangles instead.
bool fill_polygons(PlotDrawSink* sink, const HatchPattern& g, const Placement& at)
{
    const int n = vertex_count(g);
    MemBuffer<double> xy(2 * (int64_t(n) + 1));
    if (!xy.p) return false;
    for (int v = 1; v <= n; ++v) {
        xy.p[2 * v] = (g.vx[v] * at.c - g.vy[v] * at.s) * kUnits;
        xy.p[2 * v + 1] = (g.vx[v] * at.s + g.vy[v] * at.c) * kUnits;
    }
    int64_t first = 1;
    for (int i = 1; i <= g.group_count; ++i) {
        const int size = g.group_sizes[i];
        if (polygon_ok(g, first, size)) {
            TriangleFill fill{};
            fill.pen = g.group_values ? g.group_values[i] : 1, fill.edges = 7;
            if (!sink->base.table->polygon(&sink->base, size, &g.group_indices[first], xy.p, &fill)) return false;
        }
        first += size > 0 ? size : 0;
    }
    return true;
}

void fill_triangles(PlotDrawSink* sink, HatchPattern* g, const Placement& at)
{
    if (g->triangle_count < g->group_count || !g->triangles) geom_graphics_triangulate(g);
    const GeomGraphicsTri* t = geom_graphics_triangles(g);
    const double* uvw = geom_graphics_texcoord_array(g);
    for (int i = 1; t && i <= geom_graphics_triangle_count(g); ++i) {
        const int v[3] = {t[i].a, t[i].b, t[i].c};
        if (!vertex_ok(*g, v[0]) || !vertex_ok(*g, v[1]) || !vertex_ok(*g, v[2])) continue;
        double p[3][2];
        for (int k = 0; k < 3; ++k) {
            p[k][0] = (g->vx[v[k]] * at.c - g->vy[v[k]] * at.s) * kUnits;
            p[k][1] = (g->vx[v[k]] * at.s + g->vy[v[k]] * at.c) * kUnits;
        }
        TriangleFill fill{};
        const int poly = t[i].polygon;
        fill.pen = g->group_values && poly >= 1 && poly <= g->group_count ? g->group_values[poly] : 1;
        if (uvw) std::memcpy(fill.uvw, &uvw[9 * i], sizeof fill.uvw);
        fill.edges = 7;
        sink->base.table->triangle(&sink->base, p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], &fill);
    }
}

void fills(PlotContext* c, HatchPattern* g, const Placement& at)
{
    if (!(g->spare & 1) || g->group_count < 1 || !g->group_sizes || !g->group_indices) return;
    PlotDrawSink sink;
    sink_at(&sink, c, at);
    if (!fill_polygons(&sink, *g, at)) fill_triangles(&sink, g, at);
    sink_plot_clear(&sink);
}

void lines(PlotContext* c, ProjectModel* model, const HatchPattern& g, const Placement& at)
{
    if (g.line_count < 1 || (g.spare & 2) || !g.line_start || !g.line_end || !g.line_type || !g.line_pen) return;
    MemBuffer<double> starts(int64_t(g.line_count) + 1), ends(int64_t(g.line_count) + 1);
    if (symbol_line_dash_distances(model, &g, starts.p, ends.p) < 0) return;
    const PlotDevice* d = c->device;
    for (int i = 1; i <= g.line_count; ++i) {
        const int a = g.line_start[i], b = g.line_end[i], type = g.line_type[i], pen = g.line_pen[i];
        if (type < 1 || type > linetype_count() || pen < 1 || pen > 179 || !vertex_ok(g, a) || !vertex_ok(g, b))
            continue;
        d->line_type(c, type);
        d->pen(c, pen);
        double x, y;
        at.map(g.vx[a], g.vy[a], &x, &y);
        d->move_dashed(c, x, y, starts.p[i] * kUnits);
        at.map(g.vx[b], g.vy[b], &x, &y);
        d->draw_dashed(c, x, y, ends.p[i] * kUnits);
    }
}

// The pointer of a label (kinds 12 to 14): turned with the entity like its other points.
void pointer(PlotContext* c, int sheet, int entity, const HatchPattern& g, const Placement& at)
{
    if (g.kind < 12 || g.kind > 14 || vertex_count(g) < 9 || geom_graphics_param3_get(&g) != 0) return;
    if (!(std::fabs(geom_graphics_param1_get(c->model, sheet, entity)) > math_tolerance)) return;
    PlotDrawSink sink;
    sink_at(&sink, c, at);
    double p[3][2];
    const int v[3] = {5, 8, 9};
    for (int k = 0; k < 3; ++k) {
        at.map(g.vx[v[k]], g.vy[v[k]], &p[k][0], &p[k][1]);
        p[k][0] -= at.ex, p[k][1] -= at.ey;
    }
    TriangleFill fill{};
    fill.pen = g.line_count >= 1 && g.line_pen ? g.line_pen[1] : 1, fill.edges = 7;
    sink.base.table->triangle(&sink.base, p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], &fill);
    sink_plot_clear(&sink);
}

// The text of item k: a value label's value, else the item's own text expanded for the
// label's target; null for none ("?" marks an item that is never drawn).
char16_t* item_text(ProjectModel* model, int sheet, int entity, const HatchPattern& g, int k)
{
    char16_t* out = nullptr;
    if (sheet_entity_is_label(model, sheet, entity) && sheet_label_shows_value(model, sheet, entity)) {
        const char16_t* v = geom_label_entity_text(model, sheet, entity);
        if (v && str_set_copy_n(&out, v, kLabelUnits - 1) < 0) return nullptr;
        return out;
    }
    if (k > g.text_count || !g.texts) return nullptr;
    const char16_t* t = g.texts[k].text;
    if (!t || ((t[0] == u'?') && t[1] == 0)) return nullptr;
    const PlotTextPlace place{sheet, sheet_label_target_kind(model, sheet, entity),
                              sheet_label_target_index(model, sheet, entity), 0, 1};
    return plot_text_expand_at(model, t, place);
}

void texts(PlotContext* c, ProjectModel* model, int sheet, int entity, const HatchPattern& g, const Placement& at)
{
    const PlotDevice* d = c->device;
    const int n = sheet_entity_has_content(model, sheet, entity);
    for (int k = 1; k <= n && k <= g.text_count && g.texts; ++k) {
        char16_t* text = item_text(model, sheet, entity, g, k);
        if (!text || !text[0]) {
            mem_heap_free(text);
            continue;
        }
        const SheetTextFields f = sheet_text_fields(&g.texts[k]);
        char16_t face[33] = {};
        std::memcpy(face, f.font, sizeof f.font);
        double x, y;
        at.map(f.x, f.y, &x, &y);
        if (d->text_block) {
            TextBlockParams p{};
            p.text = text, p.anchor_kind = f.anchor, p.face = face, p.height = f.height, p.width_value = f.width_value;
            p.bold = (f.style & 4) != 0, p.italic = (f.style & 8) != 0, p.angle = at.r + f.angle, p.pen = f.pen;
            p.block_width = f.style & 1 ? f.block_width : 0;
            d->text_block(c, x, y, &p, nullptr);
        } else if (d->text_run) {
            TextDrawParams p{};
            p.text = text, p.anchor_kind = f.anchor, p.face = face, p.height = f.height, p.width_value = f.width_value;
            p.bold = (f.style & 4) != 0, p.italic = (f.style & 8) != 0, p.angle = at.r + f.angle, p.pen = f.pen;
            d->text_run(c, x, y, &p, nullptr);
        }
        mem_heap_free(text);
    }
}

}  // namespace

int symbol_line_dash_distances(ProjectModel* model, const HatchPattern* g, double* starts, double* ends)
{
    if (!starts || !ends) return -1;
    const bool lines = g->line_start && g->line_end && g->line_type && g->line_pen;
    for (int i = 1; lines && i <= g->line_count; ++i) starts[i] = ends[i] = 0;
    // The lines are a 2-D polyline whose line types and pens keep a chain together.
    PlotPolyline polyline{vertex_count(*g), g->vx, g->vy, lines ? g->line_count : 0, g->line_start, g->line_end,
                          g->line_type, g->line_pen, starts, ends};
    return plot_polyline_phases_compute(model, &polyline);
}

void plotdev_graphics_element(PlotContext* c, int sheet, int entity)
{
    ProjectModel* model = c->model;
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return;
    HatchPattern* g = &e->graphics;
    Placement at{};
    sheet_entity_position(model, sheet, entity, &at.ex, &at.ey);
    at.r = sheet_entity_rotation(model, sheet, entity);
    at.c = math_cos_deg(at.r), at.s = math_sin_deg(at.r);
    pictures(c, model, *g, at);
    fills(c, g, at);
    lines(c, model, *g, at);
    pointer(c, sheet, entity, *g, at);
    texts(c, model, sheet, entity, *g, at);
}
