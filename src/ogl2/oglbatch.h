// Line and point batches drawn with the fixed-function pipeline (measuring markers,
// symbol hatch patterns, in-scene overlay points), and the point-sprite state around
// overlay points.
#pragma once
#include <cstdint>

#include "ogl2/oglbuffer.h"

// A run of lines of one pen, width and line type.
struct GeomBatchRange {
    int32_t classes;      // 0x1, 0x2, 0x4 for the class filter; 0x8 skipped by the pen drawing
    int32_t pen;
    int32_t width_extra;
    int32_t linetype;
    int32_t first_vertex;
    int32_t vertex_count;
};

// Vertex data: n positions (3 floats), n pen coordinates, n dash coordinates (a float
// each), n edge flags (4 bytes each): 24 bytes a vertex.
struct GeomBatch {
    double matrix[16];  // OpenGL order; identity after init
    int32_t use_matrix;
    int32_t built;
    int32_t range_count;
    GeomBatchRange* ranges;
    int32_t class_mask;  // union of the ranges' class bits
    GlArrayBuffer vertices;
};

// Three groups of points one after another: x, y, z and a texture coordinate (16 bytes).
struct PointBatch {
    double matrix[16];
    int32_t use_matrix;
    int32_t counts[3];
    GlArrayBuffer vertices;
};

// One end of a segment for the line-batch builder, two per segment, start first.
// Flags 1, 2, 4 are the classes; 8 fans the record out into a triangle across the
// segment along offset (the other record and a side point).
struct GeomBatchVertex {
    int32_t flags;
    float position[3];
    int32_t pen_coord;  // pen number the vertex looks its colour up by
    int32_t pen;
    int32_t width_extra;
    int32_t linetype;
    float dash;
    float offset[3];
};
enum : int32_t { GEOM_VERTEX_FAN = 8 };

void ogl2_geom_batch_init(GeomBatch& batch);
// Builds the batch from count records: segments sorted into ranges of one fan flag, line
// type, pen, width extra and classes 4 and 2, uploaded as one block. 0 (count 0 gives a
// built, empty batch); -1 out of memory, the batch then empty and not built.
int ogl2_geom_batch_build(GeomBatch& batch, int count, const GeomBatchVertex* records);
// Frees the ranges and the vertex data, then as init.
void ogl2_geom_batch_reset(GeomBatch& batch);
// Draws the ranges whose class bits lie inside filter, scaled about origin; stencil bit
// 0x20 marks every drawn fragment. 1 without drawing when filter misses the batch's class
// mask, else 0.
int ogl2_geom_batch_draw_classes(double linetype_scale, const GeomBatch& batch, const double* origin, double scale,
                                 int filter);
// Draws every range without class bit 0x8; a pen or line type other than 0 replaces the
// ranges' own. 0.
int ogl2_geom_batch_draw_pen(double linetype_scale, const GeomBatch& batch, int pen, int linetype);

void ogl2_point_batch_init(PointBatch& batch);
void ogl2_point_batch_reset(PointBatch& batch);
// Draws the groups selected by bits 0x1, 0x2, 0x4 at point. 0.
int ogl2_point_batch_draw(const PointBatch& batch, const double* point, int groups);

// Fixed-function points of size (scaled by the DPI) drawn as the star sprite; end undoes it.
void ogl2_point_sprites_begin(float size);
void ogl2_point_sprites_end();
