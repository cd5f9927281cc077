// The system information dialog: read-only rows in three group boxes, one button.
#pragma once

// Shows the dialog when a display is attached: the auto dialog's result (0 OK, -3
// cancelled); 0 without a display.
int ui2_system_info_show();
