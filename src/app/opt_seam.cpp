// Least bodies of option services until the option fields hold them.
#include "app/options.h"

#include "core/str.h"

namespace {
int sections_in_axo = 0;
int wsl_flat_update = 0;
int layout_mode = 1;
ViewLayout layout{{5, 5, 1, 2, 3}};
char16_t label_buffer[256];
}  // namespace

int opt_current_world_get(ProjectModel*) { return 0; }
int opt_sections_in_axo_get(ProjectModel*) { return sections_in_axo; }
void opt_sections_in_axo_set(ProjectModel*, int value) { sections_in_axo = value; }
int opt_fast_graphics_get(ProjectModel*) { return 0; }
void opt_view_layout_get(ProjectModel*, ViewLayout* out) { *out = layout; }
void opt_view_layout_set(ProjectModel*, const ViewLayout* in) { layout = *in; }
int opt_view_layout_mode_get(ProjectModel*) { return layout_mode; }
void opt_view_layout_mode_set(ProjectModel*, int mode) { layout_mode = mode; }
int opt_wsl_flat_update_get(ProjectModel*) { return wsl_flat_update; }
void opt_wsl_flat_update_set(ProjectModel*, int value) { wsl_flat_update = value; }

const char16_t* fmt_label_text_clean(const char16_t* text)
{
    int n = 0;
    for (const char16_t* p = text; p && *p && n < 255; ++p)
        if (*p != u'$') label_buffer[n++] = *p;
    label_buffer[n] = 0;
    return label_buffer;
}

int attr_dialog_objects_edit(ProjectModel*, const IntList*, int, int) { return 0; }
