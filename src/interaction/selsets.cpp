/*
 * Keeps the highlighted items in sorted sets and reports changes to the model's observers. Parts,
 * faces and edges sit in the renderer's marked sets, while lights and objects sit in two lists
 * here, so a full clear has to empty both places. An add or remove changes its set first and
 * notifies afterwards, so an observer that asks gets the new state. Faces and edges are held as
 * two parallel lists, part and element, which must change together. Marker points are a separate
 * list in the model that clearing the highlights leaves alone. The direction pick turns a snap
 * result into a record and marks a picked edge through the same add function.
 */
#include "interaction/selsets.h"

#include <cstdlib>

#include "appearance/light.h"
#include "appearance/pen.h"
#include "geometry/intersect.h"
#include "geometry/measure.h"
#include "interaction/pickctx.h"
#include "interaction/viewredraw.h"
#include "model/auxpoints.h"
#include "model/measlist.h"
#include "model/topo.h"
#include "geometry/localframe.h"
#include "interaction/viewmsg.h"
#include "model/change.h"
#include "model/grouptree.h"
#include "model/model.h"
#include "model/rangeshift.h"
#include "ogl2/oglscene.h"
#include "ogl2/selmarked.h"
#include "ui2/insession.h"

namespace {

constexpr int kChangeSelection = 4;

// Both are kept sorted by magnitude_compare without repeats, because contains searches them by
// halving. Items are counted from 1.
IntList lights, objects;

// By magnitude; for equal magnitude a positive value before its negative.
int magnitude_compare(int32_t a, int32_t b)
{
    const int ma = std::abs(a), mb = std::abs(b);
    // The order is 2, -2, 3, -3: the magnitude decides first, and for 3 against -3 the last line
    // answers -1, so 3 comes first.
    if (ma != mb) return ma < mb ? -1 : 1;
    return a == b ? 0 : a > b ? -1 : 1;
}

// Merges a sorted copy of values into set.
void merge(IntList* set, const IntList* values)
{
    // The caller's list may be in any order and stays untouched, hence the sorted copy. If the
    // copy or the union fails, the set keeps its old content.
    IntList sorted{}, out{};
    if (list_int_copy(&sorted, values) < 0) return;
    list_int_sort_unique(&sorted);
    if (list_int_union_sorted(&out, set, &sorted, magnitude_compare) >= 0) {
        // The set takes over the storage of out, so out is freed only on the failing path.
        list_int_free(set);
        *set = out;
    } else {
        list_int_free(&out);
    }
    list_int_free(&sorted);
}

void subtract(IntList* set, const IntList* values)
{
    // As in merge, the values are sorted in a copy because the subtraction walks two sorted lists;
    // a failed copy leaves the set as it was.
    IntList sorted{};
    if (list_int_copy(&sorted, values) < 0) return;
    list_int_sort_unique(&sorted);
    list_int_subtract_sorted(set, &sorted, magnitude_compare);
    list_int_free(&sorted);
}

int contains(const IntList& set, int v)
{
    // Halving over 1..count. With items 2, 5, 9 and v = 9, mid is 2 (5 is too small), then 3,
    // which matches. An empty set skips the loop and gives 0.
    int lo = 1, hi = set.count;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2, c = magnitude_compare(set.items[mid], v);
        if (c == 0) return 1;
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

void notify_parts(ProjectModel* model, const IntList* parts) { change_parts_notify(model, parts, kChangeSelection, 0); }

// Part and light adds pass true and also set highlight mode 4; face and edge adds pass false and
// leave the highlight mode as it is.
void marked_on(bool mode4)
{
    ui2_view_marked_set(1);
    if (mode4) ui2_highlight_mode_set(4);
}

void with_one(int v, void (*fn)(ProjectModel*, const IntList*), ProjectModel* model)
{
    // Lists count from 1, so slot 0 is a filler. The storage is on the stack, so fn may use the
    // list only during the call.
    int32_t items[2] = {0, v};
    const IntList one{1, 1, items};
    fn(model, &one);
}

// Elements (faces or edges) are kept by part ascending, then element ascending.
int element_position(const MarkedElements& e, int part, int element, bool* found)
{
    int lo = 1, hi = e.parts.count;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int p = e.parts.items[mid], x = e.elements.items[mid];
        if (p == part && x == element) {
            *found = true;
            return mid;
        }
        if (p < part || (p == part && x < element)) lo = mid + 1;
        else hi = mid - 1;
    }
    *found = false;
    // Not found: lo is the place where the pair must go to keep the order, from 1 to count + 1.
    // With pairs (2,4), (2,9), (5,1), looking for part 2, element 7 tries position 2, then 1, and
    // returns 2.
    return lo;
}

// Adds (element, part) pairs; the parts of what was new are notified.
void elements_add(ProjectModel* model, MarkedElements* e, const IntList* elements, const IntList* parts)
{
    IntList changed{};
    // Elements and parts pair up by index; the longer list's surplus is ignored.
    for (int i = 1; i <= elements->count && i <= parts->count; ++i) {
        bool found;
        // Searched anew for each pair, since an insertion shifts the positions behind it.
        const int at = element_position(*e, parts->items[i], elements->items[i], &found);
        // A part number below 1 means that no owner is known for the element, so the pair is
        // skipped.
        if (found || parts->items[i] < 1) continue;
        if (list_int_insert_at(parts->items[i], at, &e->parts) < 0) break;
        if (list_int_insert_at(elements->items[i], at, &e->elements) < 0) {
            // Takes the part back out when its element could not be stored; otherwise all later
            // pairs would be off by one.
            list_int_remove_at(at, &e->parts);
            break;
        }
        // One entry per new element, so a part that gains two faces is listed twice.
        list_int_append(parts->items[i], &changed);
    }
    if (changed.count) notify_parts(model, &changed);
    list_int_free(&changed);
    marked_on(false);
}

void elements_notify(ProjectModel* model, const MarkedElements& e)
{
    if (e.parts.count) notify_parts(model, &e.parts);
}

void elements_free(MarkedElements* e)
{
    list_int_free(&e->parts);
    list_int_free(&e->elements);
}

}  // namespace

void sel_parts_highlight_add(ProjectModel* model, const IntList* parts)
{
    if (!parts || parts->count == 0) return;
    merge(&sel_marked_sets()->parts, parts);
    // The whole list given is notified, including parts that were highlighted before.
    notify_parts(model, parts);
    marked_on(true);
}

void sel_part_highlight_add(ProjectModel* model, int part)
{
    if (part >= 1) with_one(part, sel_parts_highlight_add, model);
}

void sel_parts_highlight_remove(ProjectModel* model, const IntList* parts)
{
    // Removing leaves the marked display on, even when the last part goes; sel_sets_clear_all is
    // what turns it off.
    if (!parts || parts->count == 0) return;
    subtract(&sel_marked_sets()->parts, parts);
    notify_parts(model, parts);
}

void sel_part_highlight_remove(ProjectModel* model, int part)
{
    if (part >= 1) with_one(part, sel_parts_highlight_remove, model);
}

void sel_lights_highlight_add(ProjectModel* model, const IntList* parts)
{
    if (!parts || parts->count == 0) return;
    merge(&lights, parts);
    notify_parts(model, parts);
    marked_on(true);
    // Lights that have a body go into the parts set as well, through the normal part add, which
    // notifies them a second time. With no such light the list is empty and that call does
    // nothing.
    IntList bodies{};
    for (int i = 1; i <= parts->count; ++i)
        if (scene_light_has_body(model, parts->items[i])) list_int_append(parts->items[i], &bodies);
    sel_parts_highlight_add(model, &bodies);
    list_int_free(&bodies);
}

void sel_light_highlight_add(ProjectModel* model, int part)
{
    if (part >= 1) with_one(part, sel_lights_highlight_add, model);
}

void sel_objects_highlight_add(ProjectModel* model, const IntList* list)
{
    if (!list || list->count == 0) return;
    merge(&objects, list);
    // Objects have their own notification and, unlike parts and lights, do not switch the marked
    // display on.
    change_ngos_notify(model, list, kChangeSelection);
}

void sel_object_highlight_add(ProjectModel* model, int object)
{
    if (object >= 1) with_one(object, sel_objects_highlight_add, model);
}

void sel_objects_highlight_remove(ProjectModel* model, const IntList* list)
{
    if (!list || list->count == 0) return;
    subtract(&objects, list);
    change_ngos_notify(model, list, kChangeSelection);
}

void sel_group_highlight_add(ProjectModel* model, int group)
{
    IntList items{};
    // Parts and objects are collected by separate calls, so a failure of one does not keep the
    // other from being highlighted.
    if (group_collect_parts(model, group, &items) >= 0) sel_parts_highlight_add(model, &items);
    if (group_collect_ngos(model, group, &items) >= 0) sel_objects_highlight_add(model, &items);
    list_int_free(&items);
}

void sel_groups_highlight_add(ProjectModel* model, const IntList* groups)
{
    for (int i = 1; groups && i <= groups->count; ++i) sel_group_highlight_add(model, groups->items[i]);
}

void sel_faces_highlight_add(ProjectModel* model, const IntList* faces)
{
    if (!faces || faces->count == 0) return;
    IntList parts{};
    // elements_add needs the owning part of each face at the same index as the face; if the lookup
    // fails, nothing is added.
    if (model_parts_of_faces(model, faces, &parts) >= 0) elements_add(model, &sel_marked_sets()->faces, faces, &parts);
    list_int_free(&parts);
}

void sel_face_highlight_add(ProjectModel* model, int face)
{
    if (face >= 1) with_one(face, sel_faces_highlight_add, model);
}

void sel_edge_highlight_add(ProjectModel* model, int edge)
{
    if (edge < 1) return;
    // The edge and its owner become two one-item lists. An owner below 1 makes elements_add skip
    // the edge.
    int32_t e[2] = {0, edge}, p[2] = {0, model_part_of_edge(model, edge, 0)};
    const IntList edges{1, 1, e}, parts{1, 1, p};
    elements_add(model, &sel_marked_sets()->edges, &edges, &parts);
}

void sel_edge_highlight_remove(ProjectModel* model, int edge)
{
    if (edge <= 0) return;
    MarkedElements& e = sel_marked_sets()->edges;
    // The owner is needed for the search, because the pairs are ordered by part before element.
    const int part = model_part_of_edge(model, edge, 0);
    bool found;
    const int at = element_position(e, part, edge, &found);
    if (!found) return;
    // Both removals use the same position, found before either list changed, which keeps the pairs
    // aligned.
    list_int_remove_at(at, &e.parts);
    list_int_remove_at(at, &e.elements);
    int32_t p[2] = {0, part};
    const IntList one{1, 1, p};
    notify_parts(model, &one);
}

int sel_part_is_highlighted(int part) { return contains(sel_marked_sets()->parts, part); }
int sel_light_is_highlighted(int part) { return contains(lights, part); }
int sel_object_is_highlighted(int object) { return contains(objects, object); }
int sel_edge_is_highlighted(int edge)
{
    const IntList& e = sel_marked_sets()->edges.elements;
    // Searched from end to end: the order is by part first, so edge numbers alone need not ascend.
    // Edge 9 of part 2 stands before edge 4 of part 5.
    for (int i = 1; i <= e.count; ++i)
        if (e.items[i] == edge) return 1;
    return 0;
}

int sel_sets_clear_all(ProjectModel* model)
{
    // Taken out first: an observer that asks sees empty sets.
    MarkedSets taken = *sel_marked_sets();
    *sel_marked_sets() = MarkedSets{};
    // These copies take over the storage, and the sets are then reset rather than freed, so the
    // lists stay valid for the notifications below.
    IntList taken_lights = lights, taken_objects = objects;
    lights = objects = IntList{};
    if (taken.parts.count) notify_parts(model, &taken.parts);
    if (taken_lights.count) notify_parts(model, &taken_lights);
    if (taken_objects.count) change_ngos_notify(model, &taken_objects, kChangeSelection);
    elements_notify(model, taken.faces);
    elements_notify(model, taken.edges);
    elements_notify(model, taken.points);
    const int any = taken.parts.count || taken_lights.count || taken.faces.parts.count || taken.edges.parts.count ||
                    taken.points.parts.count;
    // Freed only now, since the notifications above read these lists.
    list_int_free(&taken.parts);
    list_int_free(&taken_lights);
    list_int_free(&taken_objects);
    elements_free(&taken.faces);
    elements_free(&taken.edges);
    elements_free(&taken.points);
    ui2_view_marked_set(0);
    return any ? 1 : 0;
}

void sel_sets_free()
{
    sel_marked_sets_clear();
    list_int_free(&lights);
    list_int_free(&objects);
}

int sel_marker_point_add(ProjectModel* model, double x, double y, double z, int code)
{
    const double w[3] = {x, y, z};
    double l[3];
    // The last argument 1 converts a position; directions are converted with 0.
    scene_world_to_local(model, l, w, 1);
    const int rc = list_point_label_append(l[0], l[1], l[2], code, nullptr, &model->interaction.marker_points);
    ogl2_overlay_reset();
    return rc;
}

int sel_marker_points_count(ProjectModel* model) { return model->interaction.marker_points.count; }

int sel_marker_point_code(ProjectModel* model, int i)
{
    const PointLabelList& m = model->interaction.marker_points;
    return i >= 1 && i <= m.count ? m.values[i] : 19;
}

void sel_marker_point_coords(ProjectModel* model, int i, double* x, double* y, double* z)
{
    const PointLabelList& m = model->interaction.marker_points;
    const bool in = i >= 1 && i <= m.count;
    *x = in ? m.points[i].x : 0;
    *y = in ? m.points[i].y : 0;
    *z = in ? m.points[i].z : 0;
}

const char16_t* sel_marker_point_label(ProjectModel* model, int i)
{
    const PointLabelList& m = model->interaction.marker_points;
    // Both the label array and a single entry may be null. Either case ends in the empty text, so
    // a caller never gets null.
    const char16_t* label = i >= 1 && i <= m.count && m.labels ? m.labels[i] : nullptr;
    return label ? label : u"";
}

int sel_marker_points_clear(ProjectModel* model)
{
    PointLabelList& m = model->interaction.marker_points;
    const int previous = m.count;
    // An empty list returns before the overlay is reset, as nothing drawn from it changes.
    if (previous == 0) return 0;
    m.count = 0;
    ogl2_overlay_reset();
    return previous;
}

namespace {

// The point kind of a result that is a point rather than a direction, or 0.
int point_kind(uint64_t f)
{
    // The first match wins, so the order matters: flags 0x9 give 6, not 8. Either bit of 0x180
    // gives 4. A plain edge (0x4) is not listed and yields 0, which sends the pick on to the
    // direction cases.
    static const struct {
        uint64_t flag;
        int kind;
    } kinds[] = {{0x1, 6}, {0x2, 7}, {0x180, 4}, {0x8, 8}, {0x800, 5}, {0x20, 10}, {0x2000, 11}, {0x1000, 12}, {0x40, 9}};
    for (const auto& k : kinds)
        if (f & k.flag) return k.kind;
    return 0;
}

}  // namespace

int sel_direction_pick(ProjectModel* model, const PickContext* ctx, const PickResult* result, int i, int* status,
                       int* ids, DirectionRecord* records, int axis_code)
{
    DirectionRecord& r = records[i];
    // The status is set ahead of each case: 3 here, then 1, then 2, and back to 0 if none applies.
    status[i] = 3;
    ids[i] = 0;
    if (const int kind = point_kind(result->flags)) {
        // Only a model point has an index to report; for other point kinds the id stays 0.
        if (result->flags & 0x1) ids[i] = result->point;
        // Takes the plane position from the context, which geom_local_coords_apply must have
        // filled before. The direction in the record is left as it was.
        r.value[0] = r.foot_u = ctx->plane_u;
        r.value[1] = r.foot_v = ctx->plane_v;
        r.value[2] = 0;
        measure_symbol_add(model, ctx->plane_u, ctx->plane_v, 3, 2.0, pen_special_id(41));
        view_redraw_all();
        return kind;
    }
    status[i] = 1;
    // An edge centre (0x8) has already returned as kind 8 above, so it is the plain edge flag 0x4
    // that leads here.
    if ((result->flags & 0xc) && result->edge > 0) {
        model_edge_direction_angle(model, result->edge, &r.value[0], &r.value[1], &r.value[2], axis_code);
        // The first two values are the edge's end point and the third its angle; the foot is the
        // cursor's position dropped onto that line.
        geom_line_foot_at_angle(ctx->plane_u, ctx->plane_v, &r.foot_u, &r.foot_v, r.value[0], r.value[1], r.value[2]);
        ids[i] = result->edge;
        sel_edge_highlight_add(model, result->edge);
        Vec3OneBased v{};
        geom_edge_vector_alt(model, result->edge, v);
        // The edge vector counts from 1, the record from 0.
        r.dir[0] = v[1], r.dir[1] = v[2], r.dir[2] = v[3];
        view_redraw_all();
        return 3;
    }
    status[i] = 2;
    // Nothing usable was hit: the id stays 0 and the record is not written.
    if (!(result->flags & 0x400)) {
        status[i] = 0;
        return -1;
    }
    ids[i] = result->aux;
    model_auxpoint_coords(model, result->aux, &r.value[0], &r.value[1], &r.value[2]);
    model_auxpoint_flag_set(model, result->aux, 1);
    view_redraw_all();
    return 2;
}
