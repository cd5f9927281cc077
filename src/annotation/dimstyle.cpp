#include "annotation/dimstyle.h"

#include "core/memheap.h"
#include "core/str.h"
#include "model/model.h"

#include <cmath>
#include <cstring>

namespace {

const char16_t kArial[] = u"Arial";

// An owned duplicate; an empty or null text clears.
int set_owned(char16_t** field, const char16_t* text)
{
    if (!text || !text[0]) {
        mem_heap_free(*field);
        *field = nullptr;
        return 0;
    }
    return str_set_dup(field, text) < 0 ? -8001 : 0;
}

const char16_t* or_empty(const char16_t* s) { return s ? s : u""; }

}  // namespace

int dim_pen_clamp(int pen) { return pen <= 0 || pen > DIM_PEN_COUNT ? 1 : pen; }

void dim_style_release(DimStyle* style)
{
    mem_heap_free(style->mass_stil_name);
    mem_heap_free(style->mass_font_name);
    std::memset(style, 0, sizeof *style);
}

void dim_style_texts_release(DimStyleTexts* texts)
{
    mem_heap_free(texts->mass_stil_vortext);
    mem_heap_free(texts->mass_stil_nachtext);
    mem_heap_free(texts->mass_stil_untertext);
    std::memset(texts, 0, sizeof *texts);
}

void dim_style_defaults(DimStyle* s, DimStyleTexts* t, int layer)
{
    dim_style_release(s);
    dim_style_texts_release(t);
    str_set_dup(&s->mass_font_name, kArial);
    s->mass_dezimalen = 1;
    s->mass_text_stift = 2;
    s->mass_linien_stift = 3;
    s->mass_hilfslinien_stift = 4;
    s->mass_begrenzungs_stift = 3;
    s->mass_begrenzungs_typ = 1;
    s->mass_hilfslinien_typ = 1;
    s->mass_layer = layer;
    s->mass_lage = 1;
    s->mass_laenge_abstand_typ = 2;
    s->mass_text_hoehe_mm_oder_inch = 3;
    s->mass_text_abstand_mm = 1;
    s->mass_begrenzungsgroesse_mm = 3;
    s->mass_laenge_abstand = 5;
    s->mass_archi_dezi_faktor = 0.8;
    s->mass_toleranz_faktor1 = 0.8;
    s->mass_toleranz_faktor2 = 0.7;
}

int dim_style_copy(DimStyle* target, const DimStyle* source)
{
    if (target == source) return 0;
    char16_t* name = target->mass_stil_name;
    char16_t* font = target->mass_font_name;
    std::memcpy(static_cast<void*>(target), source, sizeof *target);
    target->mass_stil_name = name;
    target->mass_font_name = font;
    int rc = set_owned(&target->mass_stil_name, source->mass_stil_name);
    if (str_set_dup(&target->mass_font_name, dim_style_font(source)) < 0) rc = -8001;
    return rc;
}

int dim_style_texts_copy(DimStyleTexts* target, const DimStyleTexts* source)
{
    if (target == source) return 0;
    target->mass_toleranz_plus = std::fabs(source->mass_toleranz_plus);
    target->mass_toleranz_minus = std::fabs(source->mass_toleranz_minus);
    int rc = set_owned(&target->mass_stil_vortext, source->mass_stil_vortext);
    if (set_owned(&target->mass_stil_nachtext, source->mass_stil_nachtext) < 0) rc = -8001;
    if (set_owned(&target->mass_stil_untertext, source->mass_stil_untertext) < 0) rc = -8001;
    return rc;
}

DimStyle* dim_style_default_get(ProjectModel* model, int which)
{
    return which == DIM_STYLE_PLOT ? &model->dim_styles[1] : &model->dim_styles[0];
}

DimStyleTexts* dim_style_default_texts_get(ProjectModel* model, int which)
{
    return which == DIM_STYLE_PLOT ? &model->dim_style_texts[1] : &model->dim_style_texts[0];
}

int dim_style_decimals(const DimStyle* s)
{
    return s->mass_dezimalen > DIM_DECIMALS_MAX ? DIM_DECIMALS_MAX : s->mass_dezimalen;
}
int dim_style_text_pen(const DimStyle* s) { return dim_pen_clamp(s->mass_text_stift); }
int dim_style_line_pen(const DimStyle* s) { return dim_pen_clamp(s->mass_linien_stift); }
int dim_style_ext_pen(const DimStyle* s) { return dim_pen_clamp(s->mass_hilfslinien_stift); }
int dim_style_term_pen(const DimStyle* s) { return dim_pen_clamp(s->mass_begrenzungs_stift); }
int dim_style_term_type(const DimStyle* s) { return s->mass_begrenzungs_typ < 2 ? 1 : s->mass_begrenzungs_typ; }
const char16_t* dim_style_font(const DimStyle* s)
{
    return s->mass_font_name && s->mass_font_name[0] ? s->mass_font_name : kArial;
}
const char16_t* dim_style_name(const DimStyle* s) { return or_empty(s->mass_stil_name); }
const char16_t* dim_style_prefix(const DimStyleTexts* t) { return or_empty(t->mass_stil_vortext); }
const char16_t* dim_style_suffix(const DimStyleTexts* t) { return or_empty(t->mass_stil_nachtext); }
const char16_t* dim_style_undertext(const DimStyleTexts* t) { return or_empty(t->mass_stil_untertext); }

void dim_style_decimals_set(DimStyle* s, int v) { s->mass_dezimalen = v > DIM_DECIMALS_MAX ? DIM_DECIMALS_MAX : v; }
void dim_style_text_pen_set(DimStyle* s, int v) { s->mass_text_stift = dim_pen_clamp(v); }
void dim_style_line_pen_set(DimStyle* s, int v) { s->mass_linien_stift = dim_pen_clamp(v); }
void dim_style_ext_pen_set(DimStyle* s, int v) { s->mass_hilfslinien_stift = dim_pen_clamp(v); }
void dim_style_term_pen_set(DimStyle* s, int v) { s->mass_begrenzungs_stift = dim_pen_clamp(v); }
void dim_style_term_type_set(DimStyle* s, int v) { s->mass_begrenzungs_typ = v; }
void dim_style_ext_type_set(DimStyle* s, int v) { s->mass_hilfslinien_typ = v; }
void dim_style_layer_set(DimStyle* s, int v) { s->mass_layer = v; }
void dim_style_text_position_set(DimStyle* s, int v) { s->mass_lage = v; }
void dim_style_arch_notation_set(DimStyle* s, int v) { s->mass_architektur_notation = v; }
void dim_style_unit_flag_set(DimStyle* s, int v) { s->mass_in_ou = uint8_t(v); }
void dim_style_ext_dist_type_set(DimStyle* s, int v) { s->mass_laenge_abstand_typ = v; }
void dim_style_diameter_sign_set(DimStyle* s, int v) { s->mass_mit_dm_zeichen = uint8_t(v); }
void dim_style_no_ext_lines_set(DimStyle* s, int v) { s->mass_ohne_mhl = v ? 1 : 0; }
void dim_style_text_flag_set(DimStyle* s, int v) { s->mass_text_flag = v; }
void dim_style_section_display_set(DimStyle* s, int v) { s->ass_display_style = v; }
void dim_style_width_ratio_set(DimStyle* s, double v) { s->mass_text_bzuh = v; }
void dim_style_text_height_set(DimStyle* s, double v) { s->mass_text_hoehe_mm_oder_inch = v; }
void dim_style_text_distance_set(DimStyle* s, double v) { s->mass_text_abstand_mm = v; }
void dim_style_term_size_set(DimStyle* s, double v) { s->mass_begrenzungsgroesse_mm = v; }
void dim_style_ext_dist_set(DimStyle* s, double v) { s->mass_laenge_abstand = v; }
void dim_style_arch_factor_set(DimStyle* s, double v) { s->mass_archi_dezi_faktor = v; }
void dim_style_tol_factor1_set(DimStyle* s, double v) { s->mass_toleranz_faktor1 = v; }
void dim_style_tol_factor2_set(DimStyle* s, double v) { s->mass_toleranz_faktor2 = v; }

int dim_style_font_set(DimStyle* s, const char16_t* text)
{
    if (!text || !text[0]) return 0;
    return str_set_dup(&s->mass_font_name, text) < 0 ? -8001 : 0;
}
int dim_style_name_set(DimStyle* s, const char16_t* text) { return set_owned(&s->mass_stil_name, text); }
void dim_style_tol_plus_set(DimStyleTexts* t, double v) { t->mass_toleranz_plus = std::fabs(v); }
void dim_style_tol_minus_set(DimStyleTexts* t, double v) { t->mass_toleranz_minus = std::fabs(v); }
int dim_style_prefix_set(DimStyleTexts* t, const char16_t* text) { return set_owned(&t->mass_stil_vortext, text); }
int dim_style_suffix_set(DimStyleTexts* t, const char16_t* text) { return set_owned(&t->mass_stil_nachtext, text); }
int dim_style_undertext_set(DimStyleTexts* t, const char16_t* text)
{
    return set_owned(&t->mass_stil_untertext, text);
}
