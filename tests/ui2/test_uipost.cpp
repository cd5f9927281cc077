// Results of the workers for windows that went: a file list and a preview destroyed while
// their scan and picture wait on the pool get nothing (AddressSanitizer sees any event
// handed to freed memory, LeakSanitizer any result not freed), a window still there gets
// its own.
#include "ui2/uipost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include <wx/choice.h>
#include <wx/frame.h>

#include "core/enc.h"
#include "platform/workpool.h"
#include "support/fifo.h"
#include "support/wxsession.h"
#include "ui2/filelist.h"
#include "ui2/filescan.h"
#include "ui2/preview.h"
#include "ui2/thumbs.h"

namespace {

// Keeps every worker of the pool waiting until released: what is queued after it runs
// only then.
struct PoolHold {
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    PoolHold()
    {
        for (int i = 0; i < 4; ++i) work_pool_submit([f = released] { f.wait(); }, 0);
    }
    void release() { go.set_value(); }
};

void settle()
{
    work_pool_drain();
    for (int i = 0; i < 10000 && wxTheApp->HasPendingEvents(); ++i) wxTheApp->ProcessPendingEvents();
}

// Counts what reaches it, in a counter that outlives it.
struct Counting : wxEvtHandler {
    int* count;
    Ui2PostRef post = ui2_post_address_open(this);
    explicit Counting(int* c) : count(c)
    {
        Bind(UI2_EVT_FILE_BATCH, [this](wxThreadEvent& e) {
            ++*count;
            file_batch_free(e.GetPayload<FileBatch*>());
        });
        Bind(UI2_EVT_THUMBNAIL_DONE, [this](wxThreadEvent& e) {
            ++*count;
            thumb_item_free(e.GetPayload<ThumbItem*>());
        });
    }
    ~Counting() override { ui2_post_address_close(post); }
};

}  // namespace

TEST(WorkerResults, AHandlerThatWentGetsNoneAndTheResultsAreFreed)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    TestFolder folder;
    for (const char* name : {"a.omo", "b.omo"}) std::ofstream(folder.path + "/" + name) << "x";
    const std::u16string dir = enc_wide_from_path_bytes(folder.path);
    int gone_count = 0, kept_count = 0;
    auto* gone = new Counting(&gone_count);
    Counting kept(&kept_count);
    int scan = 0;
    {
        PoolHold hold;
        ASSERT_EQ(file_scan_async(dir.c_str(), u"*.omo", gone->post, &scan), 3);
        ASSERT_EQ(thumb_request_render(nullptr, 0, 8, 8, gone->post, 1, 1), 0);
        ASSERT_EQ(file_scan_async(dir.c_str(), u"*.omo", kept.post, &scan), 3);
        ASSERT_EQ(thumb_request_render(nullptr, 0, 8, 8, kept.post, 2, 1), 0);
        delete gone;
        hold.release();
    }
    settle();
    EXPECT_EQ(gone_count, 0);
    EXPECT_EQ(kept_count, 2);  // one batch, one picture

    // Results already queued when the handler goes are not handed to it either.
    gone_count = 0;
    gone = new Counting(&gone_count);
    ASSERT_EQ(thumb_request_render(nullptr, 0, 8, 8, gone->post, 3, 0), 0);  // made here, queued
    delete gone;
    settle();
    EXPECT_EQ(gone_count, 0);
    // No address at all: the result is freed at once.
    ui2_post(nullptr, new wxThreadEvent(UI2_EVT_FILE_BATCH), nullptr);
}

TEST(WorkerResults, ControlsDestroyedWhileTheirWorkersWait)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    TestFolder folder;
    for (int i = 0; i < 3; ++i) std::ofstream(folder.path + "/p" + std::to_string(i) + ".omo") << "x";
    const std::u16string dir = enc_wide_from_path_bytes(folder.path);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "results");
    auto* staying = new wxChoice(frame, wxID_ANY);
    ASSERT_EQ(ui2_file_list_install(staying), 0);
    {
        PoolHold hold;
        auto* list = new wxChoice(frame, wxID_ANY);
        ASSERT_EQ(ui2_file_list_install(list), 0);
        EXPECT_EQ(ui2_file_list_folder_set(list, dir.c_str(), 1), 3);
        auto* preview = new Ui2Preview(frame);
        preview->SetSize(64, 64);
        preview->ShowFile((dir + u"/p0.omo").c_str());
        preview->ShowAppearance("record", 6);
        EXPECT_EQ(ui2_file_list_folder_set(staying, dir.c_str(), 1), 3);
        list->Destroy();
        preview->Destroy();
        for (int i = 0; i < 10 && wxTheApp->HasPendingEvents(); ++i) wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();  // the windows are gone from here
        hold.release();
    }
    settle();
    EXPECT_EQ(staying->GetCount(), 3u);
    frame->Destroy();
    WxSession::pump(2);
}
