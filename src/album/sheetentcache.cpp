// The geometry the drawing side caches on sheet entities: extents and frame corners,
// and their invalidation after the model changed.
#include "album/sheetentget.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/plotextent.h"
#include "album/sheetent.h"
#include "album/sheetkind.h"
#include "geometry/sheetgeom.h"

#include <cmath>
#include <cstring>

void sheet_entity_set_extents(ProjectModel* model, int sheet, int entity, double x0, double y0, double x1, double y1)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return;
    e->extents[0] = std::fmin(x0, x1), e->extents[2] = std::fmax(x0, x1);
    e->extents[1] = std::fmin(y0, y1), e->extents[3] = std::fmax(y0, y1);
    e->extents_valid = 1;
}

void sheet_entity_set_extents_quad(ProjectModel* model, int sheet, int entity, const double (*quad)[2])
{
    double x0 = quad[0][0], y0 = quad[0][1], x1 = x0, y1 = y0;
    for (int k = 1; k < 4; ++k) {
        x0 = std::fmin(x0, quad[k][0]), x1 = std::fmax(x1, quad[k][0]);
        y0 = std::fmin(y0, quad[k][1]), y1 = std::fmax(y1, quad[k][1]);
    }
    sheet_entity_set_extents(model, sheet, entity, x0, y0, x1, y1);
}

// Stale extents are computed again and stored, still marked stale: the next model change
// may alter them.
void sheet_entity_extents_rect(ProjectModel* model, int sheet, int entity, double* rect)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) {
        rect[0] = rect[1] = 0, rect[2] = rect[3] = 1;
        return;
    }
    if (!e->extents_valid) {
        // A text element without text, or a section view whose section is gone, writes
        // nothing: its extents stay as they were.
        const double* x = e->extents;
        double quad[4][2] = {{x[0], x[1]}, {x[2], x[1]}, {x[2], x[3]}, {x[0], x[3]}};
        if (plot_entity_extents_compute(model, sheet_kind_normalize(e->kind), sheet, entity, quad)) {
            sheet_entity_set_extents_quad(model, sheet, entity, quad);
            e->extents_valid = 0;
        }
    }
    rect[0] = std::fmin(e->extents[0], e->extents[2]), rect[2] = std::fmax(e->extents[0], e->extents[2]);
    rect[1] = std::fmin(e->extents[1], e->extents[3]), rect[3] = std::fmax(e->extents[1], e->extents[3]);
}

void sheet_entity_extents(ProjectModel* model, int sheet, int entity, double* x0, double* y0, double* x1, double* y1)
{
    double r[4];
    sheet_entity_extents_rect(model, sheet, entity, r);
    *x0 = r[0], *y0 = r[1], *x1 = r[2], *y1 = r[3];
}

void sheet_entity_set_corners(ProjectModel* model, int sheet, int entity, const double (*corners)[2])
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return;
    std::memcpy(e->corners, corners, sizeof e->corners);
    e->corners_valid = 1;
}

int sheet_entity_corners_valid(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    return e ? e->corners_valid : 0;
}

void sheet_entity_set_corners_valid(ProjectModel* model, int sheet, int entity, int valid)
{
    if (SheetEntity* e = sheet_entity(model, sheet, entity)) e->corners_valid = uint8_t(valid != 0);
}

void album_extents_mark_valid(ProjectModel* model)
{
    for (int s = 1; s <= sheet_count(model); ++s)
        for (int i = 1; i <= sheet_entity_count(model, s); ++i) sheet_entity(model, s, i)->extents_valid = 1;
}

// Unframed views other than kind-6 views lose their cached extents after model changes;
// a frame (and a kind-6 view's camera) fixes them.
void sheet_entities_invalidate_extents(ProjectModel* model)
{
    for (int s = 1; s <= sheet_count(model); ++s)
        for (int i = 1; i <= sheet_entity_count(model, s); ++i) {
            SheetEntity* e = sheet_entity(model, s, i);
            const int code = sheet_kind_normalize(e->kind);
            if (sheet_kind_is_view(code) && e->frame_flags == 0 && code != 6) e->extents_valid = 0;
        }
}

void model_album_views_refresh(ProjectModel* model)
{
    for (int s = sheet_count(model); s >= 1; --s) geom_sheet_corners_invalidate(model, s);
}
