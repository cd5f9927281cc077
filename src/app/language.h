// The UI language of the program.
#pragma once

// The UI language id (primary language | sublanguage << 10), e.g. 0x0409.
int lang_langid_get();

// Selects the UI language at start-up (stored choice, else the system's) and sets the
// numeric C locale.
void lang_select();
