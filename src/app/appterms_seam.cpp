#include "app/appterms.h"

// The terms dialog comes with the texts of the program; until then nothing is asked.
int dlg_terms_prompt() { return 0; }
