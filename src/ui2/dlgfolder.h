// The folder picker.
#pragma once

// Shows the folder picker starting at folder (capacity units, in and out) with title.
// 0 when a folder was chosen (folder then holds it), -1 otherwise (folder unchanged).
// Either way the folder text ends with a separator.
int dlg_folder_browse(char16_t* folder, int capacity, const char16_t* title);
// Tests answer the picker: a function given the start folder that returns the chosen
// one, or null for a cancel. Null restores the dialog.
using DlgFolderAnswer = const char16_t* (*)(const char16_t* start);
void dlg_folder_answer_set(DlgFolderAnswer answer);
