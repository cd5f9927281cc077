// The terms and conditions: accepted once before the program starts (the acceptance
// is kept in a marker file in the user's settings folder) and readable again later.
#pragma once

// 0 when accepted (now or before), -3 when the user cancelled, -1 otherwise.
int dlg_terms_prompt();
// Shows the terms to read: 0 for OK, 253 for Cancel, 255 otherwise.
int dlg_terms_show(int mode);
// The dialog of the terms and the news on the text resource name of type, captioned
// with string caption_id: 1 accepted or OK, 2 cancelled, -1 when it could not run.
int agb_news_dialog_run(int info_only, const char16_t* name, const char16_t* type, int caption_id);
// Answers the terms and news dialogs in place of the user: 1 accept (or OK), 2 cancel. Null
// restores the dialog.
using TermsAnswer = int (*)(int info_only, const char16_t* text);
void dlg_terms_answer_set(TermsAnswer answer);
