// The coordinates of a snapped point: what a pick shows and hands on once the snap has
// found its world point.
#pragma once

struct PickContext;
struct PointInputParams;
struct ProjectModel;
struct SnapMode;

// Finishes the snapped point of a pick: its local point, locked to the working plane
// (the params' offset on the context's normal axis) when the snap settings say so,
// its view position in the context's transform and its working-plane coordinates.
void geom_local_coords_apply(ProjectModel* model, PickContext* ctx, const PointInputParams* params,
                             const SnapMode* snap);
