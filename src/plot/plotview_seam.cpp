// Least bodies of the plot view's album services until the plot output lands.
#include "plot/plotview.h"

#include "album/albumtables.h"

void plot_album_refresh(ProjectModel*, int) {}
int plot_display_sheet_index(ProjectModel*) { return 0; }
void plot_show_sheet(ProjectModel* model, int sheet) { sheet_make_current(model, sheet); }
