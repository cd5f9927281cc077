#include <cstdio>

#include <wx/app.h>
#include <wx/debug.h>

#include "app/appargs.h"
#include "app/appusage.h"
#include "app/appwx.h"
#include "app/sysinfo.h"
#include "core/timeline.h"
#include "ogl2/oglcontext.h"

wxIMPLEMENT_APP_NO_MAIN(CTesmaApp);

namespace {

// A failed toolkit assertion is a fault of ours: it goes to stderr, where the desktop tests
// look for it, instead of a dialog that stops the user.
void assertion_report(const wxString& file, int line, const wxString& func, const wxString& cond,
                      const wxString& msg)
{
    std::fprintf(stderr, "ormix-viewer: toolkit assertion \"%s\" failed in %s (%s:%d): %s\n",
                 cond.utf8_str().data(), func.utf8_str().data(), file.utf8_str().data(), line,
                 msg.utf8_str().data());
}

}  // namespace

int main(int argc, char** argv)
{
    // --help, --version and a mistyped option are answered before any display is needed.
    const int usage = app_command_line_usage(argc, argv, stdout, stderr);
    if (usage >= 0) return usage;
    timeline_mark("main");
    // The environment is written here or nowhere: the toolkit's threads read it later.
    xr_loader_quiet_start();
    // Before the toolkit opens the display.
    ogl2_context_bind_in_background(1);
    wxSetAssertHandler(assertion_report);
    app_main_args_keep(argc, argv);
    const int code = wxEntry(argc, argv);
    // The toolkit ends an early start with -1 whatever the reason: say which it was.
    return app_wx_start_exit_code() != 0 ? app_wx_start_exit_code() : code;
}
