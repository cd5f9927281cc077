#include "app/fmtrecall.h"

// Nothing is remembered yet: every recall gives the shown value back.
double fmt_recall_exact(double value, const char16_t*) { return value; }
