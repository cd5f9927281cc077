#include <wx/app.h>

#include "app/appwx.h"
#include "core/timeline.h"
#include "ogl2/oglcontext.h"

wxIMPLEMENT_APP_NO_MAIN(CTesmaApp);

int main(int argc, char** argv)
{
    timeline_mark("main");
    // Before the toolkit opens the display.
    ogl2_context_bind_in_background(1);
    return wxEntry(argc, argv);
}
