/*
 * Removes parts from a model in two stages: the shared point, edge and face tables first lose the
 * parts' geometry, then the part table closes up over the emptied slots. The list and id entries
 * reduce their input to runs of consecutive indexes and hand them to model_parts_range_delete,
 * which splits a run again wherever its geometry is not stored side by side. Runs go from the
 * highest index down, so a removal does not renumber parts still waiting their turn. Geometry has
 * to go before the slots move, because the ranges in those slots say what to remove.
 */
#include "model/partdelete.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "annotation/anntables.h"
#include "attributes/attrcalc.h"
#include "attributes/attrcol.h"
#include "attributes/attrstore.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "core/memheap.h"
#include "model/bandanalysis.h"
#include "model/geomcache.h"
#include "model/model.h"
#include "model/partdata.h"
#include "model/partmeasure.h"
#include "model/partslot.h"
#include "model/rangeshift.h"
#include "model/refpoint.h"

namespace {

// Parts d and d + 1 store their points, edges and faces next to each other.
bool contiguous(ProjectModel* model, int d)
{
    if (model_part_last_point(model, d) + 1 != model_part_first_point(model, d + 1)) return false;
    if (model_part_last_edge(model, d) + 1 != model_part_first_edge(model, d + 1)) return false;
    const bool faces_d = model_part_face_count(model, d) > 0, faces_e = model_part_face_count(model, d + 1) > 0;
    if (faces_d && faces_e) return model_part_last_face(model, d) + 1 == model_part_first_face(model, d + 1);
    // A part with faces is not joined to one without. Two faceless parts join only when both
    // first-face values are at most 1.
    return !faces_d && !faces_e && model_part_first_face(model, d) <= 1 && model_part_first_face(model, d + 1) <= 1;
}

// Deletes the runs of consecutive indexes of a sorted, duplicate-free list, top first.
void delete_runs(ProjectModel* model, std::vector<int>& parts)
{
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    // For 2, 3, 5, 6, 7 the first pass deletes 5..7 and the second 2..3; the other way round, 5..7
    // would already have moved down to 3..5.
    for (size_t k = parts.size(); k > 0;) {
        const int hi = parts[--k];
        int lo = hi;
        while (k > 0 && parts[k - 1] == lo - 1) lo = parts[--k];
        model_parts_range_delete(model, lo, hi, 1, nullptr);
    }
}

}  // namespace

void model_points_range_delete(ProjectModel* model, int a, int b)
{
    if (a < 1 || b < a || b > model->points.count) return;
    const int first = model_part_of_point(model, a, 1), last = model_part_of_point(model, b, -1);
    if (first < 1) {
        model_point_range_remove(model, a, b - a + 1);
        return;
    }
    // The gap closes inside the first holder: its references into a..b become 0, and
    // the references and ranges of every part after it drop by the gap.
    model_point_table_shift(model, b + 1, -(b - a + 1), first);
    for (int q = std::max(first, 1); q <= last && q <= model->parts.count; ++q) dim_invalidate_for_parts(model, q);
}

void model_parts_geometry_remove(ProjectModel* model, int lo, int hi, int* per_point)
{
    // One span from lo's first point to hi's last is right only because the run is contiguous. A
    // first point of 0 ends the call with nothing removed or announced.
    const int p = model_part_first_point(model, lo), q = model_part_last_point(model, hi);
    if (p == 0) return;
    model_edge_range_remove(model, model_part_first_edge(model, lo), model_part_last_edge(model, hi));
    model_face_range_remove(model, model_part_first_face(model, lo), model_part_last_face(model, hi));
    const int n = q - p + 1;
    // Points at the end of the table only need a lower count. With p = 11 and q = 20 the count
    // becomes 10, and each part in the run gets the empty range 11..10. Nothing lies behind them,
    // so per_point needs no move.
    if (n > 0 && q == model->points.count) {
        model_point_count_set(model, p - 1);
        for (int i = lo; i <= hi; ++i) {
            model_part_first_point_set(model, i, p);
            model_part_last_point_set(model, i, p - 1);
        }
        model_part_point_ranges_shift(model, hi + 1, model->parts.count, -n);
    } else if (n > 0) {
        model_points_range_delete(model, p, q);
        // The count is read after the removal: with 20 points and 5..8 deleted it is 16, so the 12
        // values from 9..20 move to 5..16.
        if (per_point) std::memmove(per_point + p, per_point + q + 1, sizeof(int) * size_t(model->points.count - p + 1));
    }
    for (int i = lo; i <= hi; ++i) change_part_notify(model, i, CHANGE_DELETED, 0, 0);
}

void model_parts_range_delete(ProjectModel* model, int first, int last, int invalidate, int* per_point)
{
    const int count = model->parts.count;
    if (first < 1 || last < first || last > count) return;
    for (int hi = last; hi >= first;) {
        int lo = hi;
        while (lo > first && contiguous(model, lo - 1)) --lo;
        model_parts_geometry_remove(model, lo, hi, per_point);
        sect_parts_cache_drop(model, lo, hi);
        hi = lo - 1;
    }
    if (invalidate) attr_hardware_aggregate_invalidate(model);
    const int n = last - first + 1;
    for (int i = first; i <= last; ++i) model_part_clear(model, i);
    // Slots are taken out from the top so that the lower indexes still match, and the map then
    // gets back the size it had before.
    ChangeSet* changes = &model->part_changes;
    const int map_size = changes->map_size;
    for (int i = last; i >= first; --i) change_set_slot_remove(changes, i);
    change_set_resize(changes, map_size);
    // Ascending order keeps each source intact until it is copied: deleting 3..4 of 7 moves 5 to
    // 3, 6 to 4, then 7 to 5.
    for (int k = last + 1; k <= count; ++k) {
        const int to = k - n;
        model_part_first_point_set(model, to, model_part_first_point(model, k));
        model_part_last_point_set(model, to, model_part_last_point(model, k));
        model_part_first_face_set(model, to, model_part_first_face(model, k));
        model_part_last_face_set(model, to, model_part_last_face(model, k));
        model_part_first_edge_set(model, to, model_part_first_edge(model, k));
        model_part_last_edge_set(model, to, model_part_last_edge(model, k));
        model_part_move(model, to, k, 0);
    }
    model->parts.count = count - n;
    // The last n slots still hold what was moved down, so they are emptied and set up afresh.
    for (int i = count; i > count - n; --i) {
        model_part_clear(model, i);
        model_part_slot_init(model, i);
    }
    model_part_boxtree_free(model);
    model_box_cache_invalidate(model);
}

int model_parts_delete_list(ProjectModel* model, const IntList* list, int)
{
    if (!list) return 0;
    // Indexes are checked and collected before anything is deleted, while they still fit the part
    // count.
    std::vector<int> parts;
    for (int k = 1; k <= list->count; ++k)
        if (list->items[k] >= 1 && list->items[k] <= model->parts.count) parts.push_back(list->items[k]);
    delete_runs(model, parts);
    return 0;
}

int model_parts_delete_ids(ProjectModel* model, const IntList* ids)
{
    // Ids become indexes once, up front; delete_runs then keeps those indexes usable by working
    // downwards.
    IntList indexes{};
    model_part_indexes_from_ids(model, ids, &indexes);
    std::vector<int> parts;
    for (int k = 1; k <= indexes.count; ++k)
        if (indexes.items[k] >= 1 && indexes.items[k] <= model->parts.count) parts.push_back(indexes.items[k]);
    list_int_free(&indexes);
    delete_runs(model, parts);
    return 0;
}

void model_part_delete(ProjectModel* model, int part) { model_parts_range_delete(model, part, part, 1, nullptr); }
