// Removing the hatch definitions and symbol patterns nothing refers to any more.
#include "appearance/hatchpurge.h"

#include "appearance/hatchdef.h"
#include "appearance/hatchpat.h"
#include "model/refclosure.h"

int hatch_purge_unused(ProjectModel* model)
{
    // File references (0x04) are examined too but stay: other tables hold them.
    RefClosure closure{};
    const int rc = model_reachability_compute(model, 0x14, &closure);
    // A pass that ran out of memory left entities unmarked that are in use: keep all.
    if (rc < 0) {
        model_closure_free(&closure);
        return rc;
    }
    // Ids stay as they are, so face records keep naming the same definitions; their
    // cached indexes are checked against the ids before use.
    for (int i = hatch_def_count(model); i >= 1; --i)
        if (!model_closure_includes(42, i, &closure)) hatch_def_remove(model, i);
    for (int i = hatch_pattern_count(model); i >= 1; --i)
        if (!model_closure_includes(43, i, &closure)) hatch_pattern_delete(model, i);
    model_closure_free(&closure);
    return rc;
}
