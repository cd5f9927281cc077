// Dimension styles: how a dimension looks. Each style is a DimStyle with its
// DimStyleTexts; the document keeps two defaults (model and plot dimensions) and every
// dimension and section its own copy. Getters marked clamped never answer an
// out-of-range value; setters clamp pens to 1..128 and decimals to at most 9.
#pragma once
#include <cstdint>

struct ProjectModel;

struct DimStyle {
    char16_t* mass_stil_name;   // owned; null = empty
    char16_t* mass_font_name;   // owned; null = "Arial"
    int32_t mass_dezimalen;
    int32_t mass_text_stift;
    int32_t mass_linien_stift;
    int32_t mass_hilfslinien_stift;
    int32_t mass_begrenzungs_stift;
    int32_t mass_begrenzungs_typ;
    int32_t mass_hilfslinien_typ;
    int32_t mass_layer;
    int32_t mass_lage;  // 1 above the line, 3 below, other values centred
    int32_t mass_architektur_notation;
    uint8_t mass_in_ou;  // 1: sizes in model units
    int32_t mass_laenge_abstand_typ;
    uint8_t mass_mit_dm_zeichen;
    uint8_t mass_ohne_mhl;
    int32_t mass_text_flag;
    int32_t ass_display_style;
    double mass_text_bzuh;
    double mass_text_hoehe_mm_oder_inch;
    double mass_text_abstand_mm;  // in a dimension's copy: the signed text offset
    double mass_begrenzungsgroesse_mm;
    double mass_laenge_abstand;
    double mass_archi_dezi_faktor;
    double mass_toleranz_faktor1;
    double mass_toleranz_faktor2;
};

struct DimStyleTexts {
    double mass_toleranz_plus;   // always the absolute value
    double mass_toleranz_minus;  // always the absolute value
    char16_t* mass_stil_vortext;    // owned
    char16_t* mass_stil_nachtext;   // owned
    char16_t* mass_stil_untertext;  // owned
};

enum : int { DIM_STYLE_MODEL = 0, DIM_STYLE_PLOT = 1, DIM_PEN_COUNT = 128, DIM_DECIMALS_MAX = 9 };

// Releases both records' strings, then sets the built-in defaults (the layer as given).
void dim_style_defaults(DimStyle* style, DimStyleTexts* texts, int layer);
void dim_style_release(DimStyle* style);
void dim_style_texts_release(DimStyleTexts* texts);
// Every field as it stands; the name duplicated, the font the source's or "Arial".
int dim_style_copy(DimStyle* target, const DimStyle* source);
int dim_style_texts_copy(DimStyleTexts* target, const DimStyleTexts* source);

// The document's default styles (DIM_STYLE_MODEL, DIM_STYLE_PLOT).
DimStyle* dim_style_default_get(ProjectModel* model, int which);
DimStyleTexts* dim_style_default_texts_get(ProjectModel* model, int which);

// A pen as every pen setter stores it: <= 0 or above 128 gives 1.
int dim_pen_clamp(int pen);

// Getters on a style record.
int dim_style_decimals(const DimStyle* s);  // clamped to 9
int dim_style_text_pen(const DimStyle* s);  // clamped pens
int dim_style_line_pen(const DimStyle* s);
int dim_style_ext_pen(const DimStyle* s);
int dim_style_term_pen(const DimStyle* s);
int dim_style_term_type(const DimStyle* s);  // below 2 gives 1
const char16_t* dim_style_font(const DimStyle* s);  // "Arial" when none
const char16_t* dim_style_name(const DimStyle* s);  // "" when none
const char16_t* dim_style_prefix(const DimStyleTexts* t);
const char16_t* dim_style_suffix(const DimStyleTexts* t);
const char16_t* dim_style_undertext(const DimStyleTexts* t);

// Setters on a style record.
void dim_style_decimals_set(DimStyle* s, int v);
void dim_style_text_pen_set(DimStyle* s, int v);
void dim_style_line_pen_set(DimStyle* s, int v);
void dim_style_ext_pen_set(DimStyle* s, int v);
void dim_style_term_pen_set(DimStyle* s, int v);
void dim_style_term_type_set(DimStyle* s, int v);
void dim_style_ext_type_set(DimStyle* s, int v);
void dim_style_layer_set(DimStyle* s, int v);
void dim_style_text_position_set(DimStyle* s, int v);
void dim_style_arch_notation_set(DimStyle* s, int v);
void dim_style_unit_flag_set(DimStyle* s, int v);      // the low byte
void dim_style_ext_dist_type_set(DimStyle* s, int v);
void dim_style_diameter_sign_set(DimStyle* s, int v);  // the low byte
void dim_style_no_ext_lines_set(DimStyle* s, int v);   // 1 for any non-zero value
void dim_style_text_flag_set(DimStyle* s, int v);
void dim_style_section_display_set(DimStyle* s, int v);
void dim_style_width_ratio_set(DimStyle* s, double v);
void dim_style_text_height_set(DimStyle* s, double v);
void dim_style_text_distance_set(DimStyle* s, double v);
void dim_style_term_size_set(DimStyle* s, double v);
void dim_style_ext_dist_set(DimStyle* s, double v);
void dim_style_arch_factor_set(DimStyle* s, double v);
void dim_style_tol_factor1_set(DimStyle* s, double v);
void dim_style_tol_factor2_set(DimStyle* s, double v);
// Owned duplicates; -8001 out of memory. An empty font keeps the font (answer 0).
int dim_style_font_set(DimStyle* s, const char16_t* text);
int dim_style_name_set(DimStyle* s, const char16_t* text);
void dim_style_tol_plus_set(DimStyleTexts* t, double v);
void dim_style_tol_minus_set(DimStyleTexts* t, double v);
// An empty text clears.
int dim_style_prefix_set(DimStyleTexts* t, const char16_t* text);
int dim_style_suffix_set(DimStyleTexts* t, const char16_t* text);
int dim_style_undertext_set(DimStyleTexts* t, const char16_t* text);

// The dimension-settings files of the settings folder into the default styles:
// 0 when the file was read completely, else -1 (the style keeps what was read).
int dim_settings_load(ProjectModel* model);
int dim_plot_settings_load(ProjectModel* model);
// One settings file into a style; 0 or -1.
int dim_settings_xml_read(DimStyle* style, DimStyleTexts* texts, const char16_t* path);

// The style fields as stored (getters without a clamping rule).
int dim_style_ext_type(const DimStyle* s);
int dim_style_text_position(const DimStyle* s);
int dim_style_arch_notation(const DimStyle* s);
int dim_style_unit_flag(const DimStyle* s);
int dim_style_ext_dist_type(const DimStyle* s);
int dim_style_diameter_sign(const DimStyle* s);
int dim_style_no_ext_lines(const DimStyle* s);
int dim_style_text_flag(const DimStyle* s);
double dim_style_width_ratio(const DimStyle* s);
double dim_style_text_height(const DimStyle* s);
double dim_style_text_distance(const DimStyle* s);
double dim_style_term_size(const DimStyle* s);
double dim_style_ext_dist(const DimStyle* s);
double dim_style_arch_factor(const DimStyle* s);
double dim_style_tol_factor1(const DimStyle* s);
double dim_style_tol_factor2(const DimStyle* s);

// A dimension's own copy: setters on the record (dim_rec_<field>_set) and, where the
// table level has none yet, on (model, dimension, value, sheet) doing nothing for a
// missing record. The rules of the style-record setters apply.
struct DimRecord;
#define DIM_STYLE_INT_FIELDS(X)                                                                    \
    X(decimals) X(text_pen) X(line_pen) X(ext_pen) X(term_pen) X(term_type) X(ext_type)            \
        X(text_position) X(arch_notation) X(unit_flag) X(ext_dist_type) X(diameter_sign)           \
            X(no_ext_lines) X(text_flag) X(section_display)
#define DIM_STYLE_DOUBLE_FIELDS(X)                                                                 \
    X(width_ratio) X(text_height) X(text_distance) X(term_size) X(ext_dist) X(arch_factor)         \
        X(tol_factor1) X(tol_factor2)
#define DIM_REC_DECLARE_INT(name) void dim_rec_##name##_set(DimRecord* r, int v);
#define DIM_REC_DECLARE_DOUBLE(name) void dim_rec_##name##_set(DimRecord* r, double v);
DIM_STYLE_INT_FIELDS(DIM_REC_DECLARE_INT)
DIM_STYLE_DOUBLE_FIELDS(DIM_REC_DECLARE_DOUBLE)
#undef DIM_REC_DECLARE_INT
#undef DIM_REC_DECLARE_DOUBLE
void dim_rec_tol_plus_set(DimRecord* r, double v);
void dim_rec_tol_minus_set(DimRecord* r, double v);
int dim_rec_font_set(DimRecord* r, const char16_t* text);
int dim_rec_prefix_set(DimRecord* r, const char16_t* text);
int dim_rec_suffix_set(DimRecord* r, const char16_t* text);
int dim_rec_undertext_set(DimRecord* r, const char16_t* text);

void dim_term_type_set(ProjectModel* model, int dim, int v, int sheet);
void dim_ext_type_set(ProjectModel* model, int dim, int v, int sheet);
void dim_arch_notation_set(ProjectModel* model, int dim, int v, int sheet);
void dim_ext_dist_type_set(ProjectModel* model, int dim, int v, int sheet);
void dim_diameter_sign_set(ProjectModel* model, int dim, int v, int sheet);
void dim_no_ext_lines_set(ProjectModel* model, int dim, int v, int sheet);
void dim_text_flag_set(ProjectModel* model, int dim, int v, int sheet);
void dim_section_display_set(ProjectModel* model, int dim, int v, int sheet);
void dim_width_ratio_set(ProjectModel* model, int dim, double v, int sheet);
void dim_text_height_set(ProjectModel* model, int dim, double v, int sheet);
void dim_text_distance_set(ProjectModel* model, int dim, double v, int sheet);
void dim_term_size_set(ProjectModel* model, int dim, double v, int sheet);
void dim_ext_dist_set(ProjectModel* model, int dim, double v, int sheet);
void dim_arch_factor_set(ProjectModel* model, int dim, double v, int sheet);
void dim_tol_factor1_set(ProjectModel* model, int dim, double v, int sheet);
void dim_tol_factor2_set(ProjectModel* model, int dim, double v, int sheet);
void dim_tol_plus_set(ProjectModel* model, int dim, double v, int sheet);
void dim_tol_minus_set(ProjectModel* model, int dim, double v, int sheet);
int dim_prefix_set(ProjectModel* model, int dim, const char16_t* text, int sheet);
int dim_suffix_set(ProjectModel* model, int dim, const char16_t* text, int sheet);
int dim_undertext_set(ProjectModel* model, int dim, const char16_t* text, int sheet);

// Getters on a dimension's own copy.
int dim_rec_decimals(const DimRecord* r);  // clamped to 9
int dim_rec_text_position(const DimRecord* r);
double dim_rec_text_height(const DimRecord* r);
double dim_rec_text_distance(const DimRecord* r);
int dim_rec_unit_flag(const DimRecord* r);
DimStyle* dim_rec_style(DimRecord* r);
DimStyleTexts* dim_rec_style_texts(DimRecord* r);
// Both records copied into the dimension's own; 0, -1 missing, -8001.
int dim_style_assign(ProjectModel* model, int dim, int sheet, const DimStyle* style, const DimStyleTexts* texts);
