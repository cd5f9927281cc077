// The attributes dialog as the document opens it for a selection. The dialog belongs to
// the application shell, above the model, so the model reaches it through one hook.
#pragma once

struct IntList;
struct ProjectModel;

// The dialog for the listed objects of an entity kind (4 parts, 6 groups, 17 attribute
// objects); mode 1 edits in place.
using AttrDialogHook = int (*)(ProjectModel* model, const IntList* objects, int kind, int mode);
// Installed by the application at start-up (app/appstart.cpp); without it nothing is edited.
AttrDialogHook model_attr_dialog_hook_set(AttrDialogHook hook);

// What the dialog answers; 0 without hook.
int model_attr_dialog_edit(ProjectModel* model, const IntList* objects, int kind, int mode);
