// The program's application object started as main() starts it, for the tests of the
// whole program: the terms count as accepted and every message is answered without a user.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "app/appterms.h"
#include "app/appwx.h"
#include "model/dlgmsg.h"
#include "support/wxassert.h"

inline void start_unattended(int& argc, char** argv)
{
    wxApp::SetInstance(new CTesmaApp);
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "the toolkit did not start (no display?)";
    wxSetAssertHandler(wx_assert_fails_test);
    dlg_terms_answer_set([](int, const char16_t*) { return 1; });
    dlg_message_answer_set([](int kind, int, const char16_t*, int) { return kind == DLG_KIND_YES_NO ? 7 : 0; });
    ASSERT_TRUE(wxTheApp->CallOnInit());
}

// The exit of a program that start_unattended started, once its loop has run: the
// answers go back to the user and the next test starts without our messages.
inline void finish_unattended()
{
    wxTheApp->OnExit();
    wxEntryCleanup();
    dlg_terms_answer_set(nullptr);
    dlg_message_answer_set(nullptr);
    dlg_messages_clear();
}
