// Change notification: every change of a part, attribute-only object or the project
// reaches the registered observers inside the call that made it.
#pragma once
#include <cstdint>

struct ProjectModel;
struct IntList;

// Project change bits (kind 18).
enum : int32_t {
    CHANGE_PROJECT_REPLACED = 1,
    CHANGE_PROJECT_RESET = 64,
};

using ModelObserverFn = void (*)(ProjectModel* model, int kind, const IntList* indexes, int32_t* flags, void* user);

// Adds the mask bits to a matching registration (1) or appends one (0); -8003 without callback.
int change_observer_subscribe(ProjectModel* model, int kind, const int32_t* mask, ModelObserverFn fn, void* user);
// Clears mask bits; 0 when the registration went away, else 1.
int change_observer_unsubscribe(ProjectModel* model, int kind, const int32_t* mask, ModelObserverFn fn, void* user);
void change_observers_notify(ProjectModel* model, int kind, const IntList* indexes, const int32_t* flags);
void change_observers_free();

// Observers of kind 18 with an empty list.
void change_project_notify(ProjectModel* model, int32_t flags);
// Observers of kind 4 with the part; flags 0 mean the default mask 0x3F00FC.
void change_part_notify(ProjectModel* model, int part, int32_t flags, int no_album_update, int no_gpu_update);
// Observers of kind 6 with the group; a change of the id (1, 2) or of the geometry
// (0x10000) drops the model box.
void change_group_notify(ProjectModel* model, int group, int32_t flags);
// The same for a list of group indexes, notified as one list.
void change_groups_notify(ProjectModel* model, const IntList* groups, int32_t flags);
// Observers of kind 17 with the object.
void change_ngo_notify(ProjectModel* model, int ngo, int32_t flags);
