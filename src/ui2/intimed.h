// A timed semi-modal wait: a mode-2 input session that ends after a time or on the
// first event the session delivers (a confirm, a cancel such as Esc, a command).
#pragma once
#include <cstdint>

// Waits seconds * 0.4, or with 0 seconds only for an event. cancelled (may be null)
// becomes 1 when a cancel ended the wait, else 0. Returns the kind of the event that
// ended it (INPUT_EV_HANDLE for the time).
uint64_t input_session_timed_wait(double seconds, int* cancelled);
