// The file list of a control list: a folder scanned into names without extensions,
// stale batches ignored, and files selected from outside the listing pinned.
#include "ui2/filelist.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <wx/choice.h>
#include <wx/frame.h>

#include "core/enc.h"
#include "support/wxsession.h"
#include "platform/workpool.h"
#include "ui2/filescan.h"

namespace {

// The scan's batches reach the list.
void settle()
{
    work_pool_drain();
    for (int i = 0; i < 10000 && wxTheApp->HasPendingEvents(); ++i) wxTheApp->ProcessPendingEvents();
}

std::u16string wide(const std::string& s)
{
    char16_t buf[1024];
    str_utf8_to_wide_into(s.c_str(), -1, buf, 1024);
    return buf;
}

}  // namespace

TEST(FileList, FolderScanStaleBatchesAndPinnedEntries)
{
    namespace fs = std::filesystem;
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    char dir[] = "/tmp/filelist_XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    for (const char* name : {"a.omo", "b.OMO", "c.txt"}) std::ofstream(fs::path(dir) / name) << "x";
    fs::create_directory(fs::path(dir) / "sub.omo");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "files");
    auto* choice = new wxChoice(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    ASSERT_EQ(ui2_file_list_install(choice), 0);
    EXPECT_EQ(ui2_file_list_folder_set(choice, wide(dir).c_str(), 1), 3);
    settle();
    ASSERT_EQ(choice->GetCount(), 2u);
    EXPECT_EQ(choice->GetString(0), "a");
    EXPECT_EQ(choice->GetString(1), "b");

    // A batch of an earlier scan changes nothing.
    std::u16string late_path = wide(std::string(dir) + "/z.omo");
    FileBatch stale{4, -1, {FileEntry{4, 0, 0, late_path.data()}}};
    EXPECT_EQ(ui2_file_list_batch(choice, &stale), -3);
    EXPECT_EQ(choice->GetCount(), 2u);

    // A listed entry is selected; an unlisted file of the folder is pinned, and a later
    // batch does not list it twice.
    std::u16string a_path = wide(std::string(dir) + "/a.omo");
    FileEntry a{4, 0, 0, a_path.data()};
    EXPECT_EQ(ui2_file_list_select(choice, &a), 1);
    EXPECT_EQ(choice->GetStringSelection(), "a");
    std::ofstream(fs::path(dir) / "z.omo") << "x";
    FileEntry z{4, 0, 0, late_path.data()};
    EXPECT_EQ(ui2_file_list_select(choice, &z), 1);
    EXPECT_EQ(choice->GetStringSelection(), "z");
    EXPECT_EQ(choice->GetCount(), 3u);
    EXPECT_EQ(ui2_file_list_folder_set(choice, wide(dir).c_str(), 1), 3);  // empties, scans again
    EXPECT_EQ(choice->GetCount(), 0u);
    settle();
    EXPECT_EQ(choice->GetCount(), 3u);
    // Outside the folder: nothing selected.
    std::u16string outside = u"/etc/hostname";
    FileEntry other{4, 0, 0, outside.data()};
    EXPECT_EQ(ui2_file_list_select(choice, &other), 0);
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
    frame->Destroy();
    WxSession::pump(3);
    fs::remove_all(dir);
}
