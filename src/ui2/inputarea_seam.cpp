#include "ui2/inputarea.h"

// The input area and the bars come with the main frame.
void ui2_input_area_relayout_post() {}
void ui2_input_area_relayout_now() {}
void ui2_frame_invalidate(Ui2MainFrame*) {}
void ui2_footer_bar_invalidate(Ui2MainFrame*) {}
