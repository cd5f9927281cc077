// Text elements, pictures and the drawing of a picture that cannot be loaded, and the
// expansion of an entity's texts for the object it stands for. They reach the device
// only through its other positions, so every device draws them alike.
#include "plot/plotelem.h"

#include "album/albumsheet.h"
#include "album/sheetentget.h"
#include "annotation/textparams.h"
#include "appearance/img.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/pixels.h"
#include "geometry/geomhelp.h"
#include "geometry/plottext.h"
#include "geometry/sheetgeom.h"
#include "model/grouptab.h"
#include "model/worldtab.h"
#include "plot/plotdev.h"

#include <cmath>
#include <initializer_list>

namespace {

enum : int { kFaceUnits = 33, kPathUnits = 260 };

double dist(const double* a, const double* b) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

// The object a text entity's placeholders read: the sheet's default part, or the first
// reference of an entity that filters nothing.
void text_object(PlotContext* c, int sheet, int entity, int* object, int* kind)
{
    ProjectModel* model = c->model;
    *object = c->sheet_default_part, *kind = 4;
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e || sheet_entity_part_filter(model, sheet, entity) != 0 || e->refs.count < 1 || !e->refs.first ||
        !e->refs.second)
        return;
    const int id = e->refs.first[1], k = e->refs.second[1];
    if (k == 4) *object = attr_part_index_of_pid(model, id);
    else if (k == 6) *object = group_index_from_id(model, id);
    else if (k == 17) *object = model_ngo_index_from_id(model, id);
    *kind = k;
}

}  // namespace

void plotdev_text_element(PlotContext* c, int sheet, int entity)
{
    ProjectModel* model = c->model;
    const PlotDevice* d = c->device;
    char16_t* text = nullptr;
    if (sheet_entity_text(model, sheet, entity, &text) != 0 || !text) return mem_heap_free(text);
    int object = 0, kind = 0;
    text_object(c, sheet, entity, &object, &kind);
    char16_t* shown = plot_entity_text_expand(model, sheet, entity, object, kind, text);
    mem_heap_free(text);
    if (!shown) return;
    char16_t face[kFaceUnits] = {};
    sheet_entity_font(model, sheet, entity, face, kFaceUnits);
    double x = 0, y = 0, height = 0, width = 0;
    sheet_entity_position(model, sheet, entity, &x, &y);
    sheet_entity_text_size(model, sheet, entity, &height, &width);
    uint8_t bold = 0, italic = 0;
    sheet_entity_style_bytes(model, sheet, entity, &bold, &italic);
    const int anchor = sheet_entity_text_anchor(model, sheet, entity);
    const double angle = sheet_entity_text_angle(model, sheet, entity);
    const int pen = sheet_entity_text_pen(model, sheet, entity);
    if (d->text_block) {
        TextBlockParams p{};
        p.text = shown, p.anchor_kind = anchor, p.face = face, p.height = height, p.width_value = width;
        p.bold = bold, p.italic = italic, p.angle = angle, p.pen = pen;
        p.block_width = sheet_entity_text_fixed_height(model, sheet, entity)
                            ? sheet_entity_text_block_width(model, sheet, entity)
                            : 0;
        d->text_block(c, x, y, &p, nullptr);
    } else if (d->text_run) {
        TextDrawParams p{};
        p.text = shown, p.anchor_kind = anchor, p.face = face, p.height = height, p.width_value = width;
        p.bold = bold, p.italic = italic, p.angle = angle, p.pen = pen;
        d->text_run(c, x, y, &p, nullptr);
    }
    mem_heap_free(shown);
}

void plotdev_bitmap_element(PlotContext* c, int sheet, int entity)
{
    ProjectModel* model = c->model;
    const PlotDevice* d = c->device;
    const double r = sheet_entity_rotation(model, sheet, entity);
    double f[8];
    geom_sheet_element_frame_get(model, sheet, entity, f);
    char16_t file[kPathUnits] = {};
    sheet_entity_string(model, sheet, entity, file, kPathUnits);
    int depth = 0;
    if (d->clip_push) {
        const PlotClipShape shape = {0, (f[0] + f[4]) / 2, (f[1] + f[5]) / 2, dist(&f[0], &f[2]), dist(&f[0], &f[6]),
                                     r};
        depth = d->clip_push(c, &shape);
    }
    if (d->image_file) {
        double x = 0, y = 0;
        sheet_entity_position(model, sheet, entity, &x, &y);
        const double w = sheet_entity_width(model, sheet, entity), a = sheet_entity_aspect(model, sheet, entity);
        // An aspect of zero would give an unbounded height: the picture counts as missing.
        const int rc = std::fabs(a) >= math_tolerance ? d->image_file(c, x, y, w, w / a, r, file, 0) : -1;
        if (rc < 0) plot_draw_missing_image(c, f, r, file);
    }
    if (d->clip_pop) d->clip_pop(c, depth);
}

int plotdev_image_file(PlotContext* c, double x, double y, double width, double height, double angle,
                       const char16_t* file, int filter)
{
    ImageInfo info{};
    void* pixels = nullptr;
    if (!file || img_load_plain(file, 1, &info, &pixels) != 0 || !pixels) {
        if (pixels) mem_aligned_free(pixels);
        return -1;
    }
    if (c->device->image_pixels)
        c->device->image_pixels(c, x, y, width, height, angle, &info, static_cast<const uint8_t*>(pixels), filter);
    mem_aligned_free(pixels);
    return 0;
}

void plot_draw_missing_image(PlotContext* c, const double* p, double angle, const char16_t* file)
{
    const PlotDevice* d = c->device;
    d->pen(c, 1);
    d->line_type(c, 1);
    static const int path[][2] = {{0, 2}, {1, 3}};
    for (const auto& s : path) d->move_clipped(c, p[2 * s[0]], p[2 * s[0] + 1]), d->draw_clipped(c, p[2 * s[1]], p[2 * s[1] + 1]);
    d->move_clipped(c, p[0], p[1]);
    for (int k : {1, 2, 3, 0}) d->draw_clipped(c, p[2 * k], p[2 * k + 1]);
    if (!d->text_block) return;
    TextBlockParams t{};
    t.text = file ? file : u"";
    t.anchor_kind = 5, t.face = u"Arial", t.height = 3.0, t.angle = angle, t.pen = 1;
    t.block_width = dist(&p[0], &p[2]) / 40 - 2;
    d->text_block(c, (p[0] + p[4]) / 2, (p[1] + p[5]) / 2, &t, nullptr);
}

char16_t* plot_entity_text_expand(ProjectModel* model, int sheet, int entity, int object, int kind,
                                  const char16_t* text)
{
    if (!text) return nullptr;
    int flat = 0;
    const int mode = sheet_entity_part_filter(model, sheet, entity);
    if (mode == 0) {
        if (object <= 0) kind = 0;
    } else {
        int ref_kind = 0;
        const int id = sheet_entity_typed_ref(model, sheet, entity, &ref_kind);
        if (mode == 3) {
            const int part = attr_part_index_of_pid(model, id);
            flat = attr_part_flat_data_get(model, part);
            object = part > 0 ? partdata_label_owner(model, part) : 0, kind = 4;
        } else {
            object = group_index_from_id(model, id), kind = 6;
        }
    }
    return plot_text_expand(model, text, sheet, kind, object, flat, 1);
}
