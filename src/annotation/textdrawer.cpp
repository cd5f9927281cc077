// The passes over the free texts, their leaders and the 2-D symbols of a view.
#include "annotation/textdrawer.h"

#include <cmath>

#include "album/albumtables.h"
#include "annotation/annview.h"
#include "annotation/dimunit.h"
#include "annotation/drawsink.h"
#include "annotation/leadertab.h"
#include "annotation/secttab.h"
#include "annotation/symelem.h"
#include "annotation/symtab.h"
#include "annotation/texttab.h"
#include "annotation/textview.h"
#include "appearance/pen.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "geometry/oglview.h"
#include "geometry/plottext.h"
#include "model/options.h"
#include "model/partvis.h"

namespace {

// A half angle of the arrow head, degrees.
constexpr double kArrowHalf = 12;

// Texts and leaders show in the 3D view, in album views other than section views, and
// in section views whose section is drawn from the model.
bool texts_shown(ProjectModel* model, int sheet, int entity)
{
    if (!opt_show_texts_get(model)) return false;
    if (sheet == 0 || sheet_entity_kind(model, sheet, entity) != -4) return true;
    return sect_source_get(model, sheet_entity_section_index(model, sheet, entity)) == 1;
}

bool text_in_view(ProjectModel* model, int i, int kind, int sheet, int entity)
{
    return text_visible_in_view(model, i, sheet, entity) && text_view_kind_get(model, i) == kind;
}

// An attached text (and its leaders) follows its part out of view.
bool part_hidden(ProjectModel* model, int i, int sheet, int entity)
{
    const int part = text_part_get(model, i);
    return part > 0 && !partvis_part_is_visible(model, part, text_view_kind_get(model, i), sheet, entity, 1, nullptr);
}

}  // namespace

int text_draw_all(ProjectModel* model, DrawSink* sink, const ViewRecord* record, int sheet, int entity)
{
    annot_draw_note("text_draw_all", sink);
    if (text_count_get(model) <= 0 || !texts_shown(model, sheet, entity)) return 0;
    for (int i = 1; i <= text_count_get(model); ++i)
        if (text_in_view(model, i, record->kind, sheet, entity)) sink_draw_text(model, i, sink, sheet, entity);
    return 0;
}

int leader_draw_all(ProjectModel* model, DrawSink* sink, const ViewRecord* record, int sheet, int entity)
{
    annot_draw_note("leader_draw_all", sink);
    if (leader_count_get(model) <= 0 || !texts_shown(model, sheet, entity)) return 0;
    for (int l = 1; l <= leader_count_get(model); ++l) {
        const int i = leader_text_index(model, l);
        if (i > 0 && text_in_view(model, i, record->kind, sheet, entity)) sink_draw_leader(model, l, i, sink, sheet, entity);
    }
    return 0;
}

int symbol_draw_all(ProjectModel* model, DrawSink* sink, const ViewRecord* record, int sheet, int entity)
{
    annot_draw_note("symbol_draw_all", sink);
    if (!opt_show_symbols_get(model) || symbol_count_get(model) <= 0) return 0;
    sink->table->set_line_type(sink, 1);
    for (int s = 1; s <= symbol_count_get(model); ++s)
        if (symbol_view_kind(model, s) == record->kind) sink_draw_symbol(model, s, sink, sheet, entity);
    return 0;
}

void sink_draw_text(ProjectModel* model, int i, DrawSink* sink, int sheet, int entity)
{
    if (part_hidden(model, i, sheet, entity)) return;
    double x, y;
    text_anchor_view(model, i, &x, &y, sheet, entity);
    const int pen = text_selected_get(model, i) ? pen_special_id_16() : text_pen_get(model, i);
    const char16_t* text = text_string_get(model, i);
    char16_t* expanded = nullptr;
    for (const char16_t* c = text; *c; ++c)
        if (*c == u'$') {
            expanded = plot_text_expand(model, text, sheet, 4, text_part_get(model, i), 0, 0);
            break;
        }
    char16_t face[TEXT_FACE_UNITS];
    text_font_get(model, i, face);
    const TextBlockParams p{expanded ? expanded : text,
                            text_anchor_get(model, i),
                            face,
                            0,
                            text_height_view_get(model, i, sheet, entity),
                            text_width_factor_get(model, i),
                            uint8_t(text_bold_get(model, i)),
                            uint8_t(text_italic_get(model, i)),
                            text_angle_get(model, i),
                            pen,
                            text_block_width_view_get(model, i, sheet, entity)};
    if (sink->table->text_block) sink->table->text_block(sink, x, y, &p, text_extent_cache_get(model, i));
    mem_heap_free(expanded);
}

void sink_draw_leader(ProjectModel* model, int l, int i, DrawSink* sink, int sheet, int entity)
{
    if (part_hidden(model, i, sheet, entity)) return;
    text_box_update(model, i, sheet, entity);
    double px = 0, py = 0, ex, ey;
    text_box_side_point(model, i, leader_side_get(model, l), &px, &py);
    leader_end_point_view(model, l, &ex, &ey, sheet, entity);
    const double f = text_size_factor(model, i, sheet, entity);
    const double k = leader_knee_get(model, l) * f, r = leader_arrow_get(model, l) * f;
    const double a = leader_knee_angle(model, i, l);
    const double kx = px + k * math_cos_deg(a), ky = py + k * math_sin_deg(a);
    const double d = math_direction_deg(kx - ex, ky - ey);
    const int pen = leader_mark_get(model, l) ? pen_special_id_16() : leader_pen_get(model, l);
    const DrawSinkTable* t = sink->table;
    t->set_line_type(sink, leader_line_type_get(model, l));
    t->set_pen(sink, pen);
    TriangleFill fill{};
    fill.pen = pen;
    fill.edges = 7;
    t->triangle(sink, ex, ey, ex + r * math_cos_deg(d - kArrowHalf), ey + r * math_sin_deg(d - kArrowHalf),
                ex + r * math_cos_deg(d + kArrowHalf), ey + r * math_sin_deg(d + kArrowHalf), &fill);
    // The line ends in the middle of the arrow head's base, not at its tip.
    const double base = r * math_cos_deg(kArrowHalf);
    t->move_to(sink, px, py);
    t->line_to(sink, kx, ky);
    t->line_to(sink, ex + base * math_cos_deg(d), ey + base * math_sin_deg(d));
    t->set_line_type(sink, 1);
}

void sink_draw_symbol(ProjectModel* model, int s, DrawSink* sink, int sheet, int entity)
{
    const Symbol2D* sym = symbol_get(model, s);
    if (!sym) return;
    // Read through the element accessors, which keep the stored texts terminated.
    const double k = dim_view_scale_get(model, sheet, entity, 0);
    double ox = 0, oy = 0;
    symbol_point(model, s, 1, &ox, &oy);
    const DrawSinkTable* t = sink->table;
    for (int g = 1; g <= sym->segment_count; ++g) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!symbol_segment_point(model, s, g, 1, &x1, &y1, k) || !symbol_segment_point(model, s, g, 2, &x2, &y2, k))
            break;
        t->set_pen(sink, symbol_segment_pen(model, s, g));
        t->set_line_type(sink, symbol_segment_linetype(model, s, g));
        t->move_to(sink, x1, y1);
        t->line_to(sink, x2, y2);
    }
    for (int n = 1; n <= sym->text_count; ++n) {
        SymbolTextElement element{};
        if (!symbol_text_get(model, s, n, &element)) break;
        const SymbolText& st = element.fields;
        TextDrawParams p{};
        p.text = st.text;
        p.anchor_kind = 12;
        p.face = st.face;
        p.height = st.height;
        p.width_value = st.width;
        p.angle = st.angle;
        p.pen = st.pen;
        t->text(sink, ox + k * st.pos[0], oy + k * st.pos[1], &p, nullptr);
    }
}
