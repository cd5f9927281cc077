#include "ui2/inputarea.h"

// The input area comes later; until then the frame has nothing to lay out over the views.
void ui2_input_area_relayout_post() {}
void ui2_input_area_relayout_now() {}
