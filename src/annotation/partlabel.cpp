// Building the part-label list of one view: which boards get a label, the texts that
// describe their owner part, and the circle, arc, ticks and underline about them.
#include "annotation/partlabel.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "album/albumtables.h"
#include "album/sheetentget.h"
#include "annotation/annview.h"
#include "annotation/dimunit.h"
#include "annotation/textextent.h"
#include "attributes/attrcalc.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/geomhelp.h"
#include "geometry/viewproj.h"
#include "model/fmtvalue.h"
#include "model/grouptree.h"
#include "model/header.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/modelhelp.h"
#include "model/optload.h"
#include "model/options.h"
#include "model/partdata.h"
#include "model/partvis.h"
#include "platform/strtab.h"

namespace {

enum { SECOND_PROGRAMME_TEXT = 20760, PARTIAL_VIEW_KIND = -31 };

// What every item of one build shares.
struct LabelRun {
    ProjectModel* model;
    const ViewTransform* vt;
    int view_kind, path, mode, no_text;
    double H, Hp, m;  // label height in model units, as handed to the drawer, view scale
    const PartLabelList* list;
};

bool labelled_kind(ProjectModel* model, int part)
{
    return partdata_is_attached_element(model, part) || partdata_has_wsflags_8001(model, part);
}

bool any_labelled_part(ProjectModel* model)
{
    for (int p = model_part_count(model); p >= 1; --p)
        if (labelled_kind(model, p)) return true;
    return false;
}

std::u16string length_text(ProjectModel* model, double value)
{
    return fmt_length_text(model, value, model_unit_is_imperial(model) ? 4 : 1, 0, 0, 1, 0);
}

// Group name, label name and size: "Base: Side (720 x 560)".
std::u16string name_text(ProjectModel* model, int owner, const char16_t* name, double w, double h)
{
    std::u16string s;
    const int g = group_of_part(model, owner);
    const char16_t* group = g > 0 ? group_display_name(model, g) : nullptr;
    if (group && *group) s.append(group).append(u": ");
    s.append(name).append(u" (").append(length_text(model, w)).append(u" x ").append(length_text(model, h));
    return s.append(u")");
}

// Description, thickness, unit and material: "Side: 19 mm Oak".
std::u16string description_text(ProjectModel* model, int owner)
{
    std::u16string s = attr_part_description_get(model, owner);
    if (!s.empty()) s.append(u": ");
    s.append(length_text(model, attr_part_board_thickness(model, owner))).append(u" ");
    s.append(model_unit_name(model)).append(u" ");
    char16_t title[256];
    if (model_file_title(attr_part_material_name_get(model, owner), title, 256) == 0) s.append(title);
    return s;
}

std::u16string number_text(ProjectModel* model, int owner)
{
    const char16_t* pos = attr_part_position_no_get(model, owner);
    if (pos && *pos) return pos;
    std::u16string s;
    for (char c : std::to_string(owner)) s.push_back(char16_t(c));
    return s;
}

double text_width(const LabelRun& r, const std::u16string& text)
{
    const PartLabelList* l = r.list;
    TextDrawParams p = label_text_params(l->face, l->width_ratio, l->bold, l->italic, l->text_pen);
    p.text = text.c_str();
    p.anchor_kind = 4;
    p.height = r.Hp;
    TextExtent e{};
    text_extent_get(&p, &e);
    return (e.x1 - e.x0) * r.m;
}

void project(const LabelRun& r, double x, double y, double* sx, double* sy)
{
    geom_project_to_screen(r.vt, x, y, 0, sx, sy);
}

int slot_set(const LabelRun& r, PartLabelItem* item, int k, const std::u16string& text, int anchor, double height,
             double x, double y, double angle)
{
    PartLabelText& t = item->texts[k];
    t.anchor_kind = anchor;
    t.height = height;
    t.angle = angle;
    project(r, x, y, &t.x, &t.y);
    return text.empty() ? 0 : str_set_dup(&t.text, text.c_str());
}

void line_add(const LabelRun& r, PartLabelItem* item, double x1, double y1, double x2, double y2)
{
    double* l = item->lines[item->line_count++];
    project(r, x1, y1, &l[0], &l[1]);
    project(r, x2, y2, &l[2], &l[3]);
}

void texts_free(PartLabelItem* item)
{
    for (PartLabelText& t : item->texts) {
        mem_heap_free(t.text);
        t.text = nullptr;
    }
}

// Lays out the label of part p for its owner; -1 when a text cannot be had.
int item_layout(const LabelRun& r, int p, int owner, const char16_t* name, PartLabelItem* item)
{
    ProjectModel* model = r.model;
    double x0, x1, y0, y1, z0, z1;
    model_part_box_local(model, p, &x0, &x1, &y0, &y1, &z0, &z1);
    const double W = x1 - x0, Hb = y1 - y0, cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    if (!std::isfinite(W) || !std::isfinite(Hb)) return -1;  // a part without points
    const bool turned = Hb > 2 * W && r.path != 1;
    const double a = turned ? 90 : 0, H = r.H, Hp = r.Hp, R = 1.69 * H;
    const double dx = math_cos_deg(a), dy = math_sin_deg(a);
    const bool mode2 = r.mode == 2;

    const std::u16string name_line = r.no_text ? u"" : name_text(model, owner, name, W, Hb);
    const double q = r.no_text ? 0 : text_width(r, name_line);
    double lx, ly;
    if (!turned) lx = cx + 1.5 * R, ly = (mode2 ? cy - Hb / 2 : cy) + (mode2 ? -4.563 * H : 0);
    else lx = (mode2 ? cx + W / 2 : cx) + (mode2 ? 4.563 * H : 0), ly = cy + 1.5 * R;
    const double ccx = lx - dx * (2 * R + q / 2), ccy = ly - dy * (2 * R + q / 2);

    item->flat_value = attr_part_flat_data_get(model, p);
    item->text_count = 3;
    double angle = a;
    item->axes = r.view_kind != 1;
    if (item->axes) {
        angle += turned ? geom_screen_angle_local_y(model, r.vt) : geom_screen_angle_local_x(model, r.vt);
        label_axis_project(r.vt, turned ? 0 : 1, turned ? 1 : 0, item->x_axis);
        label_axis_project(r.vt, turned ? 1 : 0, turned ? 0 : -1, item->y_axis);
    }
    // Offsets across the text line: up for a level label, to the left for a turned one.
    auto across = [&](double k, double* x, double* y) { *x = lx - dy * k, *y = ly + dx * k; };
    double sx, sy;
    int rc = 0;
    if (!r.no_text) {
        across(0.3 * H, &sx, &sy);
        rc |= slot_set(r, item, 0, name_line, 4, Hp, sx, sy, angle);
        across(-0.24 * H, &sx, &sy);
        rc |= slot_set(r, item, 1, description_text(model, owner), 6, 0.8 * Hp, sx, sy, angle);
    }
    rc |= slot_set(r, item, 2, number_text(model, owner), 5, 1.3 * Hp, ccx, ccy, angle);
    if (item->flat_value == 2 && !r.no_text) {
        across(-1.584 * H, &sx, &sy);
        rc |= slot_set(r, item, 3, strtab_load(SECOND_PROGRAMME_TEXT), 6, 0.8 * Hp, sx, sy, angle);
        item->text_count = 4;
    }
    if (rc < 0) return -1;

    project(r, ccx, ccy, &item->cx, &item->cy);
    item->radius = R;
    if (item->flat_value == 1 || r.no_text) {
        item->circle = 1;
        item->segments = 24;
        if (r.no_text) return 0;
    } else {
        item->arc = 1;
        item->segments = 18;
        item->arc_start = a + 225;
        item->arc_sweep = 270;
        const double ex = ccx + R * math_cos_deg(a + 135), ey = ccy + R * math_sin_deg(a + 135);
        for (double t : {a + 70, a + 10})
            line_add(r, item, ex, ey, ex + 0.3 * R * math_cos_deg(t), ey + 0.3 * R * math_sin_deg(t));
    }
    line_add(r, item, lx - dx * (q / 2 + R), ly - dy * (q / 2 + R), lx + dx * q / 2, ly + dy * q / 2);
    return 0;
}

int list_grow(PartLabelList* list)
{
    if (list->count + 1 <= list->capacity - 1) return 0;
    const int64_t want = list->capacity < 32 ? 32 : int64_t(list->capacity) * 2;
    if (want > 0x7ffffffe) return -8002;
    void* grown = mem_heap_realloc(list->items, size_t(want) * sizeof(PartLabelItem));
    if (!grown) return -8001;
    list->items = static_cast<PartLabelItem*>(grown);
    std::memset(list->items + list->capacity, 0, size_t(want - list->capacity) * sizeof(PartLabelItem));
    list->capacity = int32_t(want);
    return 0;
}

bool part_labelled(const LabelRun& r, int p, int sheet, int entity)
{
    ProjectModel* model = r.model;
    if (!partvis_part_is_visible(model, p, r.view_kind, sheet, entity, 1, nullptr)) return false;
    if (!labelled_kind(model, p)) return false;
    if (sheet == 0 && attr_part_visibility_get(model, p) == PART_SHOWN_3D_ONLY) return false;
    return partdata_wb_type(model, p) == 8;
}

void settings_copy(ProjectModel* model, PartLabelList* list, FlatTextSettings* s)
{
    opt_layflat_read(model, s);
    list->line_pen = s->line_pen;
    list->text_pen = s->text_pen;
    list->width_ratio = s->width_ratio;
    list->bold = s->bold;
    list->italic = s->italic;
    str_copy_bounded(list->face, str_font_or_default(s->font_name), 32);
}

}  // namespace

int annot_part_labels_build(ProjectModel* model, const ViewTransform* vt, int view_kind, int sheet, int entity,
                            int path, int text_mode, double* circle_size, PartLabelList* list)
{
    annot_draw_note("annot_part_labels_build", nullptr);
    if (!model || !list) return -8003;
    FlatTextSettings s{};
    settings_copy(model, list, &s);
    const double m = dim_view_scale_get(model, sheet, entity, 0);
    LabelRun r{model, vt, view_kind, path, text_mode, 0, 0, 0, m, list};
    if (path == 0) r.H = s.height_model, r.Hp = m != 0 ? r.H / m : r.H;
    else r.Hp = s.height_mm, r.H = r.Hp * m;
    // The processing marks of model views take their size from here, labels or not.
    if (circle_size) *circle_size = 1.3 * r.H;

    if ((view_kind != 1 && view_kind != 5) || text_mode == 0 || model_part_count(model) < 1) return 0;
    if ((path == 1 || path == 2) ? view_kind != 1 : sheet_entity_kind(model, sheet, entity) == PARTIAL_VIEW_KIND)
        return 0;
    if (!any_labelled_part(model)) return 0;
    r.no_text = sheet_entity_part_filter(model, sheet, entity) == 2;

    for (int p = 1; p <= model_part_count(model); ++p) {
        if (!part_labelled(r, p, sheet, entity)) continue;
        char16_t name[256];
        const int owner = partdata_label_owner_name(model, p, name, 256);
        if (owner == 0 || !name[0] || path == 2) continue;
        r.mode = path == 0 && partdata_has_wsflags_8001(model, p) ? 1 : text_mode;
        if (list_grow(list) < 0) continue;  // the part goes without a label
        PartLabelItem* item = &list->items[list->count + 1];
        std::memset(item, 0, sizeof *item);
        if (item_layout(r, p, owner, name, item) < 0) {
            texts_free(item);
            continue;
        }
        ++list->count;
    }
    return list->count;
}

void annot_part_labels_free(PartLabelList* list)
{
    annot_draw_note("annot_part_labels_free", nullptr);
    if (!list) return;
    for (int i = 1; list->items && i <= list->count; ++i) texts_free(&list->items[i]);
    mem_heap_free(list->items);
    std::memset(list, 0, sizeof *list);
}
