// Resolution of a fitting: which objects fill its roles and which parts it joins.
#include <cstring>
#include <utility>

#include "attributes/attrcol.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/geomhelp.h"
#include "model/foop.h"
#include "model/model.h"

namespace {

// Equals the array length of foop_index and role_parts in FoopResolved; the bounds checks below
// rely on the three staying equal.
constexpr int kRoles = 10;

// State of one resolution, handed through the helpers below. n is the last record a scan may
// visit, and filled marks the taken roles, which foop_resolve starts as all false.
struct Resolver {
    ProjectModel* model;
    int n;
    FoopResolved* out;
    bool filled[kRoles];
};

int index_of(ProjectModel* model, int pid) { return pid != 0 ? attr_part_index_of_pid(model, pid) : 0; }

// Adds object j in role r. A role that is already filled keeps its object: a scan
// that meets a second candidate must not raise role_count again.
void add(Resolver& s, int j, int role, bool main_only)
{
    // role_count therefore rises once per role, however many candidates a scan offers.
    if (role < 0 || role >= kRoles || s.filled[role]) return;
    const FoopObject* o = foop_get(s.model, j);
    if (!o) return;
    s.filled[role] = true;
    IntPairList& parts = s.out->role_parts[role];
    // With main_only the role gets one pair, the main part with kind 4; otherwise it gets the
    // references that foop_refs_collect_of reports with only_existing set. Kind 4 is what
    // foop_parts_of_part keeps later.
    if (main_only) {
        list_intpair_append(o->main_part, 4, &parts);
    } else {
        IntPairList refs{};
        foop_refs_collect_of(s.model, o, &refs, 1);
        list_intpair_append_all(&parts, &refs);
        list_intpair_free(&refs);
    }
    s.out->foop_index[role] = j;
    s.out->role_count += 1;
}

int filled_count(const Resolver& s, int roles)
{
    int k = 0;
    for (int r = 0; r < roles; ++r) k += s.filled[r] ? 1 : 0;
    return k;
}

// Empty slots hold 0 and the scans start at record 1, so an unfilled role never matches j.
bool in_roles(const Resolver& s, int j, int roles)
{
    for (int r = 0; r < roles; ++r)
        if (s.out->foop_index[r] == j) return true;
    return false;
}

bool has_class(const FoopObject* o) { return o && o->class_ != 0 && o->class_ != -1; }

// The part index goes first in the triple because foop_resolved_joined_part returns that column.
// An id of 0 is stored with index 0.
void joined(Resolver& s, int pid, int mark) { list_inttriple_append(index_of(s.model, pid), pid, mark, &s.out->joined_parts); }

// Puts the two part ids into a common order, so that objects of one connection compare equal
// whichever way round they store them. Type 26 with ids 5, 9 gives x = 9, y = 5, and so does type
// 28 with ids 9, 5.
void part_pair(const FoopObject* o, int* x, int* y)
{
    const int t = foop_class(o);
    int a = 0, b = 1;
    if (t == 28 || t == 36 || t == 39) {
        a = 0, b = 1;
    } else if (t == 26 || t == 27 || t == 35 || t == 37 || t == 38) {
        a = 1, b = 0;
    } else if (t == 1 || t == 2) {
        // The side must be 0 or 1 here, as 1 - side is used as an index.
        const int side = foop_state_test(o);
        a = side, b = 1 - side;
    } else if (foop_state_test(o) == 0) {
        a = 1, b = 0;
    }
    *x = o->part_ids[a];
    *y = o->part_ids[b];
}

int pair_role(const FoopObject* o)
{
    switch (foop_class(o)) {
    case 26: case 35: case 37: return 0;
    case 27: case 36: case 38: return 1;
    case 28: case 39: return 2;
    default: return foop_state_test(o);
    }
}

// Looks for up to two partners among the near neighbours in the table. A partner must yield the
// same ordered part pair, and its type or side decides its role.
void resolve_pair(Resolver& s, int i, const FoopObject* object)
{
    add(s, i, pair_role(object), false);
    int x = 0, y = 0;
    part_pair(object, &x, &y);
    // The window is two records either way, clipped to the table: with n = 10, record 1 scans 1..3
    // and record 10 scans 8..10.
    const int lo = i - 2 > 1 ? i - 2 : 1, hi = i + 2 < s.n ? i + 2 : s.n;
    for (int j = lo; j <= hi; ++j) {
        const FoopObject* o = foop_get(s.model, j);
        if (j == i || !has_class(o) || in_roles(s, j, 3)) continue;
        int a = 0, b = 0;
        part_pair(o, &a, &b);
        if (a != x || b != y) continue;
        add(s, j, pair_role(o), false);
        if (filled_count(s, 3) == 3) break;
    }
    FoopResolved* r = s.out;
    // Closes the gap when role 2 was found without role 1. With roles 0 and 2 filled role_count is
    // 2, and a reader that loops up to it would otherwise stop before role 2.
    if (!s.filled[1] && s.filled[2]) {
        std::swap(r->foop_index[1], r->foop_index[2]);
        std::swap(r->role_parts[1], r->role_parts[2]);
        std::swap(s.filled[1], s.filled[2]);
    }
    joined(s, x, -1);
    joined(s, y, 0);
}

void resolve_single(Resolver& s, int i, const FoopObject* object)
{
    add(s, i, 0, true);
    int x = 0, y = 0;
    part_pair(object, &x, &y);
    joined(s, x, -1);
    joined(s, y, 0);
}

// Pairs two class 7 objects through their common second part id. The partner may lie anywhere in
// the table, and the first one found ends the scan.
void resolve_second_piece(Resolver& s, int i, const FoopObject* object)
{
    const int d = object->part_ids[1];
    add(s, i, 0, true);
    joined(s, d, 0);
    if (foop_piece_count_get(object) <= 1) return;
    for (int j = 1; j <= s.n; ++j) {
        const FoopObject* o = foop_get(s.model, j);
        if (j == i || !has_class(o) || o->class_ != 7 || o->part_ids[1] != d) continue;
        add(s, j, 1, true);
        // a[0] is the index that joined() stored for d above, so it is not looked up again. The
        // part is listed once for each piece.
        list_inttriple_append(s.out->joined_parts.a[0], d, 0, &s.out->joined_parts);
        return;
    }
}

int chain_role(int t) { return t == 22 ? 1 : t == 23 ? 2 : 0; }

// e is the part that the chain's objects share and f the one at the far end; both stay 0 for other
// types.
void chain_pair(const FoopObject* o, int* e, int* f)
{
    const int t = foop_class(o);
    *e = *f = 0;
    if (t == 21 || t == 22) *e = o->part_ids[1], *f = o->part_ids[0];
    else if (t == 23) *e = o->part_ids[0], *f = o->part_ids[1];
}

void resolve_chain(Resolver& s, int i, const FoopObject* object)
{
    add(s, i, chain_role(foop_class(object)), true);
    int e = 0, f = 0;
    chain_pair(object, &e, &f);
    // When the object does not ask for all roles, one missing role counts as present: two filled
    // roles plus 1 reach the required 3.
    const int optional = foop_all_roles_get(object) == 0 ? 1 : 0;
    for (int j = 1; j <= s.n; ++j) {
        const FoopObject* o = foop_get(s.model, j);
        // Object i was added before the loop, so in_roles also keeps it from matching itself.
        if (!has_class(o) || in_roles(s, j, 3) || o->class_ != 6) continue;
        const int t = foop_class(o);
        const int g = t == 21 || t == 22 ? o->part_ids[1] : t == 23 ? o->part_ids[0] : 0;
        if (g != e) continue;
        // e keeps its value, since g was just found equal to it; f now comes from this latest
        // match.
        chain_pair(o, &e, &f);
        add(s, j, chain_role(t), true);
        // Joined parts are written only on completion, so an unfinished chain leaves that list
        // empty.
        if (filled_count(s, 3) + optional == 3) {
            joined(s, e, 0);
            joined(s, f, -1);
            // Counting the missing role gives 3 for two objects, which lets readers reach role 2
            // even when role 1 is the gap.
            s.out->role_count += optional;
            return;
        }
    }
}

int four_role(int t) { return t == 29 ? 3 : t == 31 ? 1 : t == 32 ? 2 : 0; }

// Gathers up to four special-class objects around the shared part d. Type 29 supplies the extra
// part c, the other three types supply e.
void resolve_four(Resolver& s, int i, const FoopObject* object)
{
    const int t0 = foop_class(object);
    add(s, i, four_role(t0), true);
    const int* p = object->part_ids;
    int d = 0, c = 0, e = 0;
    if (t0 == 29) d = p[0], c = p[1];
    else if (t0 == 30 || t0 == 31) d = p[1], e = p[0];
    else if (t0 == 32) d = p[0], e = p[1];
    const int optional = foop_all_roles_get(object) == 0 ? 1 : 0;
    int k = 0;
    for (int j = 1; j <= s.n; ++j) {
        const FoopObject* o = foop_get(s.model, j);
        if (!has_class(o) || in_roles(s, j, 4) || !foop_is_special_class(o)) continue;
        const int t = foop_class(o);
        // Picks the id that holds the shared part, whose position depends on the type.
        const int h = t == 29 || t == 32 ? o->part_ids[0] : t == 30 || t == 31 ? o->part_ids[1] : 0;
        if (h != d) continue;
        if (t == 29) d = o->part_ids[0], c = o->part_ids[1];
        else if (t == 30 || t == 31) e = o->part_ids[0], d = o->part_ids[1];
        else if (t == 32) d = o->part_ids[0], e = o->part_ids[1];
        add(s, j, four_role(t), true);
        k = filled_count(s, 4) + optional;
        if (k == 4) {
            joined(s, d, 0);
            joined(s, e, -1);
            if (c != 0) joined(s, c, -1);
            return;
        }
    }
    // Accepts a set without the part c. For example, types 30 and 31 with an optional role give k
    // = 2 + 1 = 3, and role_count becomes 3 as well.
    if (k == 3 && c == 0) {
        joined(s, d, 0);
        joined(s, e, -1);
        s.out->role_count += optional;
    }
}

}  // namespace

// Frees what the record owns and zeroes it for reuse. The record must be zeroed or filled
// beforehand, because its pointers are freed unconditionally.
void foop_resolved_clear(FoopResolved* r)
{
    mem_heap_free(r->name);
    for (IntPairList& l : r->role_parts) list_intpair_free(&l);
    list_inttriple_free(&r->joined_parts);
    std::memset(static_cast<void*>(r), 0, sizeof *r);
}

// The unsigned cast turns a negative role into a huge number, so one comparison rejects both ends.
int foop_resolved_role_foop(const FoopResolved* r, int role) { return unsigned(role) < kRoles ? r->foop_index[role] : 0; }

void foop_resolved_role_foop_set(FoopResolved* r, int role, int i)
{
    if (unsigned(role) < kRoles) r->foop_index[role] = i;
}

void foop_resolved_role_count_set(FoopResolved* r, int n) { r->role_count = n; }
void foop_resolved_name_set(FoopResolved* r, const char16_t* text) { str_set_copy(&r->name, text); }

// k counts from 0 here, unlike the pair lists, which are read from 1.
int foop_resolved_joined_part(const FoopResolved* r, int k)
{
    return k >= 0 && k < r->joined_parts.count ? r->joined_parts.a[k] : 0;
}

void foop_resolve(ProjectModel* model, int i, int n, const FoopObject* object, FoopResolved* out)
{
    // This test precedes the clearing, so an object without a class leaves out as it was.
    if (!has_class(object)) return;
    foop_resolved_clear(out);
    Resolver s{model, n, out, {}};
    // The special-class test takes precedence over the class numbers below.
    if (foop_is_special_class(object))
        resolve_four(s, i, object);
    else if (object->class_ == 6)
        resolve_chain(s, i, object);
    else if (object->class_ == 4)
        resolve_single(s, i, object);
    else if (object->class_ == 7)
        resolve_second_piece(s, i, object);
    else
        resolve_pair(s, i, object);
    out->class_ = object->class_;
    foop_resolved_name_set(out, object->type_name);
}

// Resolves the first object in table order whose references name the part with kind 4. Without
// such an object, or when the copy cannot be allocated, out stays cleared.
void foop_resolve_for_part(ProjectModel* model, int part, FoopResolved* out)
{
    foop_resolved_clear(out);
    if (part == 0) return;
    const int pid = attr_part_pid_get(model, part);
    const int n = foop_count(model);
    IntPairList refs{};
    for (int j = 1; j <= n; ++j) {
        const FoopObject* o = foop_get(model, j);
        if (!has_class(o)) continue;
        foop_refs_collect_of(model, o, &refs, 1);
        bool found = false;
        for (int k = 1; k <= refs.count && !found; ++k) found = refs.first[k] == pid && refs.second[k] == 4;
        if (!found) continue;
        FoopObject* copy = static_cast<FoopObject*>(mem_heap_calloc(1, sizeof(FoopObject)));
        if (copy) {
            foop_record_copy_out(model, j, copy);
            foop_resolve(model, j, n, copy, out);
            foop_clear(copy);
            mem_heap_free(copy);
        }
        break;
    }
    list_intpair_free(&refs);
}

// Appends to out the indices of the parts held by the fitting's roles; ids that have no index now
// are left out.
int foop_parts_of_part(ProjectModel* model, int part, IntList* out)
{
    FoopResolved r{};
    foop_resolve_for_part(model, part, &r);
    IntPairList gathered{};
    // role_count may count an optional role beyond the filled ones: never past the slots.
    const int roles = r.role_count < kRoles ? r.role_count : kRoles;
    // A counted optional role has foop_index 0 and is passed over.
    for (int k = 0; k < roles; ++k)
        if (r.foop_index[k] > 0) list_intpair_append_all(&gathered, &r.role_parts[k]);
    foop_resolved_clear(&r);
    for (int k = 1; k <= gathered.count; ++k) {
        if (gathered.second[k] != 4) continue;
        if (const int index = index_of(model, gathered.first[k]); index != 0) list_int_append(index, out);
    }
    list_intpair_free(&gathered);
    return 0;
}

void foop_resolved_free(FoopResolvedList* list)
{
    for (int i = 1; list->items && i <= list->count; ++i) foop_resolved_clear(&list->items[i]);
    mem_heap_free(list->items);
    *list = FoopResolvedList{};
}

void foop_resolved_table_free(ProjectModel* model) { foop_resolved_free(&model->foops.resolved); }
