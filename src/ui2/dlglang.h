// The language choice.
#pragma once

struct ProjectModel;

// Offers the native names of the enabled UI languages with the current one selected.
// 0 with the chosen row's language id and command (or, with at most one language, the
// current id and no command), -1 when the user cancelled.
int dlg_language_choose(ProjectModel* model, int current_id, int* language_id, int* command);
// Tests answer the choice: a function given the names and the preselected 1-based
// position that returns the chosen position, or 0 for a cancel. Null restores the dialog.
using DlgChoiceAnswer = int (*)(const char16_t* const* names, int count, int selected);
void dlg_language_answer_set(DlgChoiceAnswer answer);
