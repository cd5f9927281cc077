// Interaction state of the document: the measurement list, the two selection records
// and the marker points.
#pragma once
#include <cstdint>

#include "core/list.h"
#include "core/listpair.h"
#include "core/liststr.h"
#include "model/measlist.h"
#include "model/measmark.h"
#include "model/measover.h"
#include "model/millmark.h"
#include "model/placeframe.h"
#include "model/previewrect.h"

struct ProjectModel;

// A selection: lists of picked entities by kind, and pairs of (owner, entity).
struct SelectionRecord {
    IntList lists[8];
    IntPairList pairs[5];
};

// The entities of the last element command (mode 4 parts, 5 objects, 0 cleared):
// part ids with their faces, edges and points, and the objects, which only grow.
struct ElemRecord {
    int32_t mode;
    IntList part_ids, faces, edges, points, objects;
};

struct InteractionState {
    MeasurementList measurements;
    MeasurePreview preview;
    MeasureSegmentList segments;
    Point3 marker_anchor;  // start of segment 1
    int32_t marker_scaled;  // segment 1's screen-scaled flag
    SymbolPointList symbols;
    SelectionRecord selections[2];
    int32_t display_filter_mode;  // 4 or 5 while the display filter splits faces
    PointLabelList marker_points;  // local coordinates, a code each; no labels
    PreviewRect preview_rect;
    int32_t crosshair;  // the overlay's cursor cross-hair is on
    MeasureCrosshair measure_cross;
    MeasureMarkerLine measure_line;
    ElemRecord elem_record;
    MillMarkList mill_marks;
    PlacementFrame placement_frame;
};

// Frees the measurements, the marker segments and the symbol points.
void measure_items_free(ProjectModel* model);
// Empties the measurement list; returns the previous count.
int measure_list_clear(ProjectModel* model);
// Empties the element record (mode 0).
void elem_record_free(ProjectModel* model);
// Frees the temporary marker-point list.
void sel_marker_points_free(ProjectModel* model);
