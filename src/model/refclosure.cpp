/*
 * Follows the references between entities with a stack and an array of marks per kind. The
 * entities of a caller, or all those of kinds the purge mask leaves out, go on the stack; draining
 * pops one at a time, and the visitor callback marks what it refers to and pushes what was not
 * marked before. Child kinds are resolved to their parent there. The mark slots can later hold new
 * indices instead. An allocation failure is kept in the closure's error while the walk goes on.
 */
#include "model/refclosure.h"

#include <cstring>

#include "core/memheap.h"
#include "model/entityids.h"

namespace {

bool top_kind(int kind) { return kind >= 1 && kind < REF_KINDS && model_kind_parent(kind) == 0; }

int32_t* mark_slot(const RefClosure* closure, int kind, int index)
{
    if (!closure || !top_kind(kind) || index < 1 || index > closure->mark_sizes[kind] || !closure->marks[kind])
        return nullptr;
    return &closure->marks[kind][index];
}

}  // namespace

// Shrinks only when n is a quarter of the capacity or less, so a stack hovering around one size is
// not reallocated each time: capacity 256 with n 20 halves to 64 and stops, as 20 is above 16. A
// failed shrink keeps the larger block and still returns 0.
int model_closure_stack_resize(RefPending** stack, int64_t* capacity, int64_t n)
{
    if (n <= 0) {
        mem_heap_free(*stack);
        *stack = nullptr;
        *capacity = 0;
        return 0;
    }
    int64_t c = *capacity;
    if (*stack && c >= n) {
        if (!(n <= c / 4 && c >= 64)) return 0;
        while (n <= c / 4 && c >= 64) c /= 2;
        if (auto* p = static_cast<RefPending*>(mem_heap_realloc(*stack, size_t(c) * sizeof(RefPending)))) {
            *stack = p;
            *capacity = c;
        }
        return 0;
    }
    const int64_t limit = 0x1fffffffffffffffLL;
    c = *stack ? (c > 32 ? c : 32) : 32;
    while (c < n) {
        if (c >= 0x7fffffffffffffffLL / 2) return -8002;
        c *= 2;
    }
    if (c > limit || uint64_t(c) > SIZE_MAX / sizeof(RefPending)) return -8002;
    auto* p = static_cast<RefPending*>(mem_heap_realloc(*stack, size_t(c) * sizeof(RefPending)));
    // Doubling may ask for more than the heap has, so exactly n entries are tried before giving
    // up.
    if (!p) {
        c = n;
        p = static_cast<RefPending*>(mem_heap_realloc(*stack, size_t(c) * sizeof(RefPending)));
        if (!p) return -8001;
    }
    const int64_t old = *stack ? *capacity : 0;
    std::memset(p + old, 0, size_t(c - old) * sizeof(RefPending));
    *stack = p;
    *capacity = c;
    return 0;
}

void model_closure_push(int kind, int index, RefClosure* closure)
{
    if (closure->stack_count >= closure->stack_capacity) {
        const int rc = model_closure_stack_resize(&closure->stack, &closure->stack_capacity, closure->stack_count + 1);
        if (rc < 0) {
            closure->error = rc;
            return;
        }
    }
    closure->stack[closure->stack_count++] = RefPending{kind, index};
}

// 0 when the entity is newly marked, 1 when its slot is already filled, -1 when it cannot be
// marked. The array is made at the first mark of a kind and sized to the count at that time, so
// entities added later are refused.
int model_closure_mark(ProjectModel* model, int kind, int index, int value, RefClosure* closure)
{
    if (kind < 1 || kind >= REF_KINDS) return -1;
    const int n = model_entity_count(model, kind);
    if (index < 1 || index > n) return -1;
    if (!closure->marks[kind]) {
        closure->marks[kind] = static_cast<int32_t*>(mem_heap_calloc(size_t(n) + 1, sizeof(int32_t)));
        if (!closure->marks[kind]) {
            closure->error = -8001;
            return -1;
        }
        closure->mark_sizes[kind] = n;
    }
    if (index > closure->mark_sizes[kind]) return -1;
    int32_t& slot = closure->marks[kind][index];
    if (slot != 0) return 1;
    slot = value;
    return 0;
}

int closure_mark(ProjectModel* model, int kind, int index, int value, RefClosure* closure)
{
    return model_closure_mark(model, kind, index, value, closure);
}

int model_closure_visit_cb(ProjectModel* model, int kind, int id, int owner_id, void* user)
{
    auto* closure = static_cast<RefClosure*>(user);
    if (kind < 1 || kind >= REF_KINDS || id == 0) return id;
    const int parent = model_kind_parent(kind);
    const int owner_kind = parent ? parent : kind;
    // Kinds without the purge flag are the starting points of the reachability walk, so they need
    // no mark here; a mask of 0 follows every kind.
    if (closure->purge_mask != 0 && model_kind_purge_flag(owner_kind, closure->purge_mask) == 0) return id;
    const int index = model_entity_index_from_id(model, owner_kind, parent ? owner_id : id);
    if (index < 1) return id;
    // Only a first mark pushes, which lets the walk end on circular references.
    if (model_closure_mark(model, owner_kind, index, -1, closure) == 0) model_closure_push(owner_kind, index, closure);
    return id;
}

void model_closure_drain(ProjectModel* model, RefClosure* closure)
{
    while (closure->stack_count > 0) {
        const RefPending p = closure->stack[--closure->stack_count];
        if (p.kind < 1 || p.kind >= REF_KINDS) continue;
        if (p.index >= 1 && p.index <= model_entity_count(model, p.kind))
            model_refs_visit(model, p.kind, p.index, 0, model_closure_visit_cb, closure);
    }
}

int model_closure_compute(ProjectModel* model, int flag, RefClosure* closure)
{
    closure->purge_mask = 0;
    for (int64_t i = 0; i < closure->stack_count; ++i) {
        const RefPending& p = closure->stack[i];
        // Seeds marked -2 do not count as included, and since a filled slot is not marked again
        // they stay out even when another seed refers to them.
        model_closure_mark(model, p.kind, p.index, flag ? -1 : -2, closure);
    }
    model_closure_drain(model, closure);
    return closure->error;
}

int model_reachability_compute(ProjectModel* model, int purge_mask, RefClosure* closure)
{
    closure->purge_mask = purge_mask;
    for (int kind = 1; kind < REF_KINDS; ++kind) {
        if (model_kind_purge_flag(kind, purge_mask) != 0) continue;
        const int n = model_entity_count(model, kind);
        for (int i = 1; i <= n; ++i) {
            model_closure_push(kind, i, closure);
            // Draining after each push keeps the stack down to what one entity leads to.
            model_closure_drain(model, closure);
        }
    }
    model_global_refs_visit(model, model_closure_visit_cb, closure);
    model_closure_drain(model, closure);
    return closure->error;
}

int model_closure_includes(int kind, int index, const RefClosure* closure)
{
    if (!closure) return 1;
    if (kind < 1 || kind >= REF_KINDS) return 0;
    if (model_kind_parent(kind)) return 1;
    const int32_t* slot = mark_slot(closure, kind, index);
    return slot && *slot == -1 ? 1 : 0;
}

int model_closure_new_index(int kind, int index, const RefClosure* closure)
{
    const int32_t* slot = mark_slot(closure, kind, index);
    return slot && *slot > 0 ? *slot : 0;
}

// A positive value replaces the reached mark, after which model_closure_includes gives 0 for the
// entity; ask for membership first.
void model_closure_new_index_set(int kind, int index, int value, RefClosure* closure)
{
    if (int32_t* slot = mark_slot(closure, kind, index)) *slot = value;
}

void model_closure_free(RefClosure* closure)
{
    for (int32_t*& m : closure->marks) mem_heap_free(m);
    mem_heap_free(closure->stack);
    // Zeroing leaves an empty closure that can be used again.
    std::memset(closure, 0, sizeof *closure);
}
