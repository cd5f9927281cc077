// The viewer's manual: the PDF of the UI language (else English, then German) from the
// shared data folder, opened with the desktop's PDF program.
#pragma once

// The four file names tried (256 units each).
void app_manual_names(int command, char16_t (*slots)[256]);
// 0 when a manual was opened, -1 otherwise (message 22739 names the first path tried).
int app_manual_open(int command);
// Opens an existing file with the desktop's program; tests replace it. 0 when started.
using ManualOpener = int (*)(const char16_t* path);
void app_manual_opener_set(ManualOpener opener);
