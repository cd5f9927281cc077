// Album sheets: the project's plot sheets with their page layout, frame settings,
// printer, own pens and header. The array keeps slot 0 as a pseudo-sheet; getters of a
// bad index answer the listed default and setters then do nothing.
#pragma once
#include <cstdint>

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
// Appends a zeroed sheet: the new count, or -1 when the array cannot grow.
int album_sheet_add(ProjectModel* model);
void album_sheet_clear(ProjectModel* model, int sheet);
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

struct SheetEntity {
    int32_t id;
    int32_t section_id;
    int32_t world;
    int32_t detail_source;
    int32_t kind;
    DimRecord* dim;            // owned
    DimDrawCache* draw;        // owned
    DimTextSlots* text_slots;  // owned
    int32_t attached[2];
};

// The entity, slot 0 included; none for a bad sheet or entity index.
SheetEntity* sheet_entity(ProjectModel* model, int sheet, int entity);
// Room for entities 0..n of a sheet; 0, -8001 or -8002.
int sheet_entities_reserve(AlbumSheet* sheet, int n);
// Allocates the missing dimension records, zeroed; 0, or -1 with all three gone.
int sheet_entity_dim_records_alloc_at(ProjectModel* model, int sheet, int entity);
// Copies the sheet's name (at most size - 1 units, terminated); empty for a bad sheet.
void sheet_name_copy(ProjectModel* model, int sheet, char16_t* out, int size);
