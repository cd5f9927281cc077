#include "interaction/measangle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/mathdeg.h"
#include "geometry/normcache.h"
#include "interaction/pickctx.h"
#include "interaction/pointinput.h"
#include "interaction/selsets.h"
#include "interaction/snap.h"
#include "interaction/viewredraw.h"
#include "model/edgetab.h"
#include "model/fmtvalue.h"
#include "model/prompt.h"

namespace {

// One pick of a command: the point input, then what it gives.
struct AnglePick {
    PickContext ctx;
    PickResult result;
};

int pick_input(ProjectModel* model, const SnapMode* sm, AnglePick* pick)
{
    sel_pick_context_items_free(&pick->ctx);
    pick->ctx = PickContext{};
    pick->result = PickResult{};
    PointInputParams params{};
    const uint8_t spec[6] = {};
    return snap_point_input_simple(model, &pick->ctx, &pick->result, &params, sm, 0, spec, 0);
}

bool face_direction(ProjectModel* model, const PickResult* r, Point3* dir)
{
    if (r->face <= 0 || r->part <= 0 || geom_face_normals_build(model, r->part) < 0 ||
        geom_face_normal_local(model, r->part, r->face, &dir->x, &dir->y, &dir->z) < 0)
        return false;
    sel_face_highlight_add(model, r->face);
    return true;
}

// The direction of pick i, or false when the pick gives none.
bool angle_direction(ProjectModel* model, AnglePick* pick, int i, int* status, int* ids, DirectionRecord* records,
                     Point3* dir)
{
    const PickResult& r = pick->result;
    switch (r.type) {
    case PICK_EDGE_CENTRE: case PICK_EDGE: case 9: {
        const int got = sel_direction_pick(model, &pick->ctx, &r, i, status, ids, records, pick->ctx.view_kind);
        const double* d = got == 3 ? records[i].dir : got == 2 ? records[i].value : nullptr;
        if (!d) return false;
        *dir = Point3{d[0], d[1], d[2]};
        break;
    }
    case PICK_AXIS_TICK: case PICK_AXIS_FIRST: case PICK_AXIS_SECOND: *dir = pick->ctx.local; break;
    case PICK_FACE: case PICK_FACE_CENTRE:
        if (!face_direction(model, &r, dir)) return false;
        break;
    default: return false;
    }
    return math_normalize_point(dir) > math_tolerance;
}

double dot(const Point3* a, const Point3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

}  // namespace

double measure_angle_deg(const Point3* d0, const Point3* d1, int faces)
{
    const double a = math_acos_deg(std::clamp(dot(d0, d1), -1.0, 1.0));
    if (faces >= 2) return 180 - a;
    if (faces == 1) return std::fmod(a + 90, 180);
    return a;
}

void measure_angle_text(ProjectModel* model, double a, int both, char16_t* out)
{
    std::u16string text;
    if (!both && std::fabs(a - (180 - a)) <= math_tolerance) {
        text = u"Phi =";
        text += fmt_length_text_plain(model, a, 2);
    } else {
        text = u"Phi1 =";
        text += fmt_length_text_plain(model, a, 2);
        text += u"\nPhi2 =";
        text += fmt_length_text_plain(model, 180 - a, 2);
    }
    const size_t n = std::min<size_t>(text.size(), 127);
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
}

int measure_angle_cmd(ProjectModel* model)
{
    app_hint_clear();
    SnapMode sm{};
    snap_mode_add_edges(&sm);
    snap_mode_add_faces(&sm);
    snap_mode_add_angle_aux(model, &sm);
    AnglePick pick{};
    int rc = 0;
    while (rc >= 0) {
        Point3 dir[2];
        int faces = 0, status[2] = {}, ids[2] = {};
        DirectionRecord records[2]{};
        for (int i = 0; i < 2 && rc >= 0; ++i) {
            while ((rc = pick_input(model, &sm, &pick)) >= 0 &&
                   !angle_direction(model, &pick, i, status, ids, records, &dir[i])) {}
            faces += pick.result.type == PICK_FACE;
        }
        if (rc < 0) break;
        char16_t text[128];
        measure_angle_text(model, measure_angle_deg(&dir[0], &dir[1], faces), 0, text);
        app_message_small(text);
        sel_sets_clear_all(model);
        view_redraw_all(model);
    }
    sel_pick_context_items_free(&pick.ctx);
    snap_mode_free(&sm);
    return rc;
}

void measure_angle2_cmd(ProjectModel* model)
{
    app_hint_clear();
    // Auxiliary elements give no direction here, so only edges can be measured.
    if (model_edge_count(model) < 2) return;
    SnapMode sm{};
    snap_mode_add_edges(&sm);
    snap_mode_add_angle_aux(model, &sm);
    AnglePick pick{};
    for (int rc = 0; rc >= 0;) {
        int status[2] = {}, ids[2] = {}, got = 0;
        DirectionRecord records[2]{};
        for (int i = 0; i < 2 && rc >= 0; ++i)
            while ((rc = pick_input(model, &sm, &pick)) >= 0 &&
                   (got = sel_direction_pick(model, &pick.ctx, &pick.result, i, status, ids, records,
                                             pick.ctx.view_kind)) != 3) {}
        if (rc < 0) break;
        Point3 d0{records[0].dir[0], records[0].dir[1], records[0].dir[2]};
        Point3 d1{records[1].dir[0], records[1].dir[1], records[1].dir[2]};
        math_normalize_point(&d0);
        math_normalize_point(&d1);
        char16_t text[128];
        measure_angle_text(model, measure_angle_deg(&d0, &d1, 0), 1, text);
        app_message_small(text);
        for (int i = 0; i < 2; ++i) sel_edge_highlight_remove(model, ids[i]);
        view_redraw_all(model);
    }
    sel_pick_context_items_free(&pick.ctx);
    snap_mode_free(&sm);
}
