// Start-up timeline: with ORMIX_TIMELINE set in the environment, each mark prints the
// milliseconds since the process started and its label to stderr, so that a launch can
// be read step by step from the outside. Unset, a mark costs one test of a flag.
//   ORMIX_TIMELINE=1  marks only
//   ORMIX_TIMELINE=2  also waits for the GL at the marks that ask for it (each render
//                     pass), so that a pass's mark includes its drawing
#pragma once

// 0 (off), 1 or 2, as the variable says; read once.
int timeline_level();

// Prints "timeline <ms> <resident MiB> <label>" when the timeline is on.
void timeline_mark(const char* label);
