// Inside the control list: the windows of each kind, their notifications and the
// descriptor housekeeping that the list's files share.
#pragma once
#include "ui2/ctllist.h"

// Creates the windows of the kind: 1 without an owner (no window), 0, or -1 when a
// window cannot be made. Raises the list's suppression while it runs.
int ctl_windows_create(ControlList* list, ControlDesc* d, const char16_t* text);
// Destroys the descriptor's windows and clears their pointers.
void ctl_windows_destroy(ControlDesc* d);
// Binds the notifications of the descriptor's windows to the list's event handling.
void ctl_events_bind(ControlList* list, ControlDesc* d);
void ctl_callbacks_free(ControlDesc* d);
// Drops removed descriptors (kind 0), keeping the order of the rest.
void ctl_compact(ControlList* list);
// The initial number of a number edit: the text's leading base-10 integer, 1 without one.
int ctl_number_text_value(const char16_t* text);
