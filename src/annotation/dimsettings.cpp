// The dimension-settings files of the settings folder: XML documents whose children
// overwrite fields of the default dimension styles.
#include "annotation/anntables.h"
#include "annotation/dimstyle.h"

#include "platform/dirs.h"
#include "attributes/xmlread.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/strnum.h"
#include "model/model.h"

#include <cmath>

namespace {

// Cuts towards zero, so 3.9 gives 3 and -2.7 gives -2. NaN, infinity and magnitudes from
// 2147483647 up give 0, because converting a double that does not fit an int is undefined.
int to_int(double v) { return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? int(v) : 0; }

// Whether the text starts like a number (blanks, a sign, then a digit or a separator and a digit).
bool numeric(const char16_t* t)
{
    while (*t == u' ' || *t == u'\t' || *t == u'\n' || *t == u'\r') ++t;
    // One sign and one separator at most, in this order: "-,5" passes, "- 5" does not.
    if (*t == u'+' || *t == u'-') ++t;
    if (*t == u'.' || *t == u',') ++t;
    return *t >= u'0' && *t <= u'9';
}

// A value that is not a number counts as not zero.
uint8_t nonzero(const char16_t* text, double v) { return !numeric(text) || v != 0 ? 1 : 0; }

// Pairs an element name with the setter for its field. Each setter gets both targets, the raw text
// and its number, and uses what it needs. The lambdas capture nothing, which lets them convert to
// plain function pointers.
struct Field {
    const char16_t* name;
    void (*set)(DimStyle*, DimStyleTexts*, const char16_t* text, double v);
};

// The field owns its string. Empty text releases it and stores null, so that a later set or free
// does not meet the released pointer.
void set_text(char16_t** field, const char16_t* text)
{
    if (text[0]) {
        str_set_copy(field, text);
    } else {
        mem_heap_free(*field);
        *field = nullptr;
    }
}

// A new setting needs only a row here. Flags differ in how they read their value: through nonzero,
// "0.5" and any text that is no number give 1, whereas mass_ohne_mhl goes through to_int, where
// "0.5" becomes 0 and so false. The two tolerances are stored as magnitudes, so -0.2 is kept as
// 0.2.
const Field kFields[] = {
    {u"mass_dezimalen", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) {
         // Larger values are cut to DIM_DECIMALS_MAX instead of being refused.
         const int d = to_int(v);
         s->mass_dezimalen = d < DIM_DECIMALS_MAX ? d : DIM_DECIMALS_MAX;
     }},
    {u"mass_text_stift", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_text_stift = dim_pen_clamp(to_int(v)); }},
    {u"mass_linien_stift", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_linien_stift = dim_pen_clamp(to_int(v)); }},
    {u"mass_hilfslinien_stift",
     [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_hilfslinien_stift = dim_pen_clamp(to_int(v)); }},
    {u"mass_begrenzungs_stift",
     [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_begrenzungs_stift = dim_pen_clamp(to_int(v)); }},
    {u"mass_begrenzungs_typ", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_begrenzungs_typ = to_int(v); }},
    {u"mass_hilfslinien_typ", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_hilfslinien_typ = to_int(v); }},
    {u"mass_layer", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_layer = to_int(v); }},
    {u"mass_lage", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_lage = to_int(v); }},
    {u"mass_architektur_notation",
     [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_architektur_notation = to_int(v); }},
    {u"mass_in_ou", [](DimStyle* s, DimStyleTexts*, const char16_t* t, double v) { s->mass_in_ou = nonzero(t, v); }},
    {u"mass_laenge_abstand_typ",
     [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_laenge_abstand_typ = to_int(v); }},
    {u"mass_mit_dm_zeichen", [](DimStyle* s, DimStyleTexts*, const char16_t* t, double v) { s->mass_mit_dm_zeichen = nonzero(t, v); }},
    {u"mass_ohne_mhl", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_ohne_mhl = to_int(v) != 0; }},
    {u"mass_text_flag", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_text_flag = to_int(v); }},
    {u"ass_display_style", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->ass_display_style = to_int(v); }},
    {u"mass_text_hoehe_mm_oder_inch",
     [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_text_hoehe_mm_oder_inch = v; }},
    {u"mass_text_bzuh", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_text_bzuh = v; }},
    {u"mass_text_abstand_mm", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_text_abstand_mm = v; }},
    {u"mass_begrenzungsgroesse_mm",
     [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_begrenzungsgroesse_mm = v; }},
    {u"mass_laenge_abstand", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_laenge_abstand = v; }},
    {u"mass_archi_dezi_faktor", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_archi_dezi_faktor = v; }},
    {u"mass_toleranz_faktor1", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_toleranz_faktor1 = v; }},
    {u"mass_toleranz_faktor2", [](DimStyle* s, DimStyleTexts*, const char16_t*, double v) { s->mass_toleranz_faktor2 = v; }},
    {u"mass_font_name", [](DimStyle* s, DimStyleTexts*, const char16_t* t, double) {
         // Unlike the other texts, an empty font name keeps the font set before.
         if (t[0]) str_set_copy(&s->mass_font_name, t);
     }},
    {u"mass_stil_name", [](DimStyle* s, DimStyleTexts*, const char16_t* t, double) { set_text(&s->mass_stil_name, t); }},
    {u"mass_toleranz_plus", [](DimStyle*, DimStyleTexts* x, const char16_t*, double v) { x->mass_toleranz_plus = std::fabs(v); }},
    {u"mass_toleranz_minus", [](DimStyle*, DimStyleTexts* x, const char16_t*, double v) { x->mass_toleranz_minus = std::fabs(v); }},
    {u"mass_stil_vortext", [](DimStyle*, DimStyleTexts* x, const char16_t* t, double) { set_text(&x->mass_stil_vortext, t); }},
    {u"mass_stil_nachtext", [](DimStyle*, DimStyleTexts* x, const char16_t* t, double) { set_text(&x->mass_stil_nachtext, t); }},
    {u"mass_stil_untertext", [](DimStyle*, DimStyleTexts* x, const char16_t* t, double) { set_text(&x->mass_stil_untertext, t); }},
};

// The children of the document element, each overwriting its field.
int read_children(NormalizedXmlReader* r, DimStyle* style, DimStyleTexts* texts, const char16_t* ns)
{
    // Fields are written as their elements are read, so a failure further down returns -1 with the
    // earlier ones already changed. When an element occurs twice, the later one wins.
    for (;;) {
        const int at = xml_next_element(r, 1);
        // 1 is the regular end of the children; any other value but 0 is a read failure.
        if (at == 1) return 0;
        if (at != 0) return -1;
        const char16_t* name = nullptr;
        const char16_t* uri = nullptr;
        xml_reader_local_name(r, &name);
        xml_reader_namespace_uri(r, &uri);
        const Field* f = nullptr;
        for (const Field& k : kFields)
            if (str_compare(name, k.name, 0) == 0) f = &k;
        // An unknown name or a foreign namespace is not an error. The whole subtree is skipped, so
        // that elements nested in it are not taken for settings.
        if (!f || str_compare(uri, ns, 0) != 0) {
            if (xml_skip_subtree(r) != 0) return -1;
            continue;
        }
        char16_t* text = nullptr;
        if (xml_read_text_alloc(&text, r) < 0) return -1;
        // An element without text may leave a null pointer; setters read t[0], so they get an
        // empty string instead.
        const char16_t* value = text ? text : u"";
        f->set(style, texts, value, str_to_double(value));
        // The text is freed after each element, so a setter that keeps it has to copy it.
        mem_heap_free(text);
    }
}

// The index selects both the remembered path and the default style to overwrite, so the two belong
// together.
int load(ProjectModel* model, int which, const char16_t* name)
{
    char16_t* path = model->annotation.dim_settings_paths[which];
    // The path is looked up only while the model's buffer is empty; later loads reuse what it
    // holds, even when the file name would now resolve elsewhere. The 260 passed is the size given
    // for that buffer.
    if (!path[0] && dirs_settings_file(path, 260, name, 1, 1) < 0) return -1;
    return dim_settings_xml_read(dim_style_default_get(model, which), dim_style_default_texts_get(model, which), path);
}

}  // namespace

// Returns 0 only when the document element has the expected name and namespace and its children
// were read to the end. Settings without an element in the file keep their values.
int dim_settings_xml_read(DimStyle* style, DimStyleTexts* texts, const char16_t* path)
{
    if (!path || !path[0]) return -1;
    NormalizedXmlReader* r = nullptr;
    if (xml_reader_open_file(&r, path) != XML_S_OK) return -1;
    // Stays -1 unless the children are read, which covers a wrong document element and a failed
    // copy alike.
    int rc = -1;
    const char16_t* name = nullptr;
    const char16_t* uri = nullptr;
    if (xml_next_element(r, 1) == 0 && xml_reader_local_name(r, &name) == XML_S_OK &&
        xml_reader_namespace_uri(r, &uri) == XML_S_OK && str_compare(name, u"mass-definitions", 0) == 0 &&
        xml_namespace_matches(uri, XML_NS_DIMENSION_SETTINGS)) {
        // The namespace is copied because the reader owns the string and moves on while the
        // children are read. Children are compared with the namespace the document itself uses,
        // not with the constant.
        char16_t* ns = nullptr;
        if (str_set_copy(&ns, uri) == 0) rc = read_children(r, style, texts, ns);
        mem_heap_free(ns);
    }
    // Everything after a successful open runs through here, so the reader is released on failure
    // too.
    xml_reader_free(r);
    return rc;
}

int dim_settings_load(ProjectModel* model) { return load(model, DIM_STYLE_MODEL, u"ormix_mass_settings.txt"); }

int dim_plot_settings_load(ProjectModel* model) { return load(model, DIM_STYLE_PLOT, u"ormix_plot_mass_settings.txt"); }
