#include "model/attrdlghook.h"

namespace {
AttrDialogHook dialog_hook;
}  // namespace

AttrDialogHook model_attr_dialog_hook_set(AttrDialogHook hook)
{
    AttrDialogHook old = dialog_hook;
    dialog_hook = hook;
    return old;
}

int model_attr_dialog_edit(ProjectModel* model, const IntList* objects, int kind, int mode)
{
    return dialog_hook ? dialog_hook(model, objects, kind, mode) : 0;
}
