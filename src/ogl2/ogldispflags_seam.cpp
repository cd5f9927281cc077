// Until the 3-D view window keeps its own display record, its render flags are the
// start value that the view options give every view.
#include "model/options.h"
#include "ogl2/ogldisplay.h"

int ogl2_proj_display_render_flags_get(Ogl2ProjDisplay* view, int* flags)
{
    if (!view) return 0;
    *flags = int(opt_view_render_flags());
    return 1;
}
