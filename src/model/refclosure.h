// Reachability over the reference visitor: the entities a set of seeds depends on, or
// the entities of purgeable kinds that nothing refers to.
#pragma once
#include <cstdint>

#include "model/refvisit.h"

struct ProjectModel;

struct RefPending {
    int32_t kind;
    int32_t index;
};

// A zero-filled record is an empty closure. Mark slots: 0 not reached, -1 reached (or a
// seed given with flag 1), -2 a seed given with flag 0, a positive value an index that a
// merge recorded.
struct RefClosure {
    int32_t start[REF_KINDS];  // the visitor's start indexes, all 0
    int32_t purge_mask;
    int64_t stack_count;
    int64_t stack_capacity;
    RefPending* stack;
    int32_t* marks[REF_KINDS];
    int32_t error;  // latest allocation failure, else 0
    int32_t mark_sizes[REF_KINDS];  // entities each mark array was made for
};

int model_closure_compute(ProjectModel* model, int flag, RefClosure* closure);
int model_reachability_compute(ProjectModel* model, int purge_mask, RefClosure* closure);
void model_closure_push(int kind, int index, RefClosure* closure);
// -1 for a bad kind or index or without a mark array; 1 when already marked; else 0.
int model_closure_mark(ProjectModel* model, int kind, int index, int value, RefClosure* closure);
// The closure's name for the same operation.
int closure_mark(ProjectModel* model, int kind, int index, int value, RefClosure* closure);
void model_closure_drain(ProjectModel* model, RefClosure* closure);
int model_closure_visit_cb(ProjectModel* model, int kind, int id, int owner_id, void* user);
int model_closure_includes(int kind, int index, const RefClosure* closure);
int model_closure_new_index(int kind, int index, const RefClosure* closure);
void model_closure_new_index_set(int kind, int index, int value, RefClosure* closure);
void model_closure_free(RefClosure* closure);
// Sizes a stack of 8-byte elements for n: 0, -8002 past the largest size, -8001.
int model_closure_stack_resize(RefPending** stack, int64_t* capacity, int64_t n);
