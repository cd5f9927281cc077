// Message boxes. Every message passes one sink that records it (id and the text a
// user would read); the frame shows it when a display is attached.
#pragma once

struct DlgMessageRecord {
    int id;              // string-table id; 0 for a composed text
    char16_t text[640];  // the text as shown, cut to fit
};

// Shows the string-table message id (flags and owner are the dialog's options).
void dlg_message_show(int id, int offer_check_box, int short_flag, void* owner);
// Shows message id with the path on the line below it.
void dlg_message_path_show(int id, const char16_t* path, void* owner);
// Shows a composed text; returns the check box state (0 while recorded only).
int dlg_message_text_show(const char16_t* text, int offer_check_box, int unused, void* owner);

// Shows a composed text under a string-table id; a value name offers "don't show again",
// kept in the settings store (a box the user has turned off is not shown). Returns the
// check box state.
int dlg_message_id_text_show(int id, const char16_t* text, const char* dont_show_value, void* owner);

// The recorded messages, oldest first; the record keeps the last 32.
int dlg_message_count();
const DlgMessageRecord* dlg_message_at(int i);
void dlg_messages_clear();

// The small message dialog with an OK button: 0 for OK, -1 otherwise (recorded: 0).
int dlg_message_small(const char16_t* text, void* owner);
