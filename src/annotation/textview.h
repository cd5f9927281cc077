// Where texts and leaders stand in a view: view coordinates are the two plane
// coordinates of the standard camera of the text's view kind, in model units. (sheet,
// entity) name an album view, (0, 0) the 3D view window.
#pragma once

#include "annotation/textextent.h"

struct ProjectModel;
struct ViewTransform;

// The standard camera of a view kind with the current view angles and camera.
void text_kind_camera(ProjectModel* model, int kind, ViewTransform* vt);
// The anchor: the stored position, plus the projected part point of an attached text
// (moved with its part in an exploding album view).
void text_anchor_view(ProjectModel* model, int i, double* x, double* y, int sheet, int entity);
// The projected part point alone: 1, or 0 and (0, 0) for a free text.
int text_attach_point_view(ProjectModel* model, int i, double* x, double* y, int sheet, int entity);
// The stored end, or the projected part point of an attached end.
void leader_end_point_view(ProjectModel* model, int l, double* x, double* y, int sheet, int entity);
// Side 1..9 of the text's stored box (1, 2, 3 left bottom to top; 4, 5, 6 middle; 7, 8, 9
// right); other sides leave x and y as they are.
void text_box_side_point(ProjectModel* model, int i, int side, double* x, double* y);
// The direction of a leader's knee from the text's angle and the leader's side, [0, 360).
double leader_knee_angle(ProjectModel* model, int i, int l);
// The factor of a leader's knee length and arrow size in a view.
double text_size_factor(ProjectModel* model, int i, int sheet, int entity);

// The box of a text block at (x, y): laid out (an empty text as "MMMMMM"), times scale,
// its width stretched to the block width where both it and the measured width are above
// the tolerance, turned by the angle: corners[0..7], bottom-left first, counter-clockwise.
void text_box_corners(double* corners, double angle, int anchor, double height, const char16_t* text,
                      const char16_t* face, double width_value, double block_width, int bold, int italic,
                      double scale, double x, double y, TextExtentCache* cache);
// Computes and stores the text's box for a view; text_layout_all for every text in the
// 3D view window.
void text_box_update(ProjectModel* model, int i, int sheet, int entity);
void text_layout_all(ProjectModel* model);
