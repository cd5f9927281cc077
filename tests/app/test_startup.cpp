// Start-up and exit of the program object under the toolkit (needs a display).
#include "app/appwx.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/appstart.h"
#include "app/cmdexec.h"
#include "support/evlogring.h"
#include "ui2/accel.h"
#include "ui2/framemode.h"

TEST(StartUp, QuitOptionRunsEveryStepInOrderAndExitsCleanly)
{
    static int argc = 2;
    static char name[] = "app_tests";
    static char quit[] = "-quit";
    static char* argv[] = {name, quit, nullptr};
    EvlogTestRing ring;
    auto* app = new CTesmaApp;
    wxApp::SetInstance(app);
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "the toolkit did not start (no display?)";
    ASSERT_TRUE(wxTheApp->CallOnInit());
    EXPECT_NE(ui2_main_frame_get(), nullptr);
    EXPECT_NE(accel_modified_table_get(), nullptr);

    std::vector<int64_t> milestones;
    bool finished = false;
    auto records = ring.records();
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->message() == APP_EVENT_MILESTONE) milestones.push_back(it->fields[1].i);
        if (it->message() == APP_EVENT_STARTED) finished = true;
    }
    EXPECT_EQ(milestones, (std::vector<int64_t>{4, 6, 7, 8, 9, 11, 12}));
    EXPECT_TRUE(finished);

    EXPECT_EQ(wxTheApp->OnRun(), 0);  // the posted quit ends the loop at once
    wxTheApp->OnExit();
    wxEntryCleanup();
    EXPECT_EQ(ui2_main_frame_get(), nullptr);
    EXPECT_EQ(accel_modified_table_get(), nullptr);
}
