#include "ui2/framemode.h"

// No frame exists until the UI framework creates one.
Ui2MainFrame* ui2_main_frame_get() { return nullptr; }
int ui2_frame_mode_get(Ui2MainFrame*) { return 1; }
void ui2_frame_mode_set(Ui2MainFrame*, int) {}
