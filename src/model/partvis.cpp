/*
 * Answers whether parts and groups are shown, selectable, pickable or changeable, and carries out
 * the show, hide and invert commands. A part question looks at the stored visibility state first
 * and then runs one shared chain of world, layer, reference list and section checks. A group
 * question collects the parts below the group and puts them through the same chain, unless a live
 * PartvisGroupScope on this thread already holds the answer. The commands store states part by
 * part with a notice for each, then announce groups, and redraw last and only when refresh is set.
 */
#include "model/partvis.h"

#include "album/albumtables.h"
#include "album/entfilter.h"
#include "annotation/anntables.h"
#include "model/optload.h"
#include "model/options.h"
#include "appearance/apptables.h"
#include "appearance/layer.h"
#include "attributes/attrreg.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "model/attrdlghook.h"
#include "model/change.h"
#include "model/dlgmsg.h"
#include "model/framehook.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/header.h"
#include "model/model.h"
#include "model/modelhelp.h"
#include "model/partdata.h"
#include "model/prompt.h"
#include "model/viewhook.h"
#include "model/worldtab.h"
#include "platform/strtab.h"

#include <cstdlib>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

bool in_parts(ProjectModel* model, int p) { return p >= 1 && p <= model->parts.count; }
// Both numbers must be non-zero; a sheet with entity 0 is neither the 3D view nor an album view,
// and several checks below pass it by.
bool album_view(int sheet, int entity) { return sheet != 0 && entity != 0; }

// Only ever raises the flag, so the caller clears it beforehand. One flag handed through a list of
// parts ends up set if any part examined raised it.
void mark(unsigned char* out)
{
    if (out) *out = 1;
}

// Section parts follow their section (role 1 or 2 of kind 11 and 12 parts).
int section_rule(ProjectModel* model, int p, int kind, int sheet, int entity)
{
    const int axo = opt_show_sections_in_axo_get(model);
    // View kinds of magnitude 4 and above show section parts only with the option on; this comes
    // before all other section tests, so kind -5 without the option gives 0.
    if (std::abs(kind) >= 4 && !axo) return 0;
    const int type = album_view(sheet, entity) ? sheet_entity_kind(model, sheet, entity) : 0;
    if (album_view(sheet, entity) && type == -4) {
        // An entity of kind -4 shows the parts of its own section; with section index 0 it accepts
        // the parts of all sections.
        const int shown = sheet_entity_section_index(model, sheet, entity);
        return shown == 0 || sect_has_body_id(model, shown, attr_part_pid_get(model, p));
    }
    const int section = sect_of_part(model, p);
    // A section part that belongs to no section has nothing to follow and stays visible.
    if (section == 0) return 1;
    const int section_kind = std::abs(sect_view_kind_get(model, section));
    if (sheet == 0) {
        // The 3D view accepts source 1 alone, while the album branch below refuses only source 2.
        // Kinds are compared by magnitude, so view kind -2 matches a section of kind 2; kind 0
        // matches any.
        if (sect_source_get(model, section) != 1) return 0;
        return (kind == 5 && axo) || section_kind == std::abs(kind) || kind == 0;
    }
    if (sect_source_get(model, section) == 2) return 0;
    // type is 0 when the sheet is given without an entity, which lets the part through whatever
    // its section's kind.
    return (sheet_kind_is_view5(type) && axo) || type == 0 || section_kind == std::abs(sheet_kind_to_view_kind(type));
}

// The checks after the visibility state: world, layer, reference list, sections.
int shown_in_view(ProjectModel* model, int p, int kind, int sheet, int entity, int flag, unsigned char* out)
{
    // A part's world counts only where the project has design worlds.
    const int world = model_world_count(model) > 0 ? attr_part_world_get(model, p) : 0;
    // World 0 means the part is not tied to a world and passes in every view.
    if (world != 0 && !model_world_matches(model, world, sheet, entity)) return 0;
    if (sheet == 0 || (sheet > 0 && entity > 0)) {
        if (!layer_visible_get(model, attr_part_layer_get(model, p), sheet, entity)) {
            // The switched-off layer is reported through out in either case, but refuses the part
            // only under flag 1. With flag 0 a caller can get 1 and still learn that the layer is
            // off.
            mark(out);
            if (flag == 1) return 0;
        }
    }
    // An empty reference list puts no limit on the view; a filled one admits only parts selected
    // through its part or group ids.
    if (album_view(sheet, entity) && sheet_entity_ref_count(model, sheet, entity) > 0) {
        const IntList *part_ids = nullptr, *group_ids = nullptr;
        sheet_entity_ref_sublists(model, sheet, entity, &part_ids, &group_ids);
        if (!entity_filter_part_selected(model, p, part_ids, group_ids)) return 0;
    }
    if (sect_part_kind_get(model, p) != 0) return section_rule(model, p, kind, sheet, entity);
    // Ordinary parts fail here only in an album entity of kind -4, which is reserved for section
    // parts.
    return !(album_view(sheet, entity) && sheet_entity_kind(model, sheet, entity) == -4);
}

int section_of(ProjectModel* model, int p) { return sect_of_part(model, p); }

int last_layer_choice = 1;
int last_pen_choice = 1;

void notify_part_state(ProjectModel* model, int p, int state)
{
    // The state is stored before the notice goes out, so whoever reacts to it reads the new value.
    attr_part_visibility_set(model, p, state);
    change_part_notify(model, p, 0x20, 0, 0);
}

void notify_all_groups(ProjectModel* model)
{
    IntList groups{};
    // If the list cannot grow, the notice still goes out for the groups collected so far.
    for (int g = group_count(model); g >= 1; --g)
        if (list_int_append(g, &groups) < 0) break;
    change_groups_notify(model, &groups, 0x20);
    list_int_free(&groups);
}

void broadcast(ProjectModel* model, bool main_view)
{
    model_view_redraw_all(model);
    model_view_refresh_all();
    if (main_view) app_main_view_invalidate();
}

}  // namespace

int partvis_part_is_visible(ProjectModel* model, int p, int kind, int sheet, int entity, int flag, unsigned char* out)
{
    if (!in_parts(model, p)) return 0;
    const int state = attr_part_visibility_get(model, p);
    // The hidden state is tested for sheet 0 only; an album view does not look at it here. With
    // flag 0 a hidden part sets out and goes on to the remaining checks.
    if (sheet == 0) {
        if (state == PART_HIDDEN) {
            mark(out);
            if (flag == 1) return 0;
        }
    } else if (sheet > 0 && state == PART_SHOWN_3D_ONLY) {
        // State 2 keeps a part out of sheets, except in an entity of kind -31 with a view kind
        // from -3 to 3.
        if (!(std::abs(kind) <= 3 && sheet_entity_kind(model, sheet, entity) == -31)) return 0;
    }
    return shown_in_view(model, p, kind, sheet, entity, flag, out);
}

int partvis_any_part_visible(ProjectModel* model, const IntList* parts, int kind, int sheet, int entity, int flag,
                             unsigned char* out)
{
    if (!parts || parts->count == 0) return 1;
    for (int i = 1; i <= parts->count; ++i) {
        const int p = parts->items[i];
        // Stricter than partvis_part_is_visible: states 1 and 2 both drop out, in album views too.
        // A list holding just one hidden part therefore gives 0, while an empty list gives 1.
        if (!in_parts(model, p) || attr_part_visibility_get(model, p) != PART_SHOWN) continue;
        if (shown_in_view(model, p, kind, sheet, entity, flag, out)) return 1;
    }
    return 0;
}

namespace {
// Per thread: the early read works out its boxes beside the main thread.
thread_local const PartvisGroupScope* g_group_scope = nullptr;

// Dense numbers for the groups' ids (several groups may share one).
struct IdNumbers {
    std::unordered_map<int, int> of;
    int number(int id) const
    {
        const auto it = of.find(id);
        return it == of.end() ? -1 : it->second;
    }
};
}  // namespace

// A group's parts are those of every group its breadth walk reaches: its own id's, then
// those of the groups whose parent id is a reached id. So a group is shown when its id
// reaches an id that holds a shown part, or reaches none that holds a part at all. Both
// marks spread from the ids that hold them to the parent ids of their groups, each id once.
PartvisGroupScope::PartvisGroupScope(ProjectModel* model, int kind, int sheet, int entity, int flag)
    : model_(model), kind_(kind), sheet_(sheet), entity_(entity), flag_(flag)
{
    // With a null model or another scope alive on this thread, n is 0 and shown_ stays null, so
    // answer gives -1 and callers take the slow way.
    const int n = model && !g_group_scope ? group_count(model) : 0;
    if (n < 1) return;
    try {
        IdNumbers ids;
        std::vector<int> id_of(size_t(n) + 1);
        for (int g = 1; g <= n; ++g) {
            id_of[size_t(g)] = group_id_from_index(model, g);
            // emplace keeps the first number of a repeated id, and the size is read before the
            // insertion. Ids 7, 9, 7 get the numbers 0, 1, 0, so m is 2.
            ids.of.emplace(id_of[size_t(g)], int(ids.of.size()));
        }
        const size_t m = ids.of.size();
        // The groups of each id, and the marks of each id.
        std::vector<std::vector<int>> groups_of(m);
        for (int g = 1; g <= n; ++g) groups_of[size_t(ids.number(id_of[size_t(g)]))].push_back(g);
        std::vector<unsigned char> holds(m), holds_shown(m);
        for (int p = 1; p <= model->parts.count; ++p) {
            const int id = attr_columns_group_at(&model->part_attrs, p);
            const int k = id == 0 ? -1 : ids.number(id);  // the walk collects nothing for id 0
            if (k < 0) continue;
            holds[size_t(k)] = 1;
            // The state test and the null out mirror partvis_any_part_visible, so that both ways
            // give the same answer. Once an id holds a shown part, the costly check is skipped for
            // its other parts.
            if (!holds_shown[size_t(k)] && attr_part_visibility_get(model, p) == PART_SHOWN &&
                shown_in_view(model, p, kind, sheet, entity, flag, nullptr))
                holds_shown[size_t(k)] = 1;
        }
        // The marks double as the visited set: an id enters the queue once, so even a loop of
        // parent ids ends. If id 5 is marked and one of its groups has parent id 3, then 3 is
        // marked and queued, and its groups pass the mark on upwards.
        auto spread = [&](std::vector<unsigned char>& mark) {
            std::vector<int> queue;
            for (size_t k = 0; k < m; ++k)
                if (mark[k]) queue.push_back(int(k));
            // Walks by index because push_back may move the queue's storage while the loop runs.
            for (size_t head = 0; head < queue.size(); ++head)
                for (int g : groups_of[size_t(queue[head])]) {
                    const int up = ids.number(group_parent_get(model, g));
                    if (up >= 0 && !mark[size_t(up)]) {
                        mark[size_t(up)] = 1;
                        queue.push_back(up);
                    }
                }
        };
        spread(holds);
        spread(holds_shown);
        // One extra element lets the array be read directly by group index, which starts at 1.
        shown_ = static_cast<unsigned char*>(std::calloc(size_t(n) + 1, 1));
        if (!shown_) return;
        count_ = n;
        for (int g = 1; g <= n; ++g) {
            const size_t k = size_t(ids.number(id_of[size_t(g)]));
            // A group that reaches no part at all counts as shown, just as an empty list does in
            // partvis_any_part_visible. If it reaches parts, one of them must be shown.
            shown_[g] = model_world_matches(model, group_world_get(model, g), sheet, entity) &&
                        (!holds[k] || holds_shown[k]);
        }
        // Registered last, once the array is complete, so that no lookup meets a half-filled
        // table.
        g_group_scope = this;
    } catch (const std::bad_alloc&) {
        // The scope survives running out of memory as one that answers -1 to everything.
        std::free(shown_);
        shown_ = nullptr;
        count_ = 0;
    }
}

PartvisGroupScope::~PartvisGroupScope()
{
    // A scope that never registered must leave the outer one in place. The pointer is per thread,
    // so a scope has to end on the thread that built it.
    if (g_group_scope == this) g_group_scope = nullptr;
    std::free(shown_);
}

int PartvisGroupScope::answer(const ProjectModel* model, int g, int kind, int sheet, int entity, int flag) const
{
    if (!shown_ || model != model_ || kind != kind_ || sheet != sheet_ || entity != entity_ || flag != flag_ ||
        g < 1 || g > count_)
        return -1;
    return shown_[g];
}

int partvis_group_is_visible(ProjectModel* model, int g, int kind, int sheet, int entity, int flag,
                             unsigned char* out)
{
    // A caller that wants out bypasses the scope, which keeps only the answers and not the marks
    // for hidden parts or layers.
    if (g_group_scope && !out)
        if (const int shown = g_group_scope->answer(model, g, kind, sheet, entity, flag); shown >= 0) return shown;
    if (g == 0 || !model_world_matches(model, group_world_get(model, g), sheet, entity)) return 0;
    IntList parts{};
    // A failed collection counts as not shown; the list is released because it may be partly
    // filled.
    if (group_collect_parts(model, g, &parts) < 0) {
        list_int_free(&parts);
        return 0;
    }
    const int shown = partvis_any_part_visible(model, &parts, kind, sheet, entity, flag, out);
    list_int_free(&parts);
    return shown;
}

int partvis_part_is_selectable(ProjectModel* model, int p, int flags, int kind, int sheet, int entity)
{
    // State 0 is demanded on its own because the visibility test can accept state 2, and in album
    // views hidden parts as well. Flags 6 then asks for a changeable and a pickable layer, flags 0
    // for neither.
    if (p < 1 || attr_part_visibility_get(model, p) != PART_SHOWN ||
        !partvis_part_is_visible(model, p, kind, sheet, entity, 1, nullptr))
        return 0;
    const int layer = attr_part_layer_get(model, p);
    if ((flags & 4) && !layer_changeable_get(model, layer)) return 0;
    if ((flags & 2) && !layer_pickable_get(model, layer)) return 0;
    return 1;
}

int partvis_part_is_pickable(ProjectModel* model, int p)
{
    // Only the hidden state rules a part out, so parts in state 2 remain pickable here, unlike in
    // partvis_part_is_selectable.
    if (p < 1 || attr_part_visibility_get(model, p) == PART_HIDDEN ||
        !layer_pickable_get(model, attr_part_layer_get(model, p)))
        return 0;
    if (sect_part_kind_get(model, p) == 0) return 1;
    const int section = section_of(model, p);
    // A section index outside the table does not restrict the part; a valid section must have
    // source 1.
    if (section < 1 || section > sect_count_get(model)) return 1;
    return sect_source_get(model, section) == 1;
}

int partvis_part_is_changeable(ProjectModel* model, int p, int force)
{
    if (p < 1 || attr_part_visibility_get(model, p) == PART_HIDDEN ||
        !layer_changeable_get(model, attr_part_layer_get(model, p)))
        return 0;
    if (sect_part_kind_get(model, p) == 0) return 1;
    // force lifts the section condition alone; a hidden part or a locked layer has already been
    // refused above.
    return partvis_section_part_shown(model, section_of(model, p), force);
}

int partvis_section_part_shown(ProjectModel* model, int section, int force)
{
    return section < 1 || section > sect_count_get(model) || force || sect_source_get(model, section) == 1;
}

int partvis_any_part_pickable(ProjectModel* model, const IntList* parts)
{
    for (int i = 1; parts && i <= parts->count; ++i) {
        const int p = parts->items[i];
        if (!in_parts(model, p) || attr_part_visibility_get(model, p) != PART_SHOWN) continue;
        if (int pickable = layer_pickable_get(model, attr_part_layer_get(model, p))) return pickable;
    }
    return 0;
}

int model_any_part_hidden(ProjectModel* model)
{
    for (int p = model->parts.count; p >= 1; --p)
        if (attr_part_visibility_get(model, p) == PART_HIDDEN) return 1;
    return 0;
}

double model_view_scale(ProjectModel* model, int sheet, int entity)
{
    return sheet != 0 ? sheet_entity_scale(model, sheet, entity) : model_scale(model);
}

int model_last_layer_choice(ProjectModel*, int value)
{
    // Zero or a negative value just reads the choice. The model is not used, so all projects share
    // one value.
    if (value > 0) last_layer_choice = value;
    return last_layer_choice;
}

int model_last_pen_choice(ProjectModel*, int value)
{
    if (value > 0) last_pen_choice = value;
    return last_pen_choice;
}

int partvis_show_all(ProjectModel* model, int refresh)
{
    // Parts in state 2 are overwritten as well and become plainly shown.
    for (int p = model->parts.count; p >= 1; --p) notify_part_state(model, p, PART_SHOWN);
    notify_all_groups(model);
    if (refresh) {
        dim_invalidate_all(model);
        broadcast(model, true);
    }
    return 0;
}

void partvis_layer_switched(ProjectModel* model, int layer)
{
    IntList parts{};
    for (int p = 1; p <= model->parts.count; ++p)
        if (attr_part_layer_get(model, p) == layer && list_int_append(p, &parts) < 0) break;
    // The parts' own states stay as they are; only the notice tells observers that the layer has
    // changed what is seen.
    if (parts.count > 0) change_parts_notify(model, &parts, CHANGE_VISIBILITY, 0);
    list_int_free(&parts);
    notify_all_groups(model);
}

int partvis_invert_all(ProjectModel* model, int refresh)
{
    for (int p = model->parts.count; p >= 1; --p) {
        const int state = attr_part_visibility_get(model, p);
        // Swaps states 0 and 1; state 2 is written back unchanged, though its notice is still
        // sent.
        notify_part_state(model, p, state == PART_SHOWN ? PART_HIDDEN : state == PART_HIDDEN ? PART_SHOWN : state);
    }
    notify_all_groups(model);
    if (refresh) {
        dim_invalidate_all(model);
        broadcast(model, false);
    }
    return 0;
}

int partvis_hide_parts(ProjectModel* model, const IntList* parts, int refresh)
{
    for (int i = 1; parts && i <= parts->count; ++i) {
        const int p = parts->items[i];
        // A part listed twice is handled once, since it is already hidden the second time.
        if (!in_parts(model, p) || attr_part_visibility_get(model, p) != PART_SHOWN) continue;
        notify_part_state(model, p, PART_HIDDEN);
        dim_invalidate_for_parts(model, p);
        partdata_wb_points_free(model, p);
    }
    sheet_entities_invalidate_extents(model);
    IntList groups{};
    // Covers the groups of all listed parts, including those that were hidden before the call.
    if (ui2_groups_of_parts(model, &groups, parts) == 0) {
        change_groups_notify(model, &groups, 0x20);
        for (int i = 1; i <= groups.count; ++i) dim_invalidate_for_group(model, groups.items[i]);
    }
    list_int_free(&groups);
    if (refresh) broadcast(model, true);
    return 0;
}

int partvis_show_only(ProjectModel* model, const IntList* parts, int refresh)
{
    // Everything shown is hidden first and the listed parts are brought back after. With 1 and 3
    // shown, 2 hidden and the list {2, 3}, all three are hidden, then 2 and 3 are shown. State 2
    // is left alone, and an empty list leaves no part in state 0.
    for (int p = model->parts.count; p >= 1; --p)
        if (attr_part_visibility_get(model, p) == PART_SHOWN) notify_part_state(model, p, PART_HIDDEN);
    for (int i = 1; parts && i <= parts->count; ++i) {
        const int p = parts->items[i];
        if (in_parts(model, p) && attr_part_visibility_get(model, p) == PART_HIDDEN) notify_part_state(model, p, PART_SHOWN);
    }
    notify_all_groups(model);
    if (refresh) {
        dim_invalidate_all(model);
        broadcast(model, false);
    }
    return 0;
}

int model_parts_select(ProjectModel* model, const IntList* parts)
{
    if (!parts || parts->count == 0) return -3;
    model_attr_dialog_edit(model, parts, 4, 0);
    model_view_redraw_all(model);
    return 0;
}

static void entities_select(ProjectModel* model, const IntList* list, int kind)
{
    if (!list || list->count == 0) return;
    model_attr_dialog_edit(model, list, kind, 0);
    model_view_redraw_all(model);
}

void model_groups_select(ProjectModel* model, const IntList* groups) { entities_select(model, groups, 6); }
void model_ngos_select(ProjectModel* model, const IntList* objects) { entities_select(model, objects, 17); }

void model_display_mode_set(ProjectModel* model, int mode, int sheet)
{
    const int frame_mode = model_frame_mode_get();
    if (frame_mode == 0) return;  // no frame
    const bool plot_shown = frame_mode == 2;
    // Nothing to do when the frame already shows what is asked for; any mode other than 2 counts
    // as the 3D view.
    if (plot_shown == (mode == 2)) return;
    if (plot_shown) {
        // The sheet on display is made current before the plot view is left, while the frame is
        // still in plot mode.
        sheet_make_current(model, model_plot_display_sheet_index(model));
        model_plot_album_refresh(model, 0);
    }
    if (mode == 2) {
        model_plot_sheet_fit(model, sheet);
        model_frame_mode_set(2);
        model_plot_album_refresh(model, sheet);
        opt_menu_mode_set(model, 44);
    } else {
        model_frame_mode_set(1);
        opt_menu_mode_set(model, 1);
    }
}

void model_display_mode_reset(ProjectModel* model)
{
    const int frame_mode = model_frame_mode_get();
    // Leaves a plot view untouched. Without a frame (mode 0) the menu mode is still set to 1.
    if (frame_mode == 2) return;
    if (frame_mode != 0) model_frame_mode_set(1);
    opt_menu_mode_set(model, 1);
}

void partvis_confirm_reset(ProjectModel* model)
{
    if (dlg_yes_no(nullptr, strtab_load(10681), 0) == 1) attr_parts_cam_reset(model, 0);
}

const char16_t* model_part_file_title(ProjectModel* model, int p)
{
    // Each call overwrites the same buffer, so a caller must use or copy the title before asking
    // for another part's.
    static char16_t buffer[256];
    if (model_file_title(attr_part_material_name_get(model, p), buffer, 256) < 0) buffer[0] = 0;
    return buffer;
}

void model_attr_registry_setup()
{
    for (int i = 1; i <= attr_registry_count(); ++i) attr_registry_name_set(i, attr_registry_caption(i));
}
