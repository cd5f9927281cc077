// The label text of a banded edge: the strip's material name and its thickness as a length.
#include <string>

#include "app/fmtvalue.h"
#include "app/options.h"
#include "core/mathdeg.h"
#include "core/str.h"
#include "model/bandstrip.h"

namespace {

// With the banding text setting, a name that already names its value (a comma followed
// by more text) stands as it is, and a trailing comma goes.
bool name_carries_value(std::u16string* name)
{
    size_t comma = name->rfind(u',');
    if (comma == std::u16string::npos) return false;
    if (name->find_first_not_of(u' ', comma + 1) != std::u16string::npos) return true;
    name->erase(comma);
    return false;
}

}  // namespace

int banding_edge_text(ProjectModel* model, int edge, char16_t** out)
{
    const char16_t* stored = banding_edge_material_name(model, edge);
    std::u16string text = stored ? stored : u"";
    if (opt_banding_text_flag_get(model) && name_carries_value(&text)) {
        str_set_copy(out, text.c_str());
        return 0;
    }
    const double t = banding_edge_thickness(model, edge);
    if (t > math_tolerance) {
        if (!text.empty()) text += u", ";
        text += fmt_length_text_project(model, t);
    }
    str_set_copy(out, text.c_str());
    return 0;
}
