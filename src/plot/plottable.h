// Parts-list tables on sheets: the list's first text, one or two title lines, the body
// rows in display order with their cell texts, the totals line and the second text,
// laid out downwards from the entity's anchor until its maximum height is used. A table
// that does not fit stores the position it stopped at in the plot context, and the next
// pass over the sheet continues there. Run without a context, the same code measures.
#pragma once
#include <cstdint>

struct PlotContext;
struct ProjectModel;
struct PartsListRow;

// Lengths in plot units (40 per millimetre), y upwards.
struct ListTableLayout {
    double left;
    double font_height;  // millimetres
    double used_height;
    int32_t column_count;
    double* widths;  // owned, 1-based
    double total_width;
    double table_top;
    double table_bottom;
    double below_title1;
    double current_y;
    double remaining;
};

// 0, -2 when the list has no columns, -1 out of memory.
int plot_table_layout_init(ProjectModel* model, ListTableLayout* layout, int sheet, int entity, int list);
void plot_table_layout_free(ListTableLayout* layout);
// One part at the current y, drawn when c is given: 1 when it does not fit (nothing laid out).
int plot_table_text1(PlotContext* c, ProjectModel* model, int list, ListTableLayout* layout, int sheet, int entity);
int plot_table_text2(PlotContext* c, ProjectModel* model, int list, ListTableLayout* layout, int sheet, int entity);
int plot_table_titles1(PlotContext* c, ProjectModel* model, int list, ListTableLayout* layout, int sheet, int entity);
int plot_table_titles2(PlotContext* c, ProjectModel* model, int list, ListTableLayout* layout, int sheet, int entity);
int plot_table_row(PlotContext* c, ProjectModel* model, int list, ListTableLayout* layout, int sheet, int entity,
                   PartsListRow* row, int counter, int is_totals);
// Measures one page from position start: first = its row, last = the first row that
// did not fit (null when all did), last_position its position (-1 none). 1 when the
// second text did not fit, else 0.
int plot_table_layout_page(ProjectModel* model, ListTableLayout* layout, PartsListRow** first, PartsListRow** last,
                           int sheet, int entity, int list, int start, int* last_position);
// The fill of a body cell by the table flags (setting 10), fills 7, 8, 9 and the row
// counter of the page; *emphasised set for emphasised cells.
int plot_table_cell_fill(const int32_t* settings, int column, int column_count, int counter, int is_totals,
                         int* emphasised);
// The table's top-left corner for its anchor code, width and height.
void plot_table_anchor_place(int anchor, double x, double y, double width, double height, double* left, double* top);
// Stores a parts-list table's frame corners (placed by its anchor code) in the entity
// and gives their bounds in the entity's millimetres.
void plot_list_table_corners(ProjectModel* model, int sheet, int entity, double* x0, double* y0, double* x1,
                             double* y1);

// Height of the first page (plot units), -1.0 without list or layout.
double plist_table_height(ProjectModel* model, int sheet, int entity);
double plist_table_total_width(ProjectModel* model, int sheet, int entity);
// Frame corners and extents of the entity from its first page.
void plist_table_update_frame(ProjectModel* model, int sheet, int entity);
// An entity's frame corners on its sheet (geom_sheet_element_frame_get); a parts-list
// table whose corners are stale is laid out again first, as its rows may have changed.
void plot_entity_frame_get(ProjectModel* model, int sheet, int entity, double* corners);
