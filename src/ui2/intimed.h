// A timed semi-modal wait: a mode-2 input session that ends after a time or on the
// first input event.
#pragma once

// Waits seconds * 0.4 or until an event arrives; the event kind, 0 on time-out.
unsigned long long input_session_timed_wait(double seconds);
