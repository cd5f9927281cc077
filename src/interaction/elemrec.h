// The record of the objects of the last element command, and the marks of texts and
// leaders that a command's clean-up clears.
#pragma once

struct IntList;
struct ProjectModel;

// Replaces the recorded part ids (mode 4 when set_mode) and, unless ids_only, their
// faces, edges and points; -3 with ids_only, else 0 (a list that cannot grow is empty).
int elem_record_parts(ProjectModel* model, const IntList* parts, int set_mode, int ids_only);
// Mode 5; appends the objects (the list grows until the document is cleared). 0.
int elem_record_objects(ProjectModel* model, const IntList* objects);
// Records the parts first..part count as elem_record_parts does.
int elem_record_parts_from(ProjectModel* model, int first);

// Clears the selected and highlight marks of every text and the marks of the leaders;
// the number of marks that were set.
int sel_annot_marks_clear(ProjectModel* model);
// Clears the selected mark of each listed text index.
void text_marks_clear(ProjectModel* model, const IntList* texts);
