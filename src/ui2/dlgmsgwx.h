// The small message dialogs on the semi-modal base: the yes/no question, the message
// with a path under it and the short message. Their buttons end them at once (Yes or
// OK 1, No 7, Cancel 2); the middle mouse button acts as Yes or OK, the right one as
// No or Cancel.
#pragma once
#include <wx/string.h>

struct DlgMessageDisplay;

// The message dialogs of wx, for model/dlgmsg (dlg_message_display_set).
const DlgMessageDisplay* dlg_message_display_wx();

// kind: DLG_KIND_YES_NO, DLG_KIND_PATH (path under the text) or DLG_KIND_SMALL.
int dlg_small_dialog_run(int kind, const wxString& caption, const wxString& text, const char16_t* path);
