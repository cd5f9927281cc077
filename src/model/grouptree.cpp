#include "model/grouptree.h"

#include "model/options.h"
#include "attributes/attrcol.h"
#include "core/list.h"
#include "core/membuf.h"
#include "core/str.h"
#include "model/entityids.h"
#include "model/fmtvalue.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/dlgmsg.h"
#include "model/picklist.h"
#include "model/worldtab.h"

#include <algorithm>

namespace {

// Upward walks of flags stop after this many levels.
constexpr int FLAG_WALK_LEVELS = 255;

// Breadth walk from g over the groups below it; each reached group's id goes to visit.
// A group enters the queue once, and g never again, so parent cycles end the walk.
template <class Visit>
int walk_breadth(ProjectModel* model, int g, Visit visit)
{
    const int n = group_count(model);
    if (g < 1 || g > n) return 0;
    MemBuffer<int32_t> queue(int64_t(n) + 1);
    MemBuffer<unsigned char> queued(int64_t(n) + 1);
    if (!queue.p || !queued.p) return -8001;
    int tail = 0;
    queue.p[tail++] = g;
    queued.p[g] = 1;
    for (int head = 0; head < tail; ++head) {
        const int id = group_id_from_index(model, queue.p[head]);
        if (int rc = visit(id); rc < 0) return rc;
        for (int k = 1; k <= n; ++k)
            if (!queued.p[k] && group_parent_get(model, k) == id) {
                queued.p[k] = 1;
                queue.p[tail++] = k;
            }
    }
    return 0;
}

// Members (parts or objects) listed group by group in breadth order.
int collect_members_of(ProjectModel* model, int g, IntList* out, const AttrColumns* members, int member_count)
{
    list_clear(out);
    return walk_breadth(model, g, [&](int id) {
        if (id == 0) return 0;
        for (int i = 1; i <= member_count; ++i)
            if (attr_columns_group_at(members, i) == id)
                if (int rc = list_int_append(i, out); rc < 0) return rc;
        return 0;
    });
}

// 1 when a group from the one with this id upward, at most 255 levels, meets mask.
int chain_flagged(ProjectModel* model, int group_id, int mask)
{
    int g = group_index_from_id(model, group_id);
    for (int level = 0; g != 0 && level < FLAG_WALK_LEVELS; ++level) {
        if (group_flag_test(model, g, mask)) return 1;
        g = group_parent_index(model, g);
    }
    return 0;
}

// Top group and level of g; a cycle makes g its own top at level 1.
void top_and_level(ProjectModel* model, int g, int* top, int* level)
{
    const int n = group_count(model);
    int cur = g, steps = 0;
    for (int up = group_parent_index(model, cur); up != 0; up = group_parent_index(model, cur)) {
        if (++steps >= n || up == g) {
            *top = g, *level = 1;
            return;
        }
        cur = up;
    }
    *top = cur, *level = steps + 1;
}

// 1 when every part of g and of the groups below it is in the sorted list.
bool group_wholly_listed(ProjectModel* model, int g, const IntList* sorted_parts)
{
    IntList parts{};
    bool whole = group_collect_parts(model, g, &parts) >= 0;
    for (int i = 1; whole && i <= parts.count; ++i) whole = list_int_sorted_contains(parts.items[i], sorted_parts);
    list_int_free(&parts);
    return whole;
}

// A listed part is covered when a group at or above its own lies wholly in the list
// and that group or one above it has fixed geometry.
bool part_covered(ProjectModel* model, int part, const IntList* sorted_parts)
{
    int g = group_of_part(model, part);
    for (int level = 0; g != 0 && level < FLAG_WALK_LEVELS; ++level) {
        if (chain_flagged(model, group_id_from_index(model, g), GROUP_FLAG_FIXED) &&
            group_wholly_listed(model, g, sorted_parts))
            return true;
        g = group_parent_index(model, g);
    }
    return false;
}

}  // namespace

int group_collect_parts(ProjectModel* model, int g, IntList* out)
{
    return collect_members_of(model, g, out, &model->part_attrs, model->parts.count);
}

int group_collect_ngos(ProjectModel* model, int g, IntList* out)
{
    return collect_members_of(model, g, out, attr_columns_of_kind(model, 17), model_ngo_count(model));
}

int group_collect_subgroups(ProjectModel* model, int g, IntList* out)
{
    list_clear(out);
    const int n = group_count(model);
    if (g < 1 || g > n) return 0;
    IntList level{}, next{};
    int rc = list_int_append(group_id_from_index(model, g), &level);
    // A parent chain below g is a tree: each level is new, and the bound is a guard.
    for (int depth = 0; rc >= 0 && level.count > 0 && depth < n; ++depth) {
        list_clear(&next);
        for (int k = 1; k <= n && rc >= 0; ++k)
            if (k != g && list_int_find(group_parent_get(model, k), &level) > 0) {
                rc = list_int_append(k, &next);
                if (rc >= 0) rc = list_int_append(k, out);
            }
        list_clear(&level);
        for (int i = 1; i <= next.count && rc >= 0; ++i) rc = list_int_append(group_id_from_index(model, next.items[i]), &level);
    }
    list_int_free(&level);
    list_int_free(&next);
    return rc < 0 ? rc : 0;
}

int group_collect_members(ProjectModel* model, int g, IntList* parts, IntList* groups, IntList* ngos)
{
    int rc = group_collect_parts(model, g, parts);
    if (rc >= 0) rc = group_collect_subgroups(model, g, groups);
    if (rc >= 0) rc = group_collect_ngos(model, g, ngos);
    return rc < 0 ? rc : 0;
}

namespace {
int collected_count(ProjectModel* model, int g, int (*collect)(ProjectModel*, int, IntList*))
{
    IntList l{};
    collect(model, g, &l);
    const int n = l.count;
    list_int_free(&l);
    return n;
}
}  // namespace

int group_part_count(ProjectModel* model, int g) { return collected_count(model, g, group_collect_parts); }

int group_ngo_count(ProjectModel* model, int g) { return collected_count(model, g, group_collect_ngos); }

int group_of_part(ProjectModel* model, int part)
{
    return group_index_from_id(model, model_owner_group_get(model, 4, part));
}

int group_find_by_name(ProjectModel* model, const char16_t* text)
{
    if (!text || !text[0]) return 0;
    for (int g = 1; g <= group_count(model); ++g)
        if (str_compare(attr_columns_name_at(&model->groups.attrs, g), text, 1) == 0) return g;
    return 0;
}

int group_path_get(ProjectModel* model, int g, char16_t* buffer, int size)
{
    const int n = group_count(model);
    if (g < 0 || g > n) return -1;
    if (!buffer || size < 1) return -2;
    // The chain from g up to its top; more levels than groups means a parent cycle.
    MemBuffer<int32_t> chain(int64_t(n) + 1);
    int depth = 0;
    for (int cur = g; cur != 0; cur = group_parent_index(model, cur)) {
        if (depth >= n) return -1;
        if (!chain.p) return -8001;
        const char16_t* name = attr_columns_name_at(&model->groups.attrs, cur);
        if (!name || !name[0]) return -1;
        chain.p[depth++] = cur;
    }
    int64_t length = 1;
    for (int i = 0; i < depth; ++i) length += int64_t(str_len(attr_columns_name_at(&model->groups.attrs, chain.p[i]))) + 1;
    if (length + 1 > size) return -2;
    int at = 0;
    buffer[at++] = u'/';
    for (int i = depth - 1; i >= 0; --i) {
        for (const char16_t* s = attr_columns_name_at(&model->groups.attrs, chain.p[i]); *s; ++s) buffer[at++] = *s;
        buffer[at++] = u'/';
    }
    buffer[at] = 0;
    return at;
}

int group_find_by_path(ProjectModel* model, const char16_t* text)
{
    if (!text || !text[0]) return 0;
    const int64_t size = int64_t(str_len(text)) + 1;
    MemBuffer<char16_t> buffer(size);
    if (!buffer.p) return -1;
    for (int g = 1; g <= group_count(model); ++g)
        if (group_path_get(model, g, buffer.p, int(size)) >= 0 && str_compare(buffer.p, text, 1) == 0) return g;
    return 0;
}

const char16_t* group_display_name(ProjectModel* model, int g)
{
    if (g <= 0) return u"";
    return fmt_label_text_clean(attr_group_name_get(model, g).text);
}

int group_flagged_ancestor_find(ProjectModel* model, int* out_g, int group_id, int* level_kind, int mask)
{
    int found = 0, found_level = 0;
    int g = group_index_from_id(model, group_id);
    for (int level = 1; g != 0 && level <= FLAG_WALK_LEVELS; ++level) {
        if (group_flag_test(model, g, mask)) found = g, found_level = level;
        if (group_parent_get(model, g) == 0) break;
        g = group_parent_index(model, g);
    }
    if (out_g) *out_g = found;
    if (level_kind) *level_kind = found_level == 0 ? 0 : found_level == 1 ? 1 : 2;
    return found_level;
}

int group_flagged_ancestor_of_group(ProjectModel* model, int* out_g, int group_id, int* level_kind)
{
    return group_flagged_ancestor_find(model, out_g, group_id, level_kind, GROUP_FLAG_CLOSED);
}

int group_part_flagged_ancestor(ProjectModel* model, int* out_g, int part)
{
    if (part < 1 || part > model->parts.count) {
        if (out_g) *out_g = 0;
        return 0;
    }
    return group_flagged_ancestor_find(model, out_g, model_owner_group_get(model, 4, part), nullptr, GROUP_FLAG_CLOSED);
}

int group_object_flagged_ancestor(ProjectModel* model, int* out_g, int ngo)
{
    if (ngo < 1 || ngo > model_ngo_count(model)) {
        if (out_g) *out_g = 0;
        return 0;
    }
    return group_flagged_ancestor_find(model, out_g, model_owner_group_get(model, 17, ngo), nullptr, GROUP_FLAG_CLOSED);
}

int group_not_in_chain(ProjectModel* model, int g, int b)
{
    if (b == 0) return 1;
    const int n = group_count(model);
    int steps = 0;
    for (int cur = group_index_from_id(model, b); cur != 0; cur = group_parent_index(model, cur)) {
        if (cur == g || steps > n) return 0;
        ++steps;
    }
    return 1;
}

int group_begin_drag(ProjectModel* model, int kind, int id, int mask, unsigned char* refused)
{
    if (refused) *refused = 0;
    bool refuse = false;
    if (kind == 4) {
        const int part = attr_part_index_of_pid(model, id);
        refuse = part >= 1 && chain_flagged(model, model_owner_group_get(model, 4, part), mask);
    } else if (kind == 6) {
        if (group_index_from_id(model, id) != 0) {
            int level_kind = 0;
            group_flagged_ancestor_find(model, nullptr, id, &level_kind, mask);
            refuse = level_kind == 2 || (level_kind == 1 && mask == GROUP_FLAG_FIXED);
        }
    } else if (kind == 17) {
        const int ngo = model_ngo_index_from_id(model, id);
        refuse = ngo >= 1 && chain_flagged(model, model_owner_group_get(model, 17, ngo), mask);
    }
    if (!refuse) return 1;
    if (refused) *refused = 1;
    return 0;
}

int group_parts_in_flagged_group(ProjectModel* model, const IntList* parts, int mask)
{
    if (group_count(model) == 0 || !parts) return 0;
    for (int i = 1; i <= parts->count; ++i) {
        const int p = parts->items[i];
        if (attr_part_index_of_pid(model, attr_part_pid_get(model, p)) != p) continue;
        if (chain_flagged(model, model_owner_group_get(model, 4, p), mask)) return 1;
    }
    return 0;
}

int group_fixed_geometry_check(ProjectModel* model, const IntList* parts, int flag)
{
    if (!group_parts_in_flagged_group(model, parts, GROUP_FLAG_FIXED)) return 0;
    IntList sorted{};
    bool refuse = list_int_copy(&sorted, parts) < 0 || list_int_sort_unique(&sorted) < 0;
    for (int i = 1; !refuse && i <= parts->count; ++i) {
        const int p = parts->items[i];
        if (!chain_flagged(model, model_owner_group_get(model, 4, p), GROUP_FLAG_FIXED)) continue;
        const bool covered = part_covered(model, p, &sorted);
        refuse = !covered || flag == 0;
    }
    list_int_free(&sorted);
    if (refuse) dlg_message_show(23171, 1, 0, nullptr);
    return refuse ? 1 : 0;
}

int group_depth_compare(ProjectModel* model, int a, int b)
{
    if (a == b) return 0;
    int top_a, level_a, top_b, level_b;
    top_and_level(model, a, &top_a, &level_a);
    top_and_level(model, b, &top_b, &level_b);
    if (top_a != top_b) return top_a < top_b ? -1 : 1;
    if (level_a != level_b) return level_a < level_b ? -1 : 1;
    return a < b ? -1 : 1;
}

void group_sort_by_depth(ProjectModel* model, int* groups, int count)
{
    if (!groups || count < 2) return;
    std::stable_sort(groups, groups + count, [model](int a, int b) { return group_depth_compare(model, a, b) < 0; });
}

int group_count_state2(ProjectModel* model)
{
    int n = 0;
    for (int g = 1; g <= group_count(model); ++g) n += group_flags_get(model, g) == 2;
    return n;
}

void group_visibility_mark(ProjectModel* model, int* marks, int kind, int index, int visible)
{
    const int g = group_index_from_id(model, model_owner_group_get(model, kind, index));
    if (g == 0) return;
    if (visible) marks[g] = 1;
    else if (marks[g] == 0) marks[g] = -1;
}

void group_visibility_propagate(ProjectModel* model, int* marks)
{
    const int n = group_count(model);
    for (int g = 1; g <= n; ++g) {
        if (marks[g] == 0) continue;
        const int mark = marks[g];
        int up = group_parent_index(model, g);
        for (int steps = 0; up != 0 && steps < n; ++steps, up = group_parent_index(model, up)) {
            if (mark == 1) {
                if (marks[up] == 1) break;
                marks[up] = 1;
            } else {
                if (marks[up] != 0) break;
                marks[up] = -1;
            }
        }
    }
    for (int g = 1; g <= n; ++g) {
        if (marks[g] != 0) continue;
        marks[g] = 1;
        int up = group_parent_index(model, g);
        for (int steps = 0; up != 0 && steps < n && marks[up] != 1; ++steps, up = group_parent_index(model, up)) marks[up] = 1;
    }
}

int group_parts_in_pick_list(IntList* parts, const IntList* picked)
{
    if (!parts || parts->count == 0) return 0;
    std::sort(parts->items + 1, parts->items + 1 + parts->count);
    for (int i = 1; i <= parts->count; ++i)
        if (pick_list_has(parts->items[i], picked)) return 1;
    return 0;
}
