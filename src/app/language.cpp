#include "app/language.h"

int lang_langid_get()
{
    // English until the language selection reads the user's choice.
    return 0x0409;
}

void lang_select() {}
