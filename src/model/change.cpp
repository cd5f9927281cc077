#include "model/change.h"

#include "core/list.h"
#include "model/header.h"

namespace {

struct Registration {
    ProjectModel* model;
    int kind;
    int32_t mask;
    ModelObserverFn fn;
    void* user;
};

// The program has one observer (the group tree bar); a small fixed table serves
// until observers get their per-kind lists.
Registration registrations[32];
int registration_count = 0;

int kind_slot(int kind) { return kind >= 0 && kind <= 43 ? kind : 0; }

} // namespace

int change_observer_subscribe(ProjectModel* model, int kind, const int32_t* mask, ModelObserverFn fn, void* user)
{
    if (!fn) return -8003;
    kind = kind_slot(kind);
    for (int i = 0; i < registration_count; ++i) {
        Registration& r = registrations[i];
        if (r.kind == kind && r.model == model && r.fn == fn && r.user == user) {
            r.mask |= mask ? *mask : 0;
            return 1;
        }
    }
    if (registration_count == int(sizeof registrations / sizeof registrations[0])) return -8001;
    registrations[registration_count++] = {model, kind, mask ? *mask : 0, fn, user};
    return 0;
}

int change_observer_unsubscribe(ProjectModel* model, int kind, const int32_t* mask, ModelObserverFn fn, void* user)
{
    kind = kind_slot(kind);
    for (int i = 0; i < registration_count; ++i) {
        Registration& r = registrations[i];
        if (r.kind != kind || r.fn != fn || r.user != user || (model && r.model != model)) continue;
        r.mask &= ~(mask ? *mask : 0);
        if (r.mask) return 1;
        r = registrations[--registration_count];
        return 0;
    }
    return 1;
}

void change_observers_notify(ProjectModel* model, int kind, const IntList* indexes, const int32_t* flags)
{
    if (!flags || *flags == 0) return;
    kind = kind_slot(kind);
    for (int i = 0; i < registration_count; ++i) {
        Registration r = registrations[i];
        if (r.kind != kind || (r.model && r.model != model) || !(r.mask & *flags)) continue;
        int32_t bits = r.mask & *flags;
        r.fn(model, kind, indexes, &bits, r.user);
    }
}

void change_observers_free() { registration_count = 0; }

void change_project_notify(ProjectModel* model, int32_t flags) { change_observers_notify(model, 18, nullptr, &flags); }

void change_part_notify(ProjectModel* model, int part, int32_t flags, int, int)
{
    if (part < 1) return;
    if (flags == 0) flags = 0x3F00FC;
    change_observers_notify(model, 4, nullptr, &flags);
}

void change_ngo_notify(ProjectModel* model, int ngo, int32_t flags)
{
    if (ngo < 1) return;
    change_observers_notify(model, 17, nullptr, &flags);
}

void change_group_notify(ProjectModel* model, int group, int32_t flags)
{
    if (group < 1) return;
    if (flags & (0x10000 | 1 | 2)) model_box_cache_invalidate(model);
    int32_t item = group;
    IntList one{1, 1, nullptr};
    int32_t items[2] = {0, item};
    one.items = items;
    change_observers_notify(model, 6, &one, &flags);
}

void change_groups_notify(ProjectModel* model, const IntList* groups, int32_t flags)
{
    if (!groups || groups->count < 1) return;
    if (flags & (0x10000 | 1 | 2)) model_box_cache_invalidate(model);
    change_observers_notify(model, 6, groups, &flags);
}
