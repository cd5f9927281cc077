// What the parts lists update when an object of the model changes.
#pragma once
#include <cstdint>

struct ProjectModel;

// kind 4 part, 6 group, 17 attribute-only object.
void plist_object_changed(ProjectModel* model, int kind, int index, int32_t flags);
// Drops the cached cells of every built list's columns bound to the attribute and
// queues their rows again.
void plist_invalidate_attr(ProjectModel* model, int attr);
