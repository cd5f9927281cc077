#include <wx/app.h>

#include "app/appwx.h"

wxIMPLEMENT_APP_NO_MAIN(CTesmaApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
