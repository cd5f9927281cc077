// The dimension blocks of a project file: the columnar layout (MASS_*), the parameter
// blocks (BEM_PARA_*), the PLOTTERDATEN1 layout with its NEUMASS successors, and the
// oldest BEMASSUNG blocks, which only decide whether the announced slots stay.
#pragma once
#include <cstdint>
#include <cstdio>

struct ProjectModel;
struct ProjFileReader;

// Columnar layout of the model; n references per dimension. 0, or -1 when a required
// block is missing or a read fails (the values stored before stay).
int dim_columns_read(ProjectModel* model, int n, FILE* stream, ProjFileReader* reader);
// Columnar layout of the album's plot dimensions (P_MASS_*): 1 when read (also without
// sheets), 0 when the layout is absent or fails (the values stored before stay).
int dim_album_columns_read(ProjectModel* model, int n, FILE* stream, ProjFileReader* reader);
// The older album layout, over every plot dimension of the album in album order: 0
// (also without sheets or plot dimensions), -1 when a required block is missing or fails.
int dim_album_blocks_read(ProjectModel* model, FILE* stream, ProjFileReader* reader);
// BEM_PARA blocks into dimensions 1..dim_count; 0 or -1.
int dim_params_read(ProjectModel* model, FILE* stream, ProjFileReader* reader);
// PLOTTERDATEN1 layout. parse is set when the dimension texts (texts, 60 units per
// dimension, 1-based) still have to be parsed. 0, or -1 when a required block fails.
int dim_attributes_read(ProjectModel* model, FILE* stream, int* parse, char16_t* texts, ProjFileReader* reader);
// The oldest layout: keeps dim_count or sets it to 0.
void dim_records_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// Fills the parameter data of every live linear model dimension from its text.
void dim_texts_parse(ProjectModel* model, const char16_t* texts);

// What the parser finds in one text.
struct DimTextParse {
    int is_param;
    int name_mode;
    int has_dollar;
    int divisions;
    int star;
    char16_t name[120];
    char16_t preset[60];
};
int dim_text_parse(const char16_t* text, DimTextParse* out);
// The text after its markers with "{" as "?" (static buffer of 120 units).
const char16_t* dim_text_display_part(const char16_t* text);
// The name part (second static buffer of 120 units).
const char16_t* dim_text_name_part(const char16_t* text, int* name_mode, int* star);
