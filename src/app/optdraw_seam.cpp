// Stand-in until these option fields land: the built-in defaults.
#include "app/optview.h"

int opt_edge_filter_get(ProjectModel*) { return 0; }
int opt_hidden_edge_pen_get(ProjectModel*) { return 17; }
int opt_hidden_edge_linetype_get(ProjectModel*) { return 4; }
int opt_highlight_factor_get(ProjectModel*) { return 2; }
int opt_show_wsflag_parts_get(ProjectModel*) { return 1; }
int opt_quick_texture_align_get(ProjectModel*) { return 0; }
double opt_ambient_light_get(ProjectModel*) { return 0.45; }
