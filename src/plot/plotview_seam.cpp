// Least bodies of the plot view's album services until the plot output lands.
#include "plot/plotview.h"

void plot_album_refresh(ProjectModel*, int) {}
int plot_display_sheet_index(ProjectModel*) { return 0; }
