// Change notification: every change of a part, group, attribute-only object, material
// or the project is announced inside the call that made it. The notification drops the
// caches the change makes stale, records part changes in the part change set and tells
// the observers registered for the entity kind.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/seqtree.h"

struct ProjectModel;
struct IntList;
struct IntPairList;
struct ProjFileReader;

// Change bits of parts, groups and objects.
enum : int32_t {
    CHANGE_CREATED = 1,
    CHANGE_DELETED = 2,
    CHANGE_UNRECORDED = 4,  // never kept in a change set
    CHANGE_MEMBERSHIP = 8,
    CHANGE_ALBUM = 0x10,
    CHANGE_VISIBILITY = 0x20,
    CHANGE_NAME = 0x40,
    CHANGE_ATTRIBUTE = 0x80,
    CHANGE_GEOMETRY = 0x10000,
    CHANGE_FACES = 0x20000,
    CHANGE_TRIANGULATION = 0x40000,
    CHANGE_RECORD = 0x80000,
    CHANGE_DISPLAY = 0x100000,
    CHANGE_MATERIAL = 0x200000,
    CHANGE_PART_DEFAULT = 0x3F00FC,  // what a part notification with flags 0 sends
};

// Project change bits (kind 18).
enum : int32_t {
    CHANGE_PROJECT_REPLACED = 1,
    CHANGE_PROJECT_RESET = 64,
    CHANGE_PROJECT_ATTRIBUTE = 128,
    CHANGE_PROJECT_RENUMBER_START = 0x20000000,
    CHANGE_PROJECT_RENUMBER_END = 0x40000000,
};

// Entities changed since the set was made: per entry an id and its change bits (1
// created within the set, 2 deleted, which replaces all others); the index map gives
// each entity index its entry (0 = none).
struct ChangeSet {
    int32_t tracked;
    int32_t map_size;
    int32_t count;
    int32_t ids_cap;
    int32_t* ids;    // 1-based
    int32_t flags_cap;
    int32_t* flags;  // 1-based
    SeqTree index_map;
};

using ModelObserverFn = void (*)(ProjectModel* model, int kind, const IntList* indexes, int32_t* flags, void* user);

// Adds the mask bits to a registration with the same model, callback and user (1) or
// appends one (0); -8003 without callback, -8001 when the list cannot grow.
int change_observer_subscribe(ProjectModel* model, int kind, const int32_t* mask, ModelObserverFn fn, void* user);
// Clears mask bits of the first matching registration (a null model matches any): 0
// when it went away, else 1.
int change_observer_unsubscribe(ProjectModel* model, int kind, const int32_t* mask, ModelObserverFn fn, void* user);
void change_observers_notify(ProjectModel* model, int kind, const IntList* indexes, const int32_t* flags);
void change_observers_free();

// Parts: the part side (caches, change set, user references on deletion), then the
// observers of kind 4. Flags 0 mean CHANGE_PART_DEFAULT.
void change_part_notify(ProjectModel* model, int part, int32_t flags, int no_album_update, int no_gpu_update);
void change_part_invalidate(ProjectModel* model, int part, int32_t flags, int no_album_update, int no_gpu_update);
void change_all_parts_notify(ProjectModel* model, int32_t flags);
// Each listed part once (absolute values; a repeat of the one before, 0 and indexes
// beyond the count are passed over), then one observer call with the list as given.
void change_parts_notify(ProjectModel* model, const IntList* parts, int32_t flags, int no_gpu_update);
void change_parts_notify_list(ProjectModel* model, const IntPairList* parts, int32_t flags);
// Groups: a change of the geometry or id drops the model box; the observers of kind 6.
void change_group_notify(ProjectModel* model, int group, int32_t flags);
void change_group_invalidate(ProjectModel* model, int group, int32_t flags);
// Sorts the list in depth order, then notifies it as one list.
void change_groups_notify(ProjectModel* model, IntList* groups, int32_t flags);
void change_ngo_notify(ProjectModel* model, int ngo, int32_t flags);
void change_ngos_notify(ProjectModel* model, const IntList* ngos, int32_t flags);
// A material changed: clears the update bits that the flags name (1: table bits 1 and
// 4; 2: table bit 2; 0x20000: bits 1, 2, 4; 0x40000: bits 1, 2; 0x80: bit 1 of the
// material), then notifies the observers of kind 28.
void change_material_notify(ProjectModel* model, int material, int32_t flags);
// An attribute changed (128) of kind 4, 6, 17, 18 or 28.
void change_attr_notify(ProjectModel* model, int kind, int index);
// Group membership changed (8) of kind 4, 6 or 17.
void change_parent_notify(ProjectModel* model, int kind, int index);
// Observers of kind 18 with an empty list; bit 1 also frees the derived arrays.
void change_project_notify(ProjectModel* model, int32_t flags);

// The part change set (kind 4), else null.
ChangeSet* change_set_of_kind(ProjectModel* model, int kind);
// Records flags (bit 4 removed, also in the caller's word) for an entity.
void change_set_mark(ProjectModel* model, int index, int32_t* flags, int kind, int owner);
int change_set_reserve(ProjectModel* model, ChangeSet* set, int kind, int owner, int extra);
int change_set_resize(ChangeSet* set, int n);
void change_set_slot_remove(ChangeSet* set, int index);
void change_set_free(ChangeSet* set);
// Reads count ids and flags into entries 1..count; -8010 for a kind without a set.
int change_set_read(FILE* stream, ProjectModel* model, int kind, int ids_id, int flags_id, ProjFileReader* reader);

// The resets a part change runs, in order; tests install a hook to see which ran.
enum ChangeReset : int {
    RESET_BOXES,           // part and model box caches
    RESET_BOX_TREES,       // box tree of all parts and the part's triangle box tree
    RESET_DERIVED,         // derived per-part records
    RESET_NORMALS,         // normal cache (the matrix record's flags)
    RESET_VIEWS,           // album view extents
    RESET_HATCH_RECORDS,   // the faces' hatch records
    RESET_THICKNESS,
    RESET_SIZE,            // size analysis and size record
    RESET_TRIANGLES,       // triangle cache
    RESET_AUX_RECORD,
    RESET_EDGE_DATA,
    RESET_GPU,
    RESET_DIMENSIONS,
    RESET_BANDING_DISPLAY,
    RESET_PARTS_LISTS,
};
using ChangeResetHook = void (*)(ProjectModel* model, int part, ChangeReset reset, int32_t flags);
// Replaces the hook (null restores the one that runs the resets); returns the previous one.
ChangeResetHook change_reset_hook_set(ChangeResetHook hook);
// The hook that runs the resets.
void change_reset_run(ProjectModel* model, int part, ChangeReset reset, int32_t flags);
