// The count of live drop targets. When the last one goes the UI loop is woken, so an
// exit that waited for it is noticed without another event.
#pragma once

// One more target lives; 1.
int app_drop_target_add();
// One target fewer; wakes the UI loop when none is left. The count after the release
// (never below 0).
int app_drop_target_release();
int app_drop_target_count();
