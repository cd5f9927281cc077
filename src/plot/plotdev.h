// Plot devices: one table of 30 operations through which the sheet renderer draws a
// sheet on any output, and the context record every operation receives first. A device
// context begins with PlotContext and keeps its own fields after it. An entry may be
// absent (null); callers test it first, except the pen, line type and clipped move and
// draw (positions 14, 15, 19, 20), which every table that renders fills.
// Coordinates are sheet coordinates: plot units of 0.025 mm, origin at the paper's lower
// left, y up; angles in degrees, counter-clockwise.
#pragma once
#include <cstdint>

struct ProjectModel;
struct PlotContext;
struct TextDrawParams;
struct TextBlockParams;
struct TextExtentCache;
struct TriangleFill;
struct ImageInfo;

// A clip shape: kind 0 rectangle, 1 ellipse (other kinds do not clip); its centre, its
// full width and height (the ellipse's diameters) and its turn about the centre.
struct PlotClipShape {
    int32_t kind;
    double cx, cy;
    double width, height;
    double angle;
};

// A detail view (sheet, entity) anywhere in the album that is taken from the entity
// with source_id on the sheet being drawn.
struct PlotDetailLink {
    int32_t source_id;
    int32_t sheet;
    int32_t entity;
};

// The detail links of the sheet being drawn: growable, doubling from 16 entries.
struct PlotDetailLinks {
    int32_t capacity;
    int32_t count;
    PlotDetailLink* items;  // owned; sorted by source id, an all-zero entry after the last
};

// The operations by position. Element operations take the 1-based sheet and entity.
struct PlotDevice {
    int (*kind)(PlotContext* c);                        // 0: 1 paper; absent reads as paper
    int (*begin_page)(PlotContext* c, int sheet);       // 1: 0, or -1 without detail links
    void (*end_page)(PlotContext* c, int sheet);        // 2
    void (*view_element)(PlotContext* c, int sheet, int entity);          // 3
    void (*text_element)(PlotContext* c, int sheet, int entity);          // 4
    void (*bitmap_element)(PlotContext* c, int sheet, int entity);        // 5
    void (*section_element)(PlotContext* c, int sheet, int entity);       // 6
    void (*partial_view_element)(PlotContext* c, int sheet, int entity);  // 7
    void (*graphics_element)(PlotContext* c, int sheet, int entity);      // 8
    void (*dimension_element)(PlotContext* c, int sheet, int entity);     // 9
    void (*list_table_element)(PlotContext* c, int sheet, int entity);    // 10
    void (*partset_view_element)(PlotContext* c, int sheet, int entity);  // 11
    int (*clip_push)(PlotContext* c, const PlotClipShape* shape);         // 12: the new depth
    void (*clip_pop)(PlotContext* c, int depth);                          // 13: the depth its push gave
    void (*pen)(PlotContext* c, int pen);                                 // 14
    void (*line_type)(PlotContext* c, int line_type);                     // 15
    void (*extra_value)(PlotContext* c, int value);                       // 16
    // Dashed strokes carry the path length at the point: the phase of the pattern.
    void (*move_dashed)(PlotContext* c, double x, double y, double distance);  // 17
    void (*draw_dashed)(PlotContext* c, double x, double y, double distance);  // 18
    void (*move_clipped)(PlotContext* c, double x, double y);                  // 19
    void (*draw_clipped)(PlotContext* c, double x, double y);                  // 20
    void (*device_move)(PlotContext* c, double x, double y);                   // 21: no clipping
    void (*device_line)(PlotContext* c, double x, double y);                   // 22: no clipping
    void (*dot)(PlotContext* c, double x, double y);                           // 23: the pen's width
    void (*fill_triangle)(PlotContext* c, double x1, double y1, double x2, double y2, double x3, double y3,
                          const TriangleFill* fill);  // 24
    void (*fill_polygon)(PlotContext* c, int count, const int* indexes, const double* points,
                         const TriangleFill* fill);  // 25: points are x, y pairs
    void (*text_run)(PlotContext* c, double x, double y, const TextDrawParams* text, TextExtentCache* cache);    // 26
    void (*text_block)(PlotContext* c, double x, double y, const TextBlockParams* text, TextExtentCache* cache);  // 27
    // Lower left corner, size, turn about the corner; filter 1 scales pixel-exact.
    int (*image_file)(PlotContext* c, double x, double y, double width, double height, double angle,
                      const char16_t* file, int filter);  // 28: 0, or -1 when the file cannot be loaded
    void (*image_pixels)(PlotContext* c, double x, double y, double width, double height, double angle,
                         const ImageInfo* info, const uint8_t* pixels, int filter);  // 29: BGRA, bottom row first
};
static_assert(sizeof(PlotDevice) == 30 * sizeof(void (*)()), "thirty positions");

enum : int { PLOT_CLIP_SLOTS = 8 };

struct PlotContext {
    const PlotDevice* device;
    ProjectModel* model;  // not owned
    int32_t sheet;               // being drawn; 0 outside a rendering
    int32_t sheet_default_part;  // first part of the sheet's first part-set view; 0 none
    int32_t pen;                 // last pen set by devices that keep it
    int32_t clip_depth;          // 0..PLOT_CLIP_SLOTS
    PlotClipShape clips[PLOT_CLIP_SLOTS];  // bottom first
    // The loaded line type: its period in plot units and its elements as stored, even
    // elements drawn, odd ones gaps (only their ratios matter).
    int32_t line_type;
    double pattern_period;
    int32_t dash_count;
    double* dashes;  // owned
    double dash_total;
    double dash_distance;  // path length at the current point
    double x, y;           // current point
    int32_t print_as_raster;
    int32_t* continuation_rows;  // owned; parts-list index -> row the next table starts at
    int32_t overflow;            // a parts-list table did not fit
    PlotDetailLinks links;
};

// The device-independent operations; every device table starts from a copy of it.
const PlotDevice* plotdev_generic();
// Position 0 of the paper devices: the printer and the file devices.
int plotdev_paper_kind(PlotContext* c);
// Zeroes the context after its device and model, stores the model and the generic table.
void plotdev_init_base(PlotContext* c, ProjectModel* model);
// Frees the dash lengths, the continuation rows and the detail links and zeroes it all.
void plotdev_free_base(PlotContext* c);

// Generic begin page: the detail links of the sheet (below); 0, or -1 out of memory with
// the list left empty. End page frees the list.
int plotdev_begin_page(PlotContext* c, int sheet);
void plotdev_end_page(PlotContext* c, int sheet);
// Every detail view of the album whose source is an entity of the sheet, sorted by source
// id and ended by an all-zero entry: 0, or -1 out of memory (the list then empty).
int plotdev_links_build(PlotContext* c, int sheet);
// Appends (source id, sheet, entity): 0, or -1 when the list cannot grow (then it stays
// as it was).
int plot_links_push(PlotDetailLinks* list, int sheet, int entity, int source_id);

// The clip stack. A push beyond PLOT_CLIP_SLOTS stores nothing but still answers
// depth + 1, so its pop changes nothing; a pop of d goes back to depth d - 1 when that
// is below the present depth, else does nothing (pop(0) is harmless).
int plotdev_clip_push(PlotContext* c, const PlotClipShape* shape);
void plotdev_clip_pop(PlotContext* c, int depth);
