// What a paint of the 3-D view asks of the scene builders: the visibility of every part
// and group, then every geometry kind, whatever the visibility update said (the frame
// draws on); and, for programs without a test fixture, the toolkit and the shared GL
// context to build in. Header-only: only the binaries that link the renderer use it.
#pragma once

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/init.h>

#include "ogl2/oglbuild.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglrender.h"

// A toolkit assertion handler for fuzz targets: an assertion is a finding, so the process
// ends and the fuzzer keeps the input that reached it.
inline void screen_build_assertion_aborts(const wxString& file, int line, const wxString& func, const wxString& cond,
                                          const wxString& msg)
{
    std::fprintf(stderr, "toolkit assertion \"%s\" failed in %s (%s:%d): %s\n", cond.utf8_str().data(),
                 func.utf8_str().data(), file.utf8_str().data(), line, msg.utf8_str().data());
    std::abort();
}

// Starts the toolkit and makes the shared context, once; false without a display. A failed
// toolkit assertion goes to on_assert (a dialog would hang a headless run).
inline bool screen_build_start(wxAssertHandler_t on_assert)
{
    static const bool ready = [on_assert] {
        if (!std::getenv("DISPLAY")) return false;
        static int argc = 1;
        static char name[] = "screen_build";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return false;
        wxSetAssertHandler(on_assert);
        return CreateDumvaZevuroz() == 0;
    }();
    return ready;
}

inline void screen_build_all()
{
    constexpr uint32_t kinds =
        GEOM_FACES | GEOM_SOLID | GEOM_EDGES | GEOM_HIDDEN_EDGES | GEOM_POINTS | GEOM_REFPOINTS | GEOM_HATCH;
    ViewRenderState state{};
    ogl2_gpu_visibility_update(0, 1, 0, 0, 1, &state);
    ogl2_gpu_refresh(kinds);
}
