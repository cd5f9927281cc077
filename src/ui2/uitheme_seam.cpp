// Stand-in until the UI's theme brushes land.
#include "ui2/uitheme.h"

void ui2_theme_cache_reset() {}
void ui2_main_frame_redraw_all() {}
