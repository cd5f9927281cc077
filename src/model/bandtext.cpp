// Banding texts: a material name with its thickness as a length, and the values a
// name may carry after its first comma ("Oak, 12.5" names its own price or size).
#include <string>

#include "model/fmtinput.h"
#include "model/fmtvalue.h"
#include "model/options.h"
#include "core/mathdeg.h"
#include "core/str.h"
#include "model/bandstrip.h"
#include "model/header.h"

namespace {

// A number beyond the tolerance after the first comma.
bool has_comma_value(ProjectModel* model, const char16_t* text, double* value)
{
    unsigned char present = 0;
    // Only a return of 1 counts as a value; the presence byte is required by the call and not
    // looked at.
    return fmt_comma_value_parse(model, text, value, &present) == 1;
}

// Erases from the comma to the end, so "Oak,  " becomes "Oak", while "Oak, matt" stays whole
// because its last non-blank is no comma.
void cut_bare_trailing_comma(std::u16string* s)
{
    const size_t last = s->find_last_not_of(u' ');
    if (last != std::u16string::npos && (*s)[last] == u',') s->erase(last);
}

}  // namespace

int fmt_length_mode_for_unit(ProjectModel* model) { return model_unit_is_imperial(model) ? 4 : 1; }

int banding_label_text(ProjectModel* model, double thickness, const char16_t* name, char16_t** out)
{
    // The sign is dropped, so -0.8 and 0.8 give the same label.
    const double t = thickness < 0 ? -thickness : thickness;
    std::u16string text = name ? name : u"";
    if (!text.empty() && opt_banding_text_flag_get(model)) {
        double v = 0;
        // A name that carries its own value is returned unchanged; appending the thickness would
        // put a second number behind it.
        if (has_comma_value(model, text.c_str(), &v)) {
            str_set_copy(out, text.c_str());
            return 0;
        }
        cut_bare_trailing_comma(&text);
    }
    // A thickness within the tolerance adds nothing, and without a name the length stands alone,
    // with no leading comma.
    if (t > math_tolerance) {
        if (!text.empty()) text += u", ";
        text += fmt_length_text_plain(model, t, fmt_length_mode_for_unit(model));
    }
    str_set_copy(out, text.c_str());
    return 0;
}

int banding_edge_label_text(ProjectModel* model, int edge, char16_t** out)
{
    return banding_label_text(model, banding_edge_thickness(model, edge), banding_edge_material_name(model, edge),
                              out);
}

int banding_edge_text(ProjectModel* model, int edge, char16_t** out) { return banding_edge_label_text(model, edge, out); }

int banding_text_values_parse(ProjectModel* model, int cut_at_comma, const char16_t* text, char16_t** name,
                              double* first, int* first_present, double* second, int* second_present)
{
    *first = *second = 0;
    *first_present = *second_present = 1;
    std::u16string s = text ? text : u"";
    const size_t comma = s.find(u',');
    double v = 0;
    if (opt_banding_text_flag_get(model) && comma != std::u16string::npos && has_comma_value(model, s.c_str(), &v)) {
        *first = v;
        // The rest starts after the first comma, so the same parser finds the second value. "Oak,
        // 12.5, 3" gives 12.5, then from " 12.5, 3" the 3, and the name "Oak".
        const std::u16string rest = s.substr(comma + 1);
        const size_t next = rest.find(u',');
        double w = 0;
        if (next != std::u16string::npos && has_comma_value(model, rest.c_str(), &w))
            *second = w;
        else
            *second_present = 0;
        s.erase(comma);
    } else {
        *first_present = *second_present = 0;
        if (opt_banding_text_flag_get(model)) cut_bare_trailing_comma(&s);
        // Without an accepted value the text behind the comma belongs to the name unless the
        // caller wants it cut: "Oak, matt" becomes "Oak" only with cut_at_comma.
        if (cut_at_comma && s.find(u',') != std::u16string::npos) s.erase(s.find(u','));
    }
    str_set_copy(name, s.c_str());
    return 0;
}
