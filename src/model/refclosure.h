// The reachability closure over the references entities store: which entities a set
// of entities depends on, or which entities of purgeable kinds nothing refers to.
#pragma once
#include <cstdint>

struct ProjectModel;

struct RefClosurePair {
    int32_t kind;
    int32_t index;
};

// A zeroed record is an empty closure; model_closure_free releases it.
struct RefClosure {
    int32_t start[44];  // per kind: the visit begins after this index (all 0 here)
    int32_t purge_mask;
    int64_t stack_count;
    int64_t stack_capacity;
    RefClosurePair* stack;
    int32_t* marks[44];  // per kind, count + 1 slots: 0 not reached, -1 reached
    int32_t error;
};

// Marks everything reachable from the entities of the kinds whose purge bit is not in
// mask and from the references held outside the entity tables; the latest allocation
// failure, else 0.
int model_reachability_compute(ProjectModel* model, int mask, RefClosure* closure);
// 1 without a closure or for a child kind; 0 for a kind outside 1..43; else 1 exactly
// when the entity is marked reached.
int model_closure_includes(int kind, int index, const RefClosure* closure);
void model_closure_free(RefClosure* closure);
