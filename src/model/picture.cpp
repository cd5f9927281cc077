/*
 * Keeps the model's table of background pictures and works out where the current one lies. Records
 * are appended to one growing array and addressed by 0-based index. The bounds come from the
 * current record and the table's switches, and computing them also stores the scale in the table.
 * Freeing leaves a zeroed table, on which the reset then builds its starting state.
 */
#include "model/picture.h"

#include "annotation/dimunit.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "model/header.h"
#include "model/model.h"

#include <cmath>

int model_picture_record_count(ProjectModel* model) { return model->pictures.count; }

int model_picture_append(ProjectModel* model, const PictureRecord* record)
{
    PictureTable& t = model->pictures;
    void* p = mem_heap_realloc(t.items, size_t(t.count + 1) * sizeof(PictureRecord));
    // items and count are assigned after this test, so a failed append leaves both fields as they
    // were.
    if (!p) return -8001;
    t.items = static_cast<PictureRecord*>(p);
    t.items[t.count] = *record;
    return t.count++;
}

int model_picture_ref_get(ProjectModel* model, int i)
{
    return i >= 0 && i < model->pictures.count ? model->pictures.items[i].fileref_id : 0;
}

int model_picture_ref_set(ProjectModel* model, int i, int id)
{
    if (i < 0 || i >= model->pictures.count) return -1;
    model->pictures.items[i].fileref_id = id;
    return 0;
}

int model_picture_count(ProjectModel* model) { return model->pictures.shown; }
void model_picture_count_set(ProjectModel* model, int v) { model->pictures.shown = v; }

int model_picture_bounds(ProjectModel* model, double* x, double* y, double* width, double* height)
{
    PictureTable& t = model->pictures;
    if (t.shown == 0) return -1;
    if (t.current < 0 || t.current >= t.count) return 0;
    const PictureRecord& r = t.items[t.current];
    double s = 0;
    if (t.resolution) {
        s = 1;
        if (r.scale_divisor >= math_tolerance && r.pixels_per_inch >= math_tolerance) {
            // The factor is the number of inches in a model unit: for metres 1 / 0.0254, about
            // 39.37. So 96 pixels per inch with divisor 1 gives about 3780 pixels per unit.
            const double d = model_unit_is_imperial(model) ? 1.0 : dim_unit_meters_get(model) / 0.0254;
            s = r.pixels_per_inch / r.scale_divisor * d;
        }
    } else {
        // Calibration pixels (0,0) and (300,400) at distance 10 give 500 / 10 = 50 pixels per
        // unit. An anchor pixel 100 then puts the origin 2 units before the anchor, and 1000
        // pixels span 20 units.
        s = std::hypot(r.cal_x2 - r.cal_x1, r.cal_y2 - r.cal_y1) / r.cal_distance;
    }
    // File data can make the scale 0, infinite or NaN: such a picture has no bounds.
    if (!std::isfinite(s) || s <= math_tolerance) return -1;
    t.scale = s;
    if (t.pixel_size) {
        *x = 0, *y = 0, *width = r.pixel_width, *height = r.pixel_height;
        return 0;
    }
    *x = r.anchor_x - r.anchor_px / s;
    *y = r.anchor_y - r.anchor_py / s;
    *width = r.pixel_width / s;
    *height = r.pixel_height / s;
    return 0;
}

void model_pictures_free(ProjectModel* model)
{
    mem_heap_free(model->pictures.items);
    model->pictures = PictureTable{};
}

void model_picture_table_reset(ProjectModel* model)
{
    model_pictures_free(model);
    // Comes after the free, which zeroes the table: a current of 0 would name the first record.
    model->pictures.current = -1;
    model->pictures.scale = 1.0;
}
