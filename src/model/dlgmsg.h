// Message boxes. Every message passes one sink that records it (id and the text a
// user would read); once a display is attached the dialogs are shown too. Messages that
// offer "Don't show this message again!" and were ticked only flash in the prompt line
// for the rest of the run.
#pragma once

struct DlgMessageRecord {
    int id;              // string-table id; 0 for a composed text
    char16_t text[640];  // the text as shown, cut to fit
};

// Shows the string-table message id unless the user suppressed it (offer_check_box
// offers the box; short_flag shortens the flash of a suppressed one).
void dlg_message_show(int id, int offer_check_box, int short_flag, void* owner);
// Shows message id with the path on the line below it.
void dlg_message_path_show(int id, const char16_t* path, void* owner);
void dlg_message_with_path(int id, const char16_t* path, void* owner);
// Shows a composed text (never suppressed); returns the check box state.
int dlg_message_text_show(const char16_t* text, int offer_check_box, int unused, void* owner);

// Shows a composed text under a string-table id; a value name offers "don't show again",
// kept in the settings store (a box the user has turned off is not shown). Returns the
// check box state.
int dlg_message_id_text_show(int id, const char16_t* text, const char* dont_show_value, void* owner);

// The yes/no question (a "?" is added when it has none; at most 510 units): 1 for Yes.
int dlg_yes_no(const char16_t* title, const char16_t* question, int unused);
// The small message dialog with an OK button: 0 for OK, -1 otherwise.
int dlg_message_small(const char16_t* text, void* owner);

// The suppressed messages of the run: loaded from the profile's "Dont_Show" section at
// start-up (the count read), cleared at exit.
int msg_suppressed_load();
void msg_suppressed_clear();
// 1 when the message id is suppressed.
int msg_suppressed_get(int id);
// The remembered axis-dialog choices, from the profile's "Dont_Show_Ax_Dlg" section; the
// count read.
int axis_choices_load();

// The recorded messages, oldest first; the record keeps the last 32.
int dlg_message_count();
const DlgMessageRecord* dlg_message_at(int i);
void dlg_messages_clear();
// How many messages were recorded since the program started (kept or not): a caller
// that compares it before and after a step knows whether the step showed one.
int dlg_message_serial();

// Kinds of dialog handed to an answer.
enum DlgKind : int { DLG_KIND_MESSAGE = 1, DLG_KIND_YES_NO = 2, DLG_KIND_PATH = 3, DLG_KIND_SMALL = 4 };
// Answers in place of the user: for a message the final check box state, for a
// question 1 (Yes) or 7 (No), for the small message 1 (OK). Null: the dialog answers
// when a display is attached, else every dialog is only recorded (OK, box unticked).
using DlgMessageAnswer = int (*)(int kind, int id, const char16_t* text, int offer_check_box);
void dlg_message_answer_set(DlgMessageAnswer answer);
// The program attaches its display once the main frame exists.
void dlg_message_display_attach(int attached);
// 1 once a display is attached and the program's dialogs may be shown.
int dlg_message_display_attached();

// The dialogs that show the messages once a display is attached. Installed by the app at
// start-up (app/appstart.cpp: ui2's dlg_message_display_wx); without them messages are
// only recorded.
struct DlgMessageDisplay {
    // 1 when dialogs can be shown now.
    int (*can_show)();
    // Shows the dialog of that kind; title null for the product's, path the line under
    // the text of DLG_KIND_PATH. Returns the answer as a DlgMessageAnswer does.
    int (*run)(int kind, int id, const char16_t* text, int offer_check_box, const char16_t* title,
               const char16_t* path);
};
// Returns the previous table; null removes it.
const DlgMessageDisplay* dlg_message_display_set(const DlgMessageDisplay* display);
