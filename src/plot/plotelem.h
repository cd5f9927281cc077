// The sheet elements the generic device draws (views, texts, bitmaps, graphics, plot
// dimensions, parts-list tables, entity frames, QR codes and barcodes), and what the
// renderer asks of them before a sheet is drawn.
#pragma once

struct IntList;
struct PlotContext;
struct Point3;
struct ProjectModel;

// Generic device positions 3 to 11 and 28 (see plot/plotdev.h).
void plotdev_view_element(PlotContext* c, int sheet, int entity);
void plotdev_text_element(PlotContext* c, int sheet, int entity);
void plotdev_bitmap_element(PlotContext* c, int sheet, int entity);
void plotdev_section_element(PlotContext* c, int sheet, int entity);
void plotdev_partial_view_element(PlotContext* c, int sheet, int entity);
void plotdev_graphics_element(PlotContext* c, int sheet, int entity);
void plotdev_dimension_element(PlotContext* c, int sheet, int entity);
void plot_draw_list_table(PlotContext* c, int sheet, int entity);
void plotdev_partset_view_element(PlotContext* c, int sheet, int entity);
int plotdev_image_file(PlotContext* c, double x, double y, double width, double height, double angle,
                       const char16_t* file, int filter);

// What stands in for a picture that cannot be loaded: its frame p[0..7] (four corners)
// crossed, and the file name, 3 mm high, in the middle.
void plot_draw_missing_image(PlotContext* c, const double* p, double angle, const char16_t* file);
// The start and end path length of each line of a symbol record (1-based, line_count
// + 1 values each): a line runs on from the one before it when pen and line type agree,
// it starts where that one ended and turns by less than the rounding angle option.
struct HatchPattern;
int symbol_line_dash_distances(ProjectModel* model, const HatchPattern* g, double* starts, double* ends);

// The entity's frame in its frame pen and line type; with fallback 1 an entity without
// them is framed in pen 1, line type 4.
void plot_draw_entity_frame(PlotContext* c, int sheet, int entity, int fallback);
// Code images through position 29 with the lower left corner at (x, y): 0, or the image
// function's error.
int plot_draw_qr_code(PlotContext* c, double x, double y, double size, const char16_t* text);
int plot_draw_barcode(PlotContext* c, double x, double y, double width, double height, const char16_t* text);
// A text of the entity with its placeholders expanded for the object (kind, index; 0
// none) the entity stands for; a new text (mem_heap_free), or null.
char16_t* plot_entity_text_expand(ProjectModel* model, int sheet, int entity, int object, int kind,
                                  const char16_t* text);
// Completes the parts-list table entities of the sheet before it is drawn.
void plist_tables_apply_defaults(ProjectModel* model, int sheet);
