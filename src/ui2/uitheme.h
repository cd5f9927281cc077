// The colour theme of bars, dialogs and owner-drawn controls.
#pragma once

// Drops the cached theme brushes (the special pens changed).
void ui2_theme_cache_reset();
// Invalidates the main frame with all its children.
void ui2_main_frame_redraw_all();
