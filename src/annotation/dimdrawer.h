// Drawing dimensions into a draw sink: the model's dimensions of one view, and the
// four passes (lines, extension lines, terminators, texts) that also draw a single
// plot dimension on a sheet.
#pragma once
#include "annotation/dimdraw.h"

struct DrawSink;
struct ViewRecord;
struct ViewTransform;

// Where the points of one view index land on a sheet: turned, scaled and moved.
struct DimPlacement {
    double scale, offset_x, offset_y, angle;
};

struct DimDrawContext {
    ProjectModel* model;
    int album_view;  // 0: model dimensions, no placement applied
    DimPlacement place[2];
};

// The model's dimensions of the view's kind, updated for the view and drawn the last
// first. (sheet, entity): the album view showing the model, (0, 0) the 3-D view.
int dim_draw_all(ProjectModel* model, DrawSink* sink, const ViewRecord* record, const ViewTransform* vt, int sheet,
                 int entity);

void sink_draw_dim_lines(const DimDrawContext* ctx, int dim, DrawSink* sink, const ViewTransform* views,
                         const DimStyle* style, const DimDrawCache* cache, const PlaneFrame* plane);
void sink_draw_dim_ext_lines(const DimDrawContext* ctx, int dim, DrawSink* sink, const ViewTransform* views,
                             const DimStyle* style, const DimDrawCache* cache, const PlaneFrame* plane);
void sink_draw_dim_terminators(const DimDrawContext* ctx, int dim, DrawSink* sink, const ViewTransform* views,
                               const DimStyle* style, const DimDrawCache* cache, const PlaneFrame* plane);
void sink_draw_dim_texts(const DimDrawContext* ctx, int dim, DrawSink* sink, const ViewTransform* views,
                         const DimStyle* style, const DimDrawCache* cache, const PlaneFrame* plane);
