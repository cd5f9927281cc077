// Relayout of the control list: measure every control in the toolkit's metrics, run
// the grid, then place the windows in one frozen pass, fix the tab order and size the
// owner. Sizes are rules in dialog units; the pixels are the toolkit's.
#include "ui2/ctllist.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <gtk/gtk.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/arrstr.h>
#include <wx/settings.h>
#include <wx/window.h>
#include <wx/fontutil.h>

#include "ui2/ctlcreate.h"
#include "ui2/scrollarea.h"

namespace {

int dlu_x(wxWindow* owner, int units) { return owner->ConvertDialogToPixels(wxSize(units, 0)).x; }
int dlu_y(wxWindow* owner, int units) { return owner->ConvertDialogToPixels(wxSize(0, units)).y; }

void metrics_fill(ControlList* list)
{
    wxWindow* o = list->owner;
    ControlMetrics* m = &list->metrics;
    m->focus_w = m->focus_h = 1;
    m->margin_l = m->margin_r = dlu_x(o, 7);
    m->margin_t = m->margin_b = dlu_y(o, 7);
    m->inset_l = dlu_x(o, 6);
    m->inset_r = dlu_x(o, 7);
    m->inset_t = m->inset_b = dlu_y(o, 7);
    m->wide_x = dlu_x(o, 7);
    m->wide_y = dlu_y(o, 7);
    m->related_x = dlu_x(o, 4);
    m->related_y = dlu_y(o, 4);
    m->label_x = dlu_x(o, 4);
    m->label_y = dlu_y(o, 3);
    m->scroll_limit = dlu_y(o, 240);
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, o);
    m->vscroll_w = bar > 0 ? bar : 0;
}

struct TextSize {
    int w, h, ascent;
};

// A text broken into words that fit the width, as the toolkit's label breaks it: laid out
// by the window's own text engine and font, so the lines counted are the lines shown.
void wrapped_measure(wxWindow* font_of, const wxString& label, int limit, TextSize* t)
{
    auto* widget = static_cast<GtkWidget*>(font_of->GetHandle());
    if (!widget) return;
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, label.utf8_str().data());
    pango_layout_set_font_description(layout, font_of->GetFont().GetNativeFontInfo()->description);
    pango_layout_set_width(layout, limit * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    t->w = std::min(w, limit);
    t->h = h;
}

// The window's text, or one "0" for its height when it has none; a wrap width in
// average characters breaks long texts into lines of that width.
TextSize text_measure(wxWindow* font_of, const wxString& label, int wrap_chars)
{
    TextSize t{0, 0, 0};
    const wxArrayString lines = wxSplit(label.empty() ? wxString("0") : label, '\n', 0);
    for (const wxString& line : lines) {
        int w = 0, h = 0, descent = 0;
        font_of->GetTextExtent(line.empty() ? wxString("0") : line, &w, &h, &descent);
        if (t.h == 0) t.ascent = h - descent;
        t.w = std::max(t.w, w);
        t.h += h;
    }
    if (label.empty()) t.w = 0;
    const int limit = wrap_chars > 0 ? wrap_chars * font_of->GetCharWidth() : 0;
    if (limit > 0 && t.w > limit) wrapped_measure(font_of, label, limit, &t);
    return t;
}

// The control's text measure (its own text, or one empty line), measured once: text
// extents are the costly part of a relayout.
TextSize text_of(ControlList* list, ControlDesc* d, bool own_text, int wrap_chars)
{
    if (!d->text_cached) {
        const TextSize t =
            text_measure(d->window ? d->window : list->owner, own_text && d->window ? d->window->GetLabel() : wxString(), wrap_chars);
        d->text_w = t.w;
        d->text_h = t.h;
        d->text_ascent = t.ascent;
        d->text_cached = 1;
    }
    return TextSize{d->text_w, d->text_h, d->text_ascent};
}

void minimum(ControlList* list, ControlDesc* d, int w_units, int h_units)
{
    d->measured_w = std::max(d->measured_w, dlu_x(list->owner, w_units));
    d->measured_h = std::max(d->measured_h, dlu_y(list->owner, h_units));
}

// Edits and editable combo boxes: the minimum, at least the toolkit's own height, and
// the text line centred in it.
void measure_edit(ControlList* list, ControlDesc* d, int h_units)
{
    const TextSize t = text_of(list, d, false, 0);
    // A spin control is never narrower than the toolkit draws its entry and buttons: given
    // less, it warns on stderr and overlaps its buttons.
    d->measured_w = d->window && d->kind == CTL_NUMBER_EDIT ? d->window->GetBestSize().x : 0;
    d->measured_h = d->window && h_units <= 12 ? d->window->GetBestSize().y : 0;
    minimum(list, d, 42, h_units);
    d->baseline = (d->measured_h - t.h) / 2 + t.ascent;
}

void measure_text(ControlList* list, ControlDesc* d)
{
    const TextSize t = text_of(list, d, true, 80);
    d->measured_w = t.w;
    d->measured_h = t.h;
    d->baseline = t.ascent;
    minimum(list, d, 0, 8);
}

// Push-like buttons: the toolkit's exact-fit size widened by the related spacing on
// both sides.
void measure_button(ControlList* list, ControlDesc* d)
{
    const TextSize t = text_of(list, d, true, 0);
    const wxSize best = d->window ? d->window->GetBestSize() : wxSize(t.w, t.h);
    d->measured_w = best.x + 2 * list->metrics.related_x;
    d->measured_h = best.y;
    d->baseline = (best.y - t.h) / 2 + t.ascent;
    minimum(list, d, 12, 12);
}

// Check boxes, radio buttons and the expander: the toolkit's size with glyph.
void measure_check(ControlList* list, ControlDesc* d)
{
    const TextSize t = text_of(list, d, true, 0);
    const wxSize best = d->window ? d->window->GetBestSize() : wxSize(t.w, t.h);
    d->measured_w = best.x + list->metrics.focus_w;
    d->measured_h = std::max(best.y, t.h);
    d->baseline = t.ascent + (d->measured_h - t.h) / 2;
    minimum(list, d, 10, 10);
}

void measure_drop(ControlList* list, ControlDesc* d)
{
    const TextSize t = text_of(list, d, false, 0);
    const wxSize best = d->window ? d->window->GetBestSize() : wxSize(0, t.h);
    d->measured_w = best.x;
    d->measured_h = best.y;
    d->baseline = (best.y - t.h) / 2 + t.ascent;
    minimum(list, d, 0, 12);
}

void measure_one(ControlList* list, ControlDesc* d)
{
    d->measured_w = d->measured_h = d->drop_w = 0;
    switch (d->kind) {
    case CTL_SPACER:
    case CTL_ROW_BREAK:
    case CTL_GROUP_END: d->baseline = 0; return;
    case CTL_LINE_PLACEHOLDER:
    case CTL_SCROLL_AREA:
    case CTL_LABEL:
    case CTL_TEXT:
    case CTL_BOLD_LABEL: return measure_text(list, d);
    case CTL_GROUP_BOX: {
        const TextSize t = text_of(list, d, true, 0);
        d->measured_w = t.w + 2 * list->metrics.inset_l;
        d->measured_h = t.h;
        d->baseline = t.ascent;
        return;
    }
    case CTL_COLLAPSIBLE:
    case CTL_CHECK3:
    case CTL_RADIO_FIRST:
    case CTL_RADIO: return measure_check(list, d);
    case CTL_EDIT:
    case CTL_EDIT_READONLY:
    case CTL_NUMBER_EDIT: return measure_edit(list, d, 12);
    case CTL_EDIT_MULTI:
    case CTL_EDIT_MULTI_READONLY: return measure_edit(list, d, 60);
    case CTL_DROP_LIST:
    case CTL_FILE_LIST: return measure_drop(list, d);
    case CTL_LIST_BOX: d->baseline = 0; return minimum(list, d, 42, 60);
    case CTL_COLOUR_PICKER:
    case CTL_TALL_PLACEHOLDER:
    case CTL_PREVIEW:
    case CTL_CURVE_EDITOR: d->baseline = 0; return minimum(list, d, 0, 84);
    case CTL_TRACKBAR: {
        d->measured_h = d->window ? d->window->GetBestSize().y : 0;
        minimum(list, d, 42, 12);
        d->baseline = d->measured_h / 2;
        return;
    }
    default: break;
    }
    if (d->kind == CTL_COMBO || (d->kind >= CTL_PEN_COMBO && d->kind <= CTL_SEARCH_COMBO) ||
        d->kind == CTL_INPUT_COMBO || d->kind == CTL_COMBO_PLACEHOLDER)
        return measure_edit(list, d, 12);
    measure_button(list, d);
}

bool shown(const ControlDesc* d) { return !d->hidden && d->collapsed_depth == 0; }

void show(wxWindow* w, bool on)
{
    if (w && w->IsShown() != on) w->Show(on);
}

void parents_set(ControlList* list)
{
    for (int i = 1; i <= list->count; ++i) {
        ControlDesc* d = &list->controls[i];
        const ControlDesc* area = d->parent_scroll ? ui2_control_find(list, d->parent_scroll) : nullptr;
        wxWindow* parent = area && area->window ? area->window : list->owner;
        if (d->window && d->window->GetParent() != parent) d->window->Reparent(parent);
        if (d->companion && d->companion->GetParent() != parent) d->companion->Reparent(parent);
    }
}

void place_one(ControlList* list, ControlDesc* d)
{
    if (!d->window) return;
    int x = d->x, y = d->y, w = d->w, h = d->h;
    const ControlDesc* area = d->parent_scroll ? ui2_control_find(list, d->parent_scroll) : nullptr;
    if (area) {
        x -= area->x;
        y -= area->y;
        // Children of a scrolled area sit where its bar says.
        if (auto* scroller = dynamic_cast<Ui2ScrollArea*>(area->window)) y -= scroller->position();
    }
    const ControlDesc* end = d->group_link ? ui2_control_find(list, d->group_link) : nullptr;
    const bool reaches = d->kind == CTL_GROUP_BOX || d->kind == CTL_SCROLL_AREA || d->kind == CTL_COLLAPSIBLE;
    const int group_h = end && reaches ? end->y + end->h - d->y : h;
    if (d->kind == CTL_GROUP_BOX || d->kind == CTL_SCROLL_AREA) h = group_h;
    if (d->kind == CTL_COLLAPSIBLE) {
        d->companion->SetSize(x, y, w, std::max(group_h, h));
        show(d->companion, shown(d) && !d->collapsed);
        w = d->measured_w;
    }
    if (d->window->GetRect() != wxRect(x, y, w, h)) d->window->SetSize(x, y, w, h);
    show(d->window, shown(d));
    // The ring places the square in its inner area.
    if (d->kind == CTL_COLOUR_PICKER && d->companion) show(d->companion, shown(d));
    if (auto* scroller = dynamic_cast<Ui2ScrollArea*>(d->window)) scroller->RangeSet(h, std::max(d->content_h, h));
}

// 1 when every parent already holds the windows (each followed by its companion) in
// building order: the tab order then needs no moves, which cost a list walk each.
bool in_tab_order(const std::vector<ControlDesc*>& order)
{
    std::unordered_map<const wxWindow*, size_t> place;
    std::unordered_map<const wxWindow*, size_t> last;  // per parent
    for (const ControlDesc* d : order)
        for (const wxWindow* w : {d->window, d->companion}) {
            if (!w || place.count(w->GetParent()) || !w->GetParent()) continue;
            size_t i = 0;
            for (const wxWindow* child : w->GetParent()->GetChildren()) place[child] = ++i;
            place[w->GetParent()] = 0;
        }
    for (const ControlDesc* d : order)
        for (const wxWindow* w : {d->window, d->companion}) {
            if (!w) continue;
            size_t& before = last[w->GetParent()];
            if (place[w] <= before) return false;
            before = place[w];
        }
    return true;
}

// Tab order follows the building order within each parent.
void tab_order(ControlList* list)
{
    std::vector<ControlDesc*> order;
    for (int i = 1; i <= list->count; ++i)
        if (list->controls[i].window) order.push_back(&list->controls[i]);
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->order < b->order; });
    if (in_tab_order(order)) return;
    for (size_t k = 1; k < order.size(); ++k) {
        wxWindow* w = order[k]->window;
        for (size_t j = k; j-- > 0;) {
            wxWindow* before = order[j]->companion && order[j]->companion->GetParent() == w->GetParent()
                                   ? order[j]->companion
                                   : order[j]->window;
            if (before->GetParent() != w->GetParent()) continue;
            w->MoveAfterInTabOrder(before);
            break;
        }
        if (order[k]->companion && order[k]->companion->GetParent() == w->GetParent())
            order[k]->companion->MoveAfterInTabOrder(w);
    }
}

// An axis with an anchor goes to 0 or to the parent's far edge; one without stays.
void owner_anchor_move(ControlList* list)
{
    wxWindow* o = list->owner;
    wxWindow* parent = o && !o->IsTopLevel() ? o->GetParent() : nullptr;
    const uint32_t a = list->flags & CTL_ANCHORS;
    if (!a || !parent) return;
    const wxSize pc = parent->GetClientSize();
    const wxSize ws = o->GetSize();
    wxPoint at = o->GetPosition();
    if (a & CTL_ANCHOR_LEFT) at.x = 0;
    if (a & CTL_ANCHOR_RIGHT) at.x = pc.x - ws.x;
    if (a & CTL_ANCHOR_TOP) at.y = 0;
    if (a & CTL_ANCHOR_BOTTOM) at.y = pc.y - ws.y;
    o->Move(at);
}

void owner_size(ControlList* list)
{
    wxWindow* o = list->owner;
    if (o->IsTopLevel()) o->SetSizeHints(wxDefaultSize, wxDefaultSize);
    o->SetClientSize(list->computed_w, list->computed_h);
    if (o->IsTopLevel()) {
        // The computed size is the least; a direction the flags do not free stays fixed.
        const wxSize full = o->GetSize();
        o->SetSizeHints(full, wxSize(list->flags & CTL_RESIZE_X ? -1 : full.x, list->flags & CTL_RESIZE_Y ? -1 : full.y));
    }
    owner_anchor_move(list);
}

void min_widths(ControlList* list)
{
    for (int c = 1; c <= list->col_count; ++c) {
        const double units = list->columns[c].min_width;
        list->columns[c].min_width_px = units > 0 ? dlu_x(list->owner, int(std::min(std::ceil(units), 1e6))) : 0;
    }
}

}  // namespace

int ui2_controls_relayout(ControlList* list)
{
    if (!list) return -8003;
    ctl_compact(list);
    if (!list->owner) return ui2_controls_layout(list);
    metrics_fill(list);
    for (int i = 1; i <= list->count; ++i) measure_one(list, &list->controls[i]);
    min_widths(list);
    const int r = ui2_controls_layout(list);
    if (r == 0) {
        list->owner->Freeze();
        parents_set(list);
        // Scroll areas first: their positions, clamped to the new ranges, place their children.
        for (int i = 1; i <= list->count; ++i)
            if (list->controls[i].kind == CTL_SCROLL_AREA) place_one(list, &list->controls[i]);
        for (int i = 1; i <= list->count; ++i)
            if (list->controls[i].kind != CTL_SCROLL_AREA) place_one(list, &list->controls[i]);
        tab_order(list);
        owner_size(list);
        list->owner->Thaw();
    }
    list->owner->Refresh();
    return r;
}

int ui2_controls_anchor_set(ControlList* list, uint32_t anchors)
{
    if (!list) return -8003;
    anchors &= CTL_ANCHORS;
    if ((list->flags & CTL_ANCHORS) == anchors) return 1;
    list->flags = (list->flags & ~uint32_t(CTL_ANCHORS)) | anchors;
    owner_anchor_move(list);
    return 0;
}
