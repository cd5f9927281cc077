// Point input: one point from the user with a snapped preview, ending on a click, a
// confirmation, a cancel, a typed value, a command or a group-tree pick, with an
// optional rubber-band rectangle; and the hover text that names what the snap found.
#pragma once
#include <cstdint>

#include "interaction/pickctx.h"

struct AccelEntry;

// Six bytes choosing which inputs end the loop (see pickloop.h).
void point_input_spec_from_bits(uint8_t* spec, unsigned v);
void point_input_spec_first_set(uint8_t* spec, int b);
void point_input_spec_second_set(uint8_t* spec, int b);

// One point input; e <= 0 is the 3-D view, else the plot view. A rectangle dragged
// after the point lands in corner1 and corner2 (minimum, maximum), with any_point 1
// when dragged right to left and deselect 1 with Ctrl. accels has room for two more
// entries. 0 when the input ended (the context says how), -3 when it was cancelled.
int snap_point_input(ProjectModel* model, PickContext* ctx, PickResult* result, PointInputParams* params,
                     const SnapMode* sm, const uint8_t* spec, double* corner1, double* corner2, int* any_point,
                     int* deselect, double preview, int accel_count, AccelEntry* accels, int e);
// The same with spec[0] cleared, no accelerators, the rectangle kept here.
int snap_point_input_simple(ProjectModel* model, PickContext* ctx, PickResult* result, PointInputParams* params,
                            const SnapMode* sm, double preview, const uint8_t* spec, int e);

// Composes the hover text (what was found; its coordinates when preview is 1) into
// out (256 units).
void snap_hover_text(ProjectModel* model, const PickContext* ctx, const PickResult* result,
                     const PointInputParams* params, double preview, char16_t* out);
// Shows the hover text at the cursor; the label's previous shown state.
int snap_hover_text_show(ProjectModel* model, const PickContext* ctx, const PickResult* result,
                         const PointInputParams* params, double preview);
// The 2-D coordinates of a plane position for the view kind (256 units); empty at
// the origin.
void snap_coords_text(ProjectModel* model, double u, double v, int view_kind, char16_t* out, int free_plane);
