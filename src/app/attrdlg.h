// The attributes dialog: one read-only row per attribute that applies to the kind of
// the shown parts, groups or attribute-only objects, "<Different>" where their values
// differ, and a "Sort order" button that reorders the rows while the dialog is open.
#pragma once

class wxWindow;
struct ControlList;
struct IntList;
struct ProjectModel;

// The attribute ids of the rows for an entity kind (4, 6, 17): the fixed leading order,
// then every other registry id in ascending order, each only when it applies. 0 or -8001.
int dlg_attributes_row_ids(ProjectModel* model, int kind, IntList* out);
// The value text of attribute id over the objects: the first object's value, or
// "<Different>" when another object's differs. Writes at most size units.
void dlg_attributes_value_text(ProjectModel* model, int kind, const IntList* objects, int id, char16_t* out,
                               int size);
// 0 after OK, -3 after Cancel, negative when the rows could not be built.
int dlg_attributes_run(ProjectModel* model, const IntList* objects, int kind, int mode, int* changed,
                       int first_object, wxWindow* parent);
// dlg_attributes_run with the owner list's window as the parent (none for a null list).
int dlg_attributes_show(ProjectModel* model, const IntList* objects, int kind, int mode, int* changed,
                        int first_object, ControlList* owner);
// The attributes dialog for the listed objects of an entity kind.
int attr_dialog_objects_edit(ProjectModel* model, const IntList* objects, int kind, int mode);
