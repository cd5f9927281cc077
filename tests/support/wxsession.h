// A wx application for display tests: started in the constructor, cleaned up in the
// destructor, with events pumped on request. Header-only so that only the test
// binaries that use wx link it.
#pragma once

#include <wx/wx.h>

#include "support/wxassert.h"

class WxTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

struct WxSession {
    WxSession()
    {
        static int argc = 1;
        static char name[] = "ormix_tests";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new WxTestApp);
        ok = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
        wxSetAssertHandler(wx_assert_fails_test);
    }
    ~WxSession()
    {
        if (ok) wxTheApp->OnExit();
        wxEntryCleanup();
    }
    WxSession(const WxSession&) = delete;
    WxSession& operator=(const WxSession&) = delete;

    static void pump(int rounds = 30)
    {
        for (int i = 0; i < rounds; ++i) {
            while (wxTheApp->Pending()) wxTheApp->Dispatch();
            wxTheApp->ProcessIdle();
            wxMilliSleep(2);
        }
    }
    bool ok = false;
};
