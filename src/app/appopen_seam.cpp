#include "app/appopen.h"

#include "app/cmdhist.h"
#include "model/model.h"
#include "projfile/pfload.h"

// The full open routine (recent files, observers, views) comes with the open commands;
// this is its core: an empty document, then the load with the viewer's options.
int app_open_project_path(ProjectModel* model, const char16_t* path, int* asked_album)
{
    model_reset(model, 0, 1);
    int rc = projfile_load(model, path, 2, 1, 1, 1, 1, asked_album);
    cmd_history_state_set(model, 0);
    return rc;
}
