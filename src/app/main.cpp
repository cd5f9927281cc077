#include <wx/app.h>

#include "app/appwx.h"
#include "core/timeline.h"

wxIMPLEMENT_APP_NO_MAIN(CTesmaApp);

int main(int argc, char** argv)
{
    timeline_mark("main");
    return wxEntry(argc, argv);
}
