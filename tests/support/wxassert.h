// A failed toolkit assertion fails the running test with the assertion's text: a dialog
// would hang a headless run, and switching assertions off would hide the fault.
#pragma once

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

inline void wx_assert_fails_test(const wxString& file, int line, const wxString& func, const wxString& cond,
                                 const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "toolkit assertion \"" << cond.utf8_str().data() << "\" failed in "
                                                 << func.utf8_str().data() << ": " << msg.utf8_str().data();
}
