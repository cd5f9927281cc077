// Edge-banding labels: the list kept in the model, rebuilt when the view kind changes or
// the model drops it, drawn as a line along each banded edge and a text per run.
#include "annotation/annview.h"

#include "annotation/drawsink.h"
#include "annotation/partlabel.h"
#include "annotation/textparams.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/bandlabel.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"
#include "model/bandstrip.h"
#include "model/fmtcache.h"
#include "model/model.h"
#include "model/options.h"
#include "model/partdata.h"
#include "model/parttab.h"
#include "model/partvis.h"

namespace {

bool labelled_view(int view_kind) { return view_kind == 1 || view_kind == 5; }

// The cached list, made on first use; null when memory runs out.
BandingLabelList* cache_list(ProjectModel* model)
{
    // A zeroed list has null items and count 0, so it draws nothing until it is built. After a
    // failed allocation the pointer stays null and the next draw tries again.
    BandingLabelCache* c = banding_display_cache(model);
    if (!c->labels) c->labels = static_cast<BandingLabelList*>(mem_heap_calloc(1, sizeof(BandingLabelList)));
    return c->labels;
}

BandingTextSettings text_settings(const FlatTextSettings* s)
{
    BandingTextSettings t{};
    t.screen_height = s->height_model;
    t.plot_height = s->height_mm;
    t.value = s->width_ratio;
    t.int1 = s->bold;
    t.int2 = s->italic;
    // The settings hold their own copy of the font name, at most 31 units and the terminator.
    str_copy_bounded(t.font, s->font_name, 32);
    return t;
}

void item_draw(DrawSink* sink, const ViewTransform* vt, const BandingLabelList* list, const BandingLabelItem& item)
{
    // An item without text skips this block but still gets its line below.
    if (item.has_text && item.text) {
        TextDrawParams p =
            label_text_params(list->font, list->text_value, list->text_int1, list->text_int2, list->text_pen);
        p.text = item.text;
        p.anchor_kind = item.alignment;
        p.height = item.text_height;
        p.angle = item.text_angle;
        p.axes_explicit = item.oriented;
        // Only oriented items carry their own axes: orientation holds two model-plane vectors, x
        // then y, and each is projected like the positions so that the text follows the view.
        if (item.oriented) {
            label_axis_project(vt, item.orientation[0], item.orientation[1], p.x_axis);
            label_axis_project(vt, item.orientation[2], item.orientation[3], p.y_axis);
        }
        double x, y;
        geom_project_to_screen(vt, item.text_x, item.text_y, 0, &x, &y);
        sink->table->text(sink, x, y, &p, nullptr);
    }
    sink->table->set_pen(sink, list->line_pen);
    sink->table->set_line_type(sink, 1);
    sink->table->set_line_width(sink, 2);
    // Projected in every view kind, like the text above, so that both stay together.
    double x0, y0, x1, y1;
    geom_project_to_screen(vt, item.x0, item.y0, 0, &x0, &y0);
    geom_project_to_screen(vt, item.x1, item.y1, 0, &x1, &y1);
    sink->table->move_to(sink, x0, y0);
    sink->table->line_to(sink, x1, y1);
}

}  // namespace

int annot_banding_labels_needed(ProjectModel* model, int view_kind)
{
    // The null test stands first because the later tests read the model. The cheap tests spare the
    // walk over parts and edges.
    if (!model || !opt_show_banding_get(model) || !banding_material_map_exists(model) || !labelled_view(view_kind))
        return 0;
    for (int p = 1; p <= model_part_count(model); ++p) {
        int first, last;
        model_part_edge_range(model, p, &first, &last);
        // Edge ranges are inclusive, so 5 to 8 tests four edges; first below 1 or last below first
        // means the part has none, and its visibility is not asked.
        if (first < 1 || last < first || !partvis_part_is_visible(model, p, view_kind, 0, 0, 1, nullptr)) continue;
        for (int e = first; e <= last; ++e)
            if (banding_edge_assigned(model, e)) return 1;
    }
    return 0;
}

void annot_banding_labels_draw(ProjectModel* model, DrawSink* sink, const ViewRecord* record, const ViewTransform* vt,
                               const FlatTextSettings* settings, int sheet, int entity, int path)
{
    annot_draw_note("annot_banding_labels_draw", sink);
    // The stage is reported before this test, so the recorder also sees calls that draw nothing,
    // such as those on path 2.
    if (!model || !sink || !record || !settings || path == 2) return;
    const int kind = record->kind;
    BandingLabelCache* c = banding_display_cache(model);
    // Must come before cache_list, which makes a new list if clearing dropped the old one.
    if (c->view_kind != kind) banding_display_cache_clear(model);
    BandingLabelList* list = cache_list(model);
    if (!list) return;
    if (!banding_display_cache_valid(model) || path == 1) {
        // Releases the old contents only; the list itself stays in the model's cache and is filled
        // again.
        banding_label_list_free(list);
        const BandingTextSettings t = text_settings(settings);
        // Label texts evaluate attribute texts: together they get one evaluation's time.
        fmt_value_paint_begin(model);
        banding_labels_build(model, list, kind, path, vt, &t, sheet, entity);
        fmt_value_paint_end(model);
        // Mark and kind are stored together after the build, so the next draw of the same kind on
        // path 0 reuses the list.
        banding_display_cache_valid_set(model, 1);
        c->view_kind = kind;
    }
    // Other kinds draw nothing but have already replaced the stored kind: drawing kind 1, then 3,
    // then 1 again rebuilds the labels each time.
    if (!labelled_view(kind)) return;
    // Items are 1-based: with count 3, slots 1 to 3 are drawn and slot 0 is passed over.
    for (int i = 1; list->items && i <= list->count; ++i) item_draw(sink, vt, list, list->items[i]);
}
