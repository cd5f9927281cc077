// Where the document keeps its local coordinate system and the stored systems the
// user can switch to.
#pragma once
#include <cstdint>

#include "geometry/localframe.h"

struct ProjectModel;

struct LocalSystem {
    int32_t value;
    double frame[21];  // origin, local-to-world and world-to-local rotations
};

struct LocalFrameRegion {
    LocalFrame frame;      // the active system
    int32_t count;         // stored systems
    int32_t current;       // the system in use, as stored
    int32_t last;          // allocated last index of systems (1-based)
    LocalSystem* systems;  // owned
};

// The local frame of the document; never null for a valid model.
LocalFrame* model_local_frame(ProjectModel* model);
LocalFrameRegion* model_local_region(ProjectModel* model);
// Systems 1..n by the model's array rule (new ones zero-filled, n = 0 frees them); 0, or
// -8001 when the table cannot be resized.
int model_loccoo_table_reserve(ProjectModel* model, int n);
// Frees the stored systems and resets the active frame.
void model_loccoo_table_free(ProjectModel* model);
