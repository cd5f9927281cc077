// Symbol hatch patterns as line batches: each pattern's lines repeated over enough
// columns and rows for one draw call to cover a large area, built once per pattern and
// drawn tile by tile across a face's box.
#pragma once
#include <cstdint>

#include "ogl2/oglbatch.h"

struct DisplayRecord;
struct HatchIslandView;
struct Point3;
struct ProjectModel;
struct ViewRenderState;

// A pattern's batch and its repetition (columns, rows); signature names what it was
// built from (id, tile, vertices and lines).
struct HatchPatternBatch {
    GeomBatch batch;
    int counts[2];
    uint64_t signature;
};

enum : int { HATCH_PATTERN_MIN_SEGMENTS = 1024, HATCH_SYMBOL_MAX_SEGMENTS = 1000000 };

// Builds the pattern's batch: 0 built; 1 a pattern without lines (nothing built); -2 a
// tile narrower or lower than the tolerance; -1 out of memory (not built, tried again).
int ogl2_hatch_pattern_build(ProjectModel* model, int pattern, GeomBatch& batch, int* counts);
// Builds every pattern whose batch is not built yet, last to first. The batches built.
int ogl2_hatch_patterns_build(ProjectModel* model);
// The pattern's cached batch (null for an index outside the patterns); a batch built
// from another pattern, or from this one before it changed, is dropped first.
HatchPatternBatch* ogl2_hatch_pattern_batch(ProjectModel* model, int pattern);
// Drops every cached batch (GL context current).
void ogl2_hatch_patterns_reset();

// The pattern's tiles over the box (min, max) of a face, in the frame (origin, u, v) at
// scale d (pattern units per model unit): 0 drawn; -1 when the batch is not built, or the
// tiles would exceed HATCH_SYMBOL_MAX_SEGMENTS segments or cannot be counted.
int ogl2_symbol_pattern_tiles_draw(ProjectModel* model, int pattern, int pen, int linetype, const Point3& origin,
                                   const Point3& u, const Point3& v, double d, const double* box_min,
                                   const double* box_max, const double* offset);
// The tile range and segment count the draw above would use (for tests): 0, or -1 as
// the draw.
int ogl2_symbol_tiles_count(double lines, const int* counts, double w, double h, const Point3& origin,
                            const Point3& u, const Point3& v, double d, const double* box_min, const double* box_max,
                            double* range, double* segments);

// One face's triangles with the fixed-function pipeline, moved by offset (or not): 0, or
// -1 when the part has no triangulation or the face no triangles.
int ogl2_face_stencil_draw(ProjectModel* model, int part, int face, const double* offset);
// The face's symbol hatch in its own frame over its box: the tile draw's result; -1
// without a pattern.
int ogl2_face_symbol_hatch_draw(ProjectModel* model, const DisplayRecord& display, int part, int face,
                                const double* offset);
// Every symbol-hatched face of the parts shown in the view, each through the stencil so
// that its tiles stay on the face and outside the islands (bit 0x80). The faces drawn.
int ogl2_symbol_hatches_draw(ProjectModel* model, const DisplayRecord& display, const ViewRenderState& state,
                             const HatchIslandView& view);
