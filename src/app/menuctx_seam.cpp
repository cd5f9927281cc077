// Least object part of the view's context menu until picking lands: nothing is picked,
// so no object items are added and a chosen object command runs without argument.
#include "app/menuctx.h"

#include "app/cmdexec.h"

int menu_view_context_objects(ProjectModel*, wxMenu*) { return 0; }

void menu_view_context_run_object(ProjectModel* model, int id) { cmd_execute(model, id, nullptr); }
