// The preview control: the text it shows without a picture, a missing file, and results
// that arrive for an old size or source.
#include "ui2/preview.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>

#include "support/wxsession.h"
#include "ui2/thumbs.h"

namespace {

// A finished request as a worker would post it, with a 2 x 2 picture.
void deliver(Ui2Preview* preview, const char16_t* path, int side)
{
    ThumbItem request{};
    request.request = 1;
    request.path = const_cast<char16_t*>(path);
    request.width = request.height = side;
    ThumbItem* item = nullptr;
    ASSERT_EQ(thumb_item_clone(&item, &request), 0);
    item->picture = new OmSharedBitmap{};
    item->picture->refs = 1;
    item->picture->width = item->picture->bitmap_width = 2;
    item->picture->height = item->picture->bitmap_height = 2;
    item->picture->rgba.assign(16, 200);
    auto* event = new wxThreadEvent(UI2_EVT_THUMBNAIL_DONE);
    event->SetInt(0);
    event->SetPayload(item);
    wxQueueEvent(preview, event);
    for (int i = 0; i < 100 && wxTheApp->HasPendingEvents(); ++i) wxTheApp->ProcessPendingEvents();
}

}  // namespace

TEST(Preview, StatusTexts)
{
    EXPECT_EQ(ui2_preview_status_text_id(UI2_PREVIEW_CREATING), 25667);
    EXPECT_EQ(ui2_preview_status_text_id(-8006), 25668);
    EXPECT_EQ(ui2_preview_status_text_id(-1), 25669);
    EXPECT_EQ(ui2_preview_status_text_id(0), 0);
}

TEST(Preview, MissingFileAndResultsForAnOldSizeOrSource)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "preview");
    auto* preview = new Ui2Preview(frame);
    preview->SetSize(0, 0, 120, 80);
    preview->ShowFile(u"/nonexistent-folder/picture.png");
    EXPECT_EQ(preview->status(), -8006);
    const wxImage missing = preview->Render().ConvertToImage();

    const std::u16string path = u"/tmp/picture.png";
    preview->ShowFile(path.c_str());
    preview->SetSize(0, 0, 200, 150);  // asks again for a side of 150
    WxSession::pump(3);
    deliver(preview, path.c_str(), 80);  // late: the old size
    EXPECT_EQ(preview->picture(), nullptr);
    deliver(preview, u"/tmp/Picture.png", 150);  // another file
    EXPECT_EQ(preview->picture(), nullptr);
    deliver(preview, path.c_str(), 150);
    ASSERT_NE(preview->picture(), nullptr);
    EXPECT_EQ(preview->status(), 0);
    // The picture is fitted with its proportions: bars at the sides, the picture between.
    const wxImage shown = preview->Render().ConvertToImage();
    EXPECT_EQ(shown.GetRed(2, 75), 0);
    EXPECT_EQ(shown.GetRed(100, 75), 200);
    EXPECT_FALSE(shown.IsSameAs(missing));
    preview->ShowNothing();
    EXPECT_EQ(preview->picture(), nullptr);
    frame->Destroy();
    WxSession::pump(3);
}
