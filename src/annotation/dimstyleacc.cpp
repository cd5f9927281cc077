// The style fields of a dimension's own copy, on the record and on the model.
#include "annotation/dimstyle.h"
#include "annotation/dimtab.h"

int dim_style_ext_type(const DimStyle* s) { return s->mass_hilfslinien_typ; }
int dim_style_text_position(const DimStyle* s) { return s->mass_lage; }
int dim_style_arch_notation(const DimStyle* s) { return s->mass_architektur_notation; }
int dim_style_unit_flag(const DimStyle* s) { return s->mass_in_ou; }
int dim_style_ext_dist_type(const DimStyle* s) { return s->mass_laenge_abstand_typ; }
int dim_style_diameter_sign(const DimStyle* s) { return s->mass_mit_dm_zeichen; }
int dim_style_no_ext_lines(const DimStyle* s) { return s->mass_ohne_mhl; }
int dim_style_text_flag(const DimStyle* s) { return s->mass_text_flag; }
double dim_style_width_ratio(const DimStyle* s) { return s->mass_text_bzuh; }
double dim_style_text_height(const DimStyle* s) { return s->mass_text_hoehe_mm_oder_inch; }
double dim_style_text_distance(const DimStyle* s) { return s->mass_text_abstand_mm; }
double dim_style_term_size(const DimStyle* s) { return s->mass_begrenzungsgroesse_mm; }
double dim_style_ext_dist(const DimStyle* s) { return s->mass_laenge_abstand; }
double dim_style_arch_factor(const DimStyle* s) { return s->mass_archi_dezi_faktor; }
double dim_style_tol_factor1(const DimStyle* s) { return s->mass_toleranz_faktor1; }
double dim_style_tol_factor2(const DimStyle* s) { return s->mass_toleranz_faktor2; }

#define DIM_REC_DEFINE_INT(name) \
    void dim_rec_##name##_set(DimRecord* r, int v) { dim_style_##name##_set(&r->style, v); }
#define DIM_REC_DEFINE_DOUBLE(name) \
    void dim_rec_##name##_set(DimRecord* r, double v) { dim_style_##name##_set(&r->style, v); }
DIM_STYLE_INT_FIELDS(DIM_REC_DEFINE_INT)
DIM_STYLE_DOUBLE_FIELDS(DIM_REC_DEFINE_DOUBLE)

void dim_rec_tol_plus_set(DimRecord* r, double v) { dim_style_tol_plus_set(&r->style_texts, v); }
void dim_rec_tol_minus_set(DimRecord* r, double v) { dim_style_tol_minus_set(&r->style_texts, v); }
int dim_rec_font_set(DimRecord* r, const char16_t* text) { return dim_style_font_set(&r->style, text); }
int dim_rec_prefix_set(DimRecord* r, const char16_t* text) { return dim_style_prefix_set(&r->style_texts, text); }
int dim_rec_suffix_set(DimRecord* r, const char16_t* text) { return dim_style_suffix_set(&r->style_texts, text); }
int dim_rec_undertext_set(DimRecord* r, const char16_t* text)
{
    return dim_style_undertext_set(&r->style_texts, text);
}

#define DIM_MODEL_SET(name, type)                                          \
    void dim_##name##_set(ProjectModel* model, int dim, type v, int sheet) \
    {                                                                      \
        if (DimRecord* r = dim_record_get(model, sheet, dim)) dim_rec_##name##_set(r, v); \
    }
DIM_MODEL_SET(term_type, int)
DIM_MODEL_SET(ext_type, int)
DIM_MODEL_SET(arch_notation, int)
DIM_MODEL_SET(ext_dist_type, int)
DIM_MODEL_SET(diameter_sign, int)
DIM_MODEL_SET(no_ext_lines, int)
DIM_MODEL_SET(text_flag, int)
DIM_MODEL_SET(section_display, int)
DIM_MODEL_SET(width_ratio, double)
DIM_MODEL_SET(text_height, double)
DIM_MODEL_SET(text_distance, double)
DIM_MODEL_SET(term_size, double)
DIM_MODEL_SET(ext_dist, double)
DIM_MODEL_SET(arch_factor, double)
DIM_MODEL_SET(tol_factor1, double)
DIM_MODEL_SET(tol_factor2, double)
DIM_MODEL_SET(tol_plus, double)
DIM_MODEL_SET(tol_minus, double)

#define DIM_MODEL_TEXT_SET(name)                                                      \
    int dim_##name##_set(ProjectModel* model, int dim, const char16_t* text, int sheet) \
    {                                                                                 \
        DimRecord* r = dim_record_get(model, sheet, dim);                             \
        return r ? dim_rec_##name##_set(r, text) : -1;                                \
    }
DIM_MODEL_TEXT_SET(prefix)
DIM_MODEL_TEXT_SET(suffix)
DIM_MODEL_TEXT_SET(undertext)

int dim_rec_decimals(const DimRecord* r) { return dim_style_decimals(&r->style); }
int dim_rec_text_position(const DimRecord* r) { return r->style.mass_lage; }
double dim_rec_text_height(const DimRecord* r) { return r->style.mass_text_hoehe_mm_oder_inch; }
double dim_rec_text_distance(const DimRecord* r) { return r->style.mass_text_abstand_mm; }
int dim_rec_unit_flag(const DimRecord* r) { return r->style.mass_in_ou; }
DimStyle* dim_rec_style(DimRecord* r) { return &r->style; }
DimStyleTexts* dim_rec_style_texts(DimRecord* r) { return &r->style_texts; }

int dim_style_assign(ProjectModel* model, int dim, int sheet, const DimStyle* style, const DimStyleTexts* texts)
{
    DimRecord* r = dim_record_get(model, sheet, dim);
    if (!r) return -1;
    int rc = dim_style_copy(&r->style, style);
    if (dim_style_texts_copy(&r->style_texts, texts) < 0) rc = -8001;
    return rc;
}
