/*
 * Keeps the drop target count in one plain int; only a release from 1 to 0 wakes idle handling.
 */
#include "app/appdrop.h"

#include <wx/app.h>

namespace {

int live_targets = 0;

}  // namespace

int app_drop_target_add()
{
    ++live_targets;
    return 1;
}

int app_drop_target_release()
{
    if (live_targets > 0 && --live_targets == 0 && wxTheApp) wxWakeUpIdle();
    return live_targets;
}

int app_drop_target_count() { return live_targets; }
