// Section markers and titles: the cached geometry of each section drawn into a sink.
#include "annotation/sectdraw.h"

#include "album/sheetentget.h"
#include "album/sheetentops.h"
#include "album/sheetkind.h"
#include "annotation/annview.h"
#include "annotation/drawsink.h"
#include "annotation/sectbox.h"
#include "annotation/sectgeom.h"
#include "annotation/secttab.h"
#include "annotation/textparams.h"
#include "appearance/layer.h"
#include "appearance/pen.h"
#include "core/mathdeg.h"
#include "geometry/geombox.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"
#include "model/options.h"
#include "model/partvis.h"

#include <cmath>

namespace {

// A view kind is drawable here exactly when the geometry cache has a slot for it, the same test
// that section_extents_add makes.
bool orthographic(int kind) { return sect_geom_slot_of_kind(kind) >= 0; }

void project(const ViewTransform* vt, const double* p, double* out) { geom_view_project(vt, p, &out[0], &out[1]); }

void sink_draw_section_path(DrawSink* sink, const ViewTransform* vt, const double* a, const double* b)
{
    double p[2], q[2];
    project(vt, a, p), project(vt, b, q);
    geom_polyline_start(sink, p[0], p[1]);
    geom_polyline_step(sink, q[0], q[1]);
}

void sink_draw_section_end_open(DrawSink* sink, const ViewTransform* vt, const Vec3OneBased* corners)
{
    // Stepping k to 3 with k % 3 visits corners 1, 2 and 0, so the last stroke closes the outline.
    double c[3][2];
    for (int k = 0; k < 3; ++k) project(vt, corners[k], c[k]);
    sink->table->move_to(sink, c[0][0], c[0][1]);
    for (int k = 1; k <= 3; ++k) sink->table->line_to(sink, c[k % 3][0], c[k % 3][1]);
}

// Points 0 to 2 form the filled head and point 3 is the end of the shaft, which is drawn as a line
// from point 0.
void sink_draw_section_end_filled(DrawSink* sink, const ViewTransform* vt, const Vec3OneBased* points, int pen)
{
    double p[4][2];
    for (int k = 0; k < 4; ++k) project(vt, points[k], p[k]);
    sink->table->move_to(sink, p[0][0], p[0][1]);
    sink->table->line_to(sink, p[3][0], p[3][1]);
    TriangleFill fill{};
    fill.pen = pen;
    fill.edges = 7;
    sink->table->triangle(sink, p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], &fill);
}

// The block of the view kind, computed again when the project scale moved.
const SectGeomBlock* geometry(ProjectModel* model, int i, int kind, int sheet, int entity)
{
    const int slot = sect_geom_slot_of_kind(kind);
    const double scale = model_view_scale(model, 0, 0);
    // A block built at another scale has to be cleared before sect_geom_compute runs. Differences
    // within the tolerance keep it, so rounding noise does not force a new computation on each
    // draw.
    if (sect_geom_valid_get(model, i, slot) && std::fabs(sect_geom_scale_get(model, i, slot) - scale) > math_tolerance)
        sect_geom_cache_clear(model, i, slot);
    // A null result tells the caller that there is nothing to draw for this section.
    if (sect_geom_compute(model, i, kind, sheet, entity) < 0) return nullptr;
    return sect_geom_block(model, i, slot);
}

}  // namespace

// The point is projected here, so callers pass model coordinates. Face, width factor and italics
// come from the section, which gives its labels and its title the same look.
void sink_draw_section_text(ProjectModel* model, int i, const ViewTransform* vt, const double* point,
                            int highlighted, const char16_t* text, double angle, int anchor, DrawSink* sink,
                            int sheet, int entity)
{
    TextDrawParams p{};
    p.text = text;
    p.anchor_kind = anchor;
    p.face = sect_font_get(model, i);
    // The sink gets the height as seen in the view: heights kept in model units are divided by the
    // view scale first.
    p.height = sect_text_height_view_get(model, i, sheet, entity);
    p.width_value = sect_width_factor_get(model, i);
    p.bold = uint8_t(sect_bold_get(model, i) != 0 || highlighted);
    p.italic = uint8_t(sect_italic_get(model, i) != 0);
    p.angle = angle;
    p.pen = highlighted ? pen_special_id_16() : sect_pen_get(model, i);
    double at[2];
    project(vt, point, at);
    sink->table->text(sink, at[0], at[1], &p, nullptr);
}

// Pen, width and line type are sink state and must be set before the strokes that use them. The
// label comes last and is drawn even when the end style has no symbol.
void sink_draw_section_line(ProjectModel* model, int i, int kind, DrawSink* sink, const ViewTransform* vt,
                            int sheet, int entity)
{
    const SectGeomBlock* b = geometry(model, i, kind, sheet, entity);
    // On a sheet, an entity can leave out single section lines through its first section list; its
    // second list does the same for titles.
    if (!b || (sheet > 0 && sheet_entity_in_section_list1(model, sheet, entity, i))) return;
    const int marked = sect_line_mark_get(model, i) != 0;
    const int pen = marked ? pen_special_id_16() : sect_pen_get(model, i);
    sink->table->set_pen(sink, pen);
    // Unmarked lines on a sheet keep the width that the sink already has.
    if (marked || sheet == 0) sink->table->set_line_width(sink, 2);
    sink->table->set_line_type(sink, sect_line_type_get(model, i));
    // A split section draws only its two end pieces; otherwise piece 0 is the whole line.
    const int pieces = sect_split_get(model, i) ? 2 : 1;
    for (int p = 0; p < pieces; ++p) sink_draw_section_path(sink, vt, b->line[p][0], b->line[p][1]);
    // The line type goes back to 1 before the end symbols, which would otherwise be drawn in the
    // section's own type.
    sink->table->set_line_type(sink, 1);
    const int style = sect_end_style_get(model, i);
    for (int e = 0; e < 2; ++e) {
        if (style == 0) sink_draw_section_end_filled(sink, vt, b->arrow[e], pen);
        if (style == 1) sink_draw_section_end_open(sink, vt, b->triangle[e]);
    }
    char16_t label[SECT_LABEL_UNITS];
    // An empty label or a lone dash means that the ends carry no text.
    if (!sect_label_for_drawing(model, i, label)) return;
    for (int e = 0; e < 2; ++e)
        sink_draw_section_text(model, i, vt, b->ends[e].anchor, marked, label, 0, b->ends[e].code, sink, sheet,
                               entity);
}

void sink_draw_section_title(ProjectModel* model, int i, int kind, DrawSink* sink, const ViewTransform* vt,
                             int sheet, int entity)
{
    // A section without body parts gets no title, although sink_draw_section_line does not ask for
    // any.
    if (sheet_entity_in_section_list2(model, sheet, entity, i) || sect_body_count(model, i) == 0) return;
    char16_t text[128];
    sect_title_text(model, i, text, sheet);
    if (!text[0]) return;
    double xy[2];
    Vec3OneBased point;
    int anchor = 3;
    // This call turns the position along with the sheet entity and replaces the starting anchor
    // code.
    sect_title_pos_on_sheet(xy, model, i, kind, sheet, entity, point, &anchor);
    // The text is turned by the same negated rotation that sect_title_pos_on_sheet applies to its
    // position, so the two stay in step.
    const double angle = -sheet_entity_rotation(model, sheet, entity);
    sink_draw_section_text(model, i, vt, point, sect_title_mark_get(model, i), text, angle, anchor, sink, sheet,
                           entity);
}

// Checks on the whole view come first, then those on each section. All paths return 0, so the
// result does not tell whether anything was drawn.
int sect_lines_draw(ProjectModel* model, DrawSink* sink, const ViewRecord* record, const ViewTransform* vt, int sheet,
                    int entity)
{
    annot_draw_note("sect_lines_draw", sink);
    const int kind = record->kind;
    if (!opt_show_section_lines_get(model) || sect_count_get(model) == 0 || !orthographic(kind)) return 0;
    if (sheet_entity_has_explosion(model, sheet, entity)) return 0;
    // An entity that is itself a section view shows no section lines at all.
    if (sheet > 0 && sheet_entity_is_section_view(model, sheet, entity)) return 0;
    for (int i = 1; i <= sect_count_get(model); ++i) {
        // Sections of source 2 are left out of the model window but can appear on sheets.
        if (sheet == 0 && sect_source_get(model, i) == 2) continue;
        if (!layer_visible_get(model, sect_layer_get(model, i), sheet, entity)) continue;
        sink_draw_section_line(model, i, kind, sink, vt, sheet, entity);
    }
    return 0;
}

// There are two cases: a section view on a sheet shows just the title of section_number, while any
// other view goes through all sections and shows those that belong to its kind.
int sect_titles_draw(ProjectModel* model, DrawSink* sink, const ViewRecord* record, const ViewTransform* vt,
                     int section_number, int sheet, int entity)
{
    annot_draw_note("sect_titles_draw", sink);
    const int kind = record->kind;
    if (!opt_show_section_lines_get(model) || !orthographic(kind)) return 0;
    if (sheet > 0 && sheet_entity_is_section_view(model, sheet, entity)) {
        // The layer test and the kind comparison of the loop below do not apply to this title.
        sink_draw_section_title(model, section_number, kind, sink, vt, sheet, entity);
        return 0;
    }
    for (int i = 1; i <= sect_count_get(model); ++i) {
        const int source = sect_source_get(model, i);
        // Sections of source 2 need both a sheet and a positive section_number to get a title
        // here.
        if (source == 2 && (sheet == 0 || section_number <= 0)) continue;
        if (!layer_visible_get(model, sect_layer_get(model, i), sheet, entity)) continue;
        // The sign is ignored, so a section of kind -1 also has its title drawn in a view of kind
        // 1.
        if (std::abs(sect_view_kind_get(model, i)) != std::abs(kind)) continue;
        // In the model window a section of source 0 shows no title; on a sheet the entity's second
        // section list decides.
        const int shown = sheet == 0 ? source != 0 : !sheet_entity_in_section_list2(model, sheet, entity, i);
        if (shown) sink_draw_section_title(model, i, kind, sink, vt, sheet, entity);
    }
    return 0;
}
