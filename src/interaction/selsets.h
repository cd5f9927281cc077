// The highlight sets: parts, light parts, attribute-only objects, faces and edges that
// the selection or a command shows marked. Parts, faces and edges are the renderer's
// marked sets (ogl2/selmarked.h); every change notifies the model's change observers.
// Also the temporary marker points that measuring commands leave in the views.
#pragma once

#include <cstdint>

#include "core/list.h"

struct PickContext;
struct PickResult;
struct ProjectModel;

// What one pick of an angle command gives: a point (values 1, 2 the plane position), an
// edge (its first end point and its direction angle in the plane, the cursor's foot on
// its line, its unit direction) or an auxiliary element (its three stored values).
struct DirectionRecord {
    uint8_t caller[8];  // left to the caller
    double value[3];
    double foot_u, foot_v;
    double dir[3];
};

// Adding merges without repeats; removing subtracts. Nothing for an index below 1 or
// an empty list. Adding parts, faces or edges turns the marked display on.
void sel_part_highlight_add(ProjectModel* model, int part);
void sel_parts_highlight_add(ProjectModel* model, const IntList* parts);
void sel_part_highlight_remove(ProjectModel* model, int part);
void sel_parts_highlight_remove(ProjectModel* model, const IntList* parts);
// Lights also highlight their bodies as parts.
void sel_light_highlight_add(ProjectModel* model, int part);
void sel_lights_highlight_add(ProjectModel* model, const IntList* parts);
void sel_object_highlight_add(ProjectModel* model, int object);
void sel_objects_highlight_add(ProjectModel* model, const IntList* objects);
void sel_objects_highlight_remove(ProjectModel* model, const IntList* objects);
// The group's parts and objects with those of its sub-groups.
void sel_group_highlight_add(ProjectModel* model, int group);
void sel_groups_highlight_add(ProjectModel* model, const IntList* groups);
void sel_face_highlight_add(ProjectModel* model, int face);
void sel_faces_highlight_add(ProjectModel* model, const IntList* faces);
void sel_edge_highlight_add(ProjectModel* model, int edge);
void sel_edge_highlight_remove(ProjectModel* model, int edge);
int sel_part_is_highlighted(int part);
int sel_light_is_highlighted(int part);
int sel_object_is_highlighted(int object);
int sel_edge_is_highlighted(int edge);
// Empties every set (the sets are empty before anyone is notified), notifies what was
// in them and turns the marked display off. 1 when parts, lights, faces or edges were
// highlighted (objects do not count), else 0.
int sel_sets_clear_all(ProjectModel* model);
// At exit: frees every set without notifying.
void sel_sets_free();

// Marker points, kept in local coordinates: add converts the world point and returns
// the new count or -8001.
int sel_marker_point_add(ProjectModel* model, double x, double y, double z, int code);
int sel_marker_points_count(ProjectModel* model);
// 19 outside 1..count.
int sel_marker_point_code(ProjectModel* model, int i);
// 0, 0, 0 outside 1..count.
void sel_marker_point_coords(ProjectModel* model, int i, double* x, double* y, double* z);
// The point's label; a shared empty text outside 1..count or without one.
const char16_t* sel_marker_point_label(ProjectModel* model, int i);
// Empties the list (storage kept); the previous count.
int sel_marker_points_clear(ProjectModel* model);

// Pick i of an angle command: status[i] 3 point-like, 1 edge, 2 auxiliary element, 0
// nothing; ids[i] the point, edge or element. Returns the point kind (4 to 12), 3 for an
// edge direction (the edge is highlighted), 2 for an auxiliary element, -1 for nothing.
int sel_direction_pick(ProjectModel* model, const PickContext* ctx, const PickResult* result, int i, int* status,
                       int* ids, DirectionRecord* records, int axis_code);
