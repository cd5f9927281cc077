// Measuring markers in the scene: the model's marker segments built into two line
// batches (visible parts, and hidden parts drawn behind faces), rebuilt whenever the
// segments change, and drawn at a fixed screen size when the markers ask for it.
#pragma once

struct DisplayRecord;
struct GeomBatch;
struct GeomBatchVertex;
struct ProjectModel;
struct ViewRect;
struct ViewTransform;

// The marker size in pixels (also the margin the view's content box keeps for them).
double ogl2_measure_marker_size();

// Two line records per marker segment (class 2, dash distance along it); width extra 0
// with no_width_extra. 0 with *records from mem_heap (caller frees); -1 with no
// segments or no memory, nothing allocated.
int ogl2_measure_marker_segments(ProjectModel* model, int no_width_extra, int* count, GeomBatchVertex** records);
// Builds batch from the segments: the builder's result, or -1 with the batch empty and
// not built when there are no segments or no memory.
int ogl2_geom_batch_measure_markers(ProjectModel* model, GeomBatch& batch, int no_width_extra);

// The batches of the model's current segments (built on demand, empty without any).
const GeomBatch& measure_marker_batch_get(ProjectModel* model);
const GeomBatch& measure_marker_hidden_batch_get(ProjectModel* model);
// Frees both batches (GL context current); the next call rebuilds them.
void ogl2_measure_marker_batches_free();

// Draws one batch: mode bit 0x10 the hidden one behind faces, else the visible one;
// mode & 7 filters the classes. 0.
int ogl2_measure_markers_draw(ProjectModel* model, const ViewRect* rect, const ViewTransform* vt, double pen_scale,
                              int mode);
// Hidden parts, then visible parts. 0.
int ogl2_pass_measure_markers(ProjectModel* model, const DisplayRecord& display, const ViewRect* rect,
                              const ViewTransform* vt);
