// Stand-in until the redraw broadcast lands.
#include "interaction/viewredraw.h"

void view_redraw_all() {}
