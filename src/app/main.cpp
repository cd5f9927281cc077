#include <wx/app.h>

#include "app/appwx.h"
#include "platform/memtune.h"

wxIMPLEMENT_APP_NO_MAIN(CTesmaApp);

int main(int argc, char** argv)
{
    mem_tune_process(argc, argv);
    return wxEntry(argc, argv);
}
