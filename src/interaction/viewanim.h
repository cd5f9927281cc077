// Timed view changes: the window of a view moving to another window and an axonometric
// view turning to other angles, each in its own polling input session; and the
// quaternion form of the axonometric angles that the turn interpolates.
#pragma once
#include "ogl2/viewref.h"

struct GeomQuat;
struct ViewRecord;
struct ViewTransform;

// The caller sets the final record afterwards.
void view_zoom_to_rect(ViewRef ref, double x0, double y0, double x1, double y1, double seconds);
void view_rotate_animated(ViewRef ref, const ViewRecord* old_record, ViewTransform* transform, double old_tilt,
                          double old_turn, const ViewRecord* new_record, double new_tilt, double new_turn,
                          double seconds);
void view_quat_from_angles(GeomQuat* q, double tilt, double turn);
void view_angles_from_quat(const GeomQuat* q, double* tilt, double* turn);
