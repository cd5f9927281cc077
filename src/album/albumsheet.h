// Album sheets: the project's plot sheets with their page layout, frame settings,
// printer, own pens and header. The array keeps slot 0 as a pseudo-sheet; getters of a
// bad index answer the listed default and setters then do nothing.
#pragma once
#include <cstdint>

#include "album/sheetkind.h"
#include "appearance/hatchpat.h"
#include "core/list.h"
#include "core/listpair.h"

struct ProjectModel;
struct SheetEntity;

enum : int { SHEET_TEXT_UNITS = 256, SHEET_SHORT_TEXT_UNITS = 128, SHEET_PEN_SLOTS = 130 };

struct AlbumSheet {
    int32_t id;
    char16_t name[SHEET_TEXT_UNITS];
    char16_t second_text[SHEET_SHORT_TEXT_UNITS];
    double paper[2];
    double margins[4];  // left, bottom, right, top
    double insets[4];
    double grid;
    char16_t printer[SHEET_TEXT_UNITS];
    char16_t fourth_text[SHEET_TEXT_UNITS];
    uint8_t* printer_settings;  // owned; dmSize + dmDriverExtra bytes
    int32_t printer_settings_size;
    int32_t own_pen_count;
    double (*pen_colours)[3];  // owned, SHEET_PEN_SLOTS entries
    double* pen_widths;        // owned, SHEET_PEN_SLOTS entries
    int32_t frame_mode;
    int32_t show_file_name;
    int32_t show_date;
    int32_t fold_marks;
    int32_t print_as_raster;
    int32_t footer_pen;
    int32_t inner_frame_pen;
    int32_t outer_frame_pen;
    int32_t entity_count;
    int32_t entities_last;
    SheetEntity* entities;  // owned, 1-based
    char16_t font[SHEET_TEXT_UNITS];
    char16_t header[SHEET_TEXT_UNITS];
    int32_t header_pen;
    double header_width;
    double header_height;
};

int sheet_count(ProjectModel* model);
AlbumSheet* sheet_get(ProjectModel* model, int sheet);
// Room for slots 0..n of the sheet (entity) array, *last its last index: at least 32
// slots, doubling; an array of 64 slots or more is halved while at most a quarter of it
// is needed; n = 0 frees it. 0, -8001 (array unchanged) or -8002.
int album_sheets_resize(AlbumSheet** sheets, int32_t* last, int n);
int sheet_entities_resize(SheetEntity** entities, int32_t* last, int n);
// Appends a zeroed sheet: the new count, or -1 when the array cannot grow. The first
// sheet brings the pseudo-sheet 0 with its initialised entity slot 0.
int album_sheet_add(ProjectModel* model);
void sheet_count_set(ProjectModel* model, int n);
// Room for one entity on the sheet and slot 0 initialised (scale 1, unframed, the world):
// 0, or -1 when the array cannot grow. The entity count stays.
int sheet_entity_zero_init(ProjectModel* model, int sheet, int world);
// Zeroes the entity, gives it the next entity id, the scale, frame flags and world, scale
// factor 1, every layer shown, text anchor 3, and the text face, pen, height, width
// value, bold and italic of the plot-sheet text options with the reference text's width
// as its block width.
void sheet_entity_init(ProjectModel* model, int sheet, int entity, double scale, int frame_flags, int world);
void album_sheet_clear(ProjectModel* model, int sheet);
// Clears the sheet, closes its gap (the later sheets move down one) and lowers the count.
void album_sheet_delete(ProjectModel* model, int sheet);
// Whole-record moves and zeroing: the source of a move is zeroed, so what it owned
// belongs to the destination alone. The slot is cleared by array index, counted or not.
void sheet_record_move(AlbumSheet* destination, AlbumSheet* source);
void sheet_record_clear(AlbumSheet* sheet);
void sheet_slot_clear(ProjectModel* model, int sheet);
int sheet_index_by_id(ProjectModel* model, int id);
int sheet_current_index(ProjectModel* model);
int sheet_frame_mode(ProjectModel* model, int sheet);
int sheet_header_pen(ProjectModel* model, int sheet);  // 1 for a stored 0 or less
int sheet_print_as_raster(ProjectModel* model, int sheet);
int sheet_pen_count(ProjectModel* model, int sheet);

// One element placed on a sheet. Plot dimensions own their three dimension records.
struct DimRecord;
struct DimDrawCache;
struct DimTextSlots;

enum : int { SHEET_LAYER_CHARS = 257, SHEET_FONT_UNITS = 32, LIST_TABLE_SETTINGS = 11 };

// One column of a parts-list table: the list column's id, its width, and the mark the
// synchronisation works with.
struct ListTableColumn {
    int32_t column_id;
    double width;
    int32_t mark;
};

// How a parts-list table entity lays out its list.
struct ListTableSettings {
    int32_t plist_id;
    double max_height;
    int32_t anchor;
    // 0 text pen, 1..5 line pens, 6 title text pen, 7..9 fills, 10 flags.
    int32_t settings[LIST_TABLE_SETTINGS];
    double font_height;
    char16_t font[SHEET_FONT_UNITS];
    int32_t column_count;
    ListTableColumn* columns;  // owned, 0-based
};

struct SheetEntity {
    int32_t id;
    int32_t section_id;
    int32_t world;
    int32_t detail_source;
    SheetEntityKind kind;
    int32_t kept1;
    double kept2;
    char layers[SHEET_LAYER_CHARS + 1];  // '1' shown, '0' hidden, per layer 0..256
    int32_t display_flags;
    double kept3;
    int32_t light_mode;
    double view_angles[2];
    double view_point[3];
    double view_dir[3];
    double zoom;
    double scale;
    double scale_factor;
    double pos[2];
    double rotation;
    double title_pos[2];
    int32_t frame_flags;
    uint8_t extents_valid;
    double extents[4];  // x0, y0, x1, y1
    double explosion[3];
    int32_t frame_pen;
    int32_t frame_line_type;
    int32_t link_on;
    int32_t link_pen;
    int32_t link_line_type;
    int32_t cutout[4];
    double image_width;
    double aspect;
    int32_t file_ref;
    int32_t clip_flags;
    double clip[6];
    int32_t kept4;
    double kept5, kept6, kept7;
    int32_t kept8;
    double kept9;
    int32_t kept10, kept11;
    int32_t part_filter;
    uint8_t corners_valid;
    double corners[4][2];
    char16_t* text;  // owned, or null
    int32_t text_anchor;
    double kept12, kept13;
    double text_block_width;
    double text_angle;
    int32_t text_pen;
    int32_t style;  // bit 0 the block width applies, bit 2 bold, bit 3 italic
    double text_height;
    double width_value;
    char16_t font[SHEET_FONT_UNITS];
    HatchPattern graphics;  // its 2-D graphics, symbol or label items
    DimRecord* dim;            // owned
    DimDrawCache* draw;        // owned
    DimTextSlots* text_slots;  // owned
    int32_t attached[2];
    ListTableSettings list_table;
    char16_t* code_text;  // owned, or null
    IntList hidden_lines;  // section ids whose marker lines are not drawn here
    IntList hidden_texts;  // section ids whose titles are not drawn here
    IntPairList refs;  // (id, kind) pairs, normalised
    IntList ref_parts, ref_groups;  // views into refs (not owned), made on request
    int32_t typed_ref_kind, typed_ref_id;  // set only when the model renumbers its ids
};

// The entity, slot 0 included; none for a bad sheet or entity index.
SheetEntity* sheet_entity(ProjectModel* model, int sheet, int entity);
// Marks the cached extents of every entity on sheets 1..count valid.
void album_extents_mark_valid(ProjectModel* model);
// Room for entities 0..n of a sheet; 0, -8001 or -8002.
int sheet_entities_reserve(AlbumSheet* sheet, int n);
// Allocates the missing dimension records, zeroed; 0, or -1 with all three gone.
int sheet_entity_dim_records_alloc(SheetEntity* entity);
int sheet_entity_dim_records_alloc_at(ProjectModel* model, int sheet, int entity);
// Copies the sheet's name (at most size - 1 units, terminated); empty for a bad sheet.
void sheet_name_copy(ProjectModel* model, int sheet, char16_t* out, int size);

// The page. Getters answer 0 (texts: an empty text) for a bad index; the grid is 0 for
// sheet 0 too. Setters and the output-parameter getters do nothing for a bad index.
const char16_t* sheet_name(ProjectModel* model, int sheet);
const char16_t* sheet_font(ProjectModel* model, int sheet);
const char16_t* sheet_header_text(ProjectModel* model, int sheet);
int sheet_show_file_name(ProjectModel* model, int sheet);
int sheet_show_date(ProjectModel* model, int sheet);
int sheet_fold_marks_on(ProjectModel* model, int sheet);
int sheet_footer_pen(ProjectModel* model, int sheet);
int sheet_inner_frame_pen(ProjectModel* model, int sheet);
int sheet_outer_frame_pen(ProjectModel* model, int sheet);
double sheet_header_width(ProjectModel* model, int sheet);
double sheet_header_height(ProjectModel* model, int sheet);
double sheet_grid(ProjectModel* model, int sheet);
void sheet_paper_size(ProjectModel* model, int sheet, double* width, double* height);
void sheet_margins(ProjectModel* model, int sheet, double* margins);  // left, bottom, right, top
// Copies the printer name into out, which has room for SHEET_TEXT_UNITS units.
void sheet_printer_name_copy(ProjectModel* model, int sheet, char16_t* out);
void sheet_set_id(ProjectModel* model, int sheet, int value);
void sheet_set_frame_mode(ProjectModel* model, int sheet, int value);
void sheet_set_show_file_name(ProjectModel* model, int sheet, int value);
void sheet_set_show_date(ProjectModel* model, int sheet, int value);
void sheet_set_fold_marks(ProjectModel* model, int sheet, int value);
void sheet_set_footer_pen(ProjectModel* model, int sheet, int value);
void sheet_set_inner_frame_pen(ProjectModel* model, int sheet, int value);
void sheet_set_outer_frame_pen(ProjectModel* model, int sheet, int value);
void sheet_set_pen_count(ProjectModel* model, int sheet, int value);
void sheet_set_header_pen(ProjectModel* model, int sheet, int value);
void sheet_set_entity_count(ProjectModel* model, int sheet, int value);

// Rectangles x0, y0, x1, y1 in sheet coordinates. The margin rectangle lies inside the
// margins, the inner one also inside the frame insets; the drawing area is the inner
// rectangle in frame mode 1, else the margin rectangle.
void sheet_drawing_size(ProjectModel* model, int sheet, double* width, double* height);
void sheet_margin_rect(ProjectModel* model, int sheet, double* rect);
void sheet_inner_rect(ProjectModel* model, int sheet, double* rect);
void sheet_drawing_area(ProjectModel* model, int sheet, double* rect);
// Shrinks the rectangle on every side by half the pen's width in plot units, plus 4.
void sheet_rect_inset_by_pen(ProjectModel* model, int sheet, int pen, double* rect);

// Pens: the sheet's own table for pens up to its own pen count, else the model's. The
// colour is (0.5, 0.5, 0.5) for a bad sheet and pen 1 for a pen below 1; a width's pen
// outside 1..128 is pen 1. The setters ignore a colour component outside 0..1 and do
// nothing without a table.
void sheet_pen_colour(ProjectModel* model, int sheet, int pen, double* r, double* g, double* b);
void sheet_set_pen_colour(ProjectModel* model, int sheet, int pen, double r, double g, double b);
void sheet_set_pen_width(ProjectModel* model, int sheet, int pen, double width);

// A copy of a sheet's printer settings held by the print dialog (owned bytes).
struct SheetPrinterSettings {
    uint8_t* bytes;
    int32_t size;
};
// Frees what the holder had, then gives it a copy; empty for a bad sheet or none.
void sheet_printer_settings_copy(ProjectModel* model, int sheet, SheetPrinterSettings* holder);
// Stores the printer name (at most 255 units) and a copy of the settings (none: no
// settings); nothing for sheet 0 or a bad index.
void sheet_set_printer(ProjectModel* model, int sheet, const char16_t* printer, const SheetPrinterSettings* settings);
