// The project's local coordinate system: an origin and a rotation in which
// coordinates are shown and entered. While it is inactive every conversion
// leaves points unchanged.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/mathvec.h"

struct ProjectModel;
struct ProjFileReader;

struct LocalFrame {
    uint8_t active;            // 0 off, 1 on
    Point3 origin;
    double local_to_world[9];  // row-major rotations, each the inverse of the other
    double world_to_local[9];
};

// Conversions on a frame record; out and in (three doubles) may be the same.
// The flag applies the origin: 1 for positions, 0 for directions.
void scene_frame_world_to_local(const LocalFrame* frame, double* out, const double* in,
                                int subtract_origin);
void scene_frame_local_to_world(const LocalFrame* frame, double* out, const double* in,
                                int add_origin);

// The same on the project's own system (three doubles; out may be in).
void scene_world_to_local(ProjectModel* model, double* out, const double* in, int subtract_origin);
void scene_local_to_world(ProjectModel* model, double* out, const double* in, int add_origin);

int scene_local_coords_active(ProjectModel* model);
// Stores the low byte of value; returns the previous state so that callers can
// switch the system off around work in world coordinates and restore it.
int scene_local_coords_enable(ProjectModel* model, int value);
// Origin and world-to-local rotation (9 doubles).
void scene_local_frame_get(ProjectModel* model, Point3* origin, double* rotation);
// Origin and local-to-world rotation (9 doubles).
void scene_local_frame_inverse_get(ProjectModel* model, Point3* origin, double* rotation);

// Reads the design worlds (ids and their attribute store); 0 when the file has
// none, else the first failing status.
int scene_local_coords_blocks_read(ProjectModel* model, FILE* file, ProjFileReader* reader);
