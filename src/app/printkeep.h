// The printer and the toolkit's print settings of the last print, kept with the sheet the
// plot view showed, for the session (the viewer never writes the project file). The
// settings are a key file that begins with our marker; the settings block a project file
// brought along stays opaque and is never read as ours.
#pragma once

struct ProjectModel;
class wxPrintDialogData;

// The marker (the key file's group) that starts a settings block written here.
extern const char PRINT_KEEP_MARKER[];

// Stores the data's printer name and the toolkit's settings in the sheet.
void print_settings_keep(ProjectModel* model, int sheet, wxPrintDialogData* data);

// The dialog opens without a long wait for a server that does not answer.
enum : int { PRINT_PRESELECT_WAIT_MS = 1500 };

// Offers the sheet's printer in data when the print server knows it (or it is the
// toolkit's file printer), with the sheet's settings when they are ours. wait_ms bounds
// the question to the server. Returns 1 when the printer was pre-selected.
int print_settings_restore(ProjectModel* model, int sheet, wxPrintDialogData* data, int wait_ms);
