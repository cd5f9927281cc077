// The preview control: the text it shows without a picture, a missing file, and results
// that arrive for an old size or source.
#include "ui2/preview.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>

#include <cstring>
#include <utility>
#include <vector>

#include "model/fileref.h"
#include "platform/workpool.h"
#include "support/modelfix.h"
#include "support/wxsession.h"
#include "ui2/thumbs.h"

namespace {

// A finished request as a worker would post it, with a 2 x 2 picture of one colour.
void deliver_item(Ui2Preview* preview, const ThumbItem& request)
{
    ThumbItem* item = nullptr;
    ASSERT_EQ(thumb_item_clone(&item, &request), 0);
    item->picture = new OmSharedBitmap{};
    item->picture->refs = 1;
    item->picture->width = item->picture->bitmap_width = 2;
    item->picture->height = item->picture->bitmap_height = 2;
    // Each pixel (200, 40, 90) and opaque: the channels show in their places.
    for (int k = 0; k < 4; ++k) item->picture->rgba.insert(item->picture->rgba.end(), {200, 40, 90, 255});
    auto* event = new wxThreadEvent(UI2_EVT_THUMBNAIL_DONE);
    event->SetInt(0);
    event->SetPayload(item);
    wxQueueEvent(preview, event);
    for (int i = 0; i < 100 && wxTheApp->HasPendingEvents(); ++i) wxTheApp->ProcessPendingEvents();
}

// Lets the workers finish and hands their results over.
void settle()
{
    work_pool_drain();
    for (int i = 0; i < 100 && wxTheApp->HasPendingEvents(); ++i) wxTheApp->ProcessPendingEvents();
}

void deliver(Ui2Preview* preview, const char16_t* path, int side)
{
    ThumbItem request{};
    request.request = 1;
    request.path = const_cast<char16_t*>(path);
    request.width = request.height = side;
    deliver_item(preview, request);
}

void deliver_record(Ui2Preview* preview, const std::vector<uint8_t>& record, int w, int h)
{
    ThumbItem request{};
    request.request = 3;
    request.description = record;
    request.width = w;
    request.height = h;
    deliver_item(preview, request);
}

// Pixel for pixel (wxImage::IsSameAs compares only whether two images share their data).
bool same_pixels(const wxImage& a, const wxImage& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * size_t(a.GetHeight()) * 3) == 0;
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
    EXPECT_FALSE(same_pixels(shown, missing));
    preview->ShowNothing();
    EXPECT_EQ(preview->picture(), nullptr);
    frame->Destroy();
    WxSession::pump(3);
}

TEST(Preview, FileReferencesLibraryMaterialsAndRecords)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    HeapModel m;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "preview");
    auto* preview = new Ui2Preview(frame);
    preview->SetSize(0, 0, 120, 80);

    // A reference to a file that is not there says so, as a file would.
    int with_url = 0, without_url = 0;
    ASSERT_EQ(fileref_append(m, &with_url, 1), 0);
    ASSERT_EQ(fileref_url_set(m, with_url, u"file:///nonexistent-folder/wood.png"), 0);
    ASSERT_EQ(fileref_append(m, &without_url, 1), 0);
    preview->ShowFileRef(m, fileref_id_from_index(m, with_url));
    EXPECT_EQ(preview->status(), -8006);
    const wxImage ref_missing = preview->Render().ConvertToImage();
    preview->ShowFile(u"/nonexistent-folder/wood.png");
    EXPECT_TRUE(same_pixels(preview->Render().ConvertToImage(), ref_missing)) << "drawn as a missing file is";

    // A reference without a local path drops the source but keeps the picture shown.
    const std::u16string path = u"/tmp/wood.png";
    preview->ShowFile(path.c_str());
    deliver(preview, path.c_str(), 80);
    ASSERT_NE(preview->picture(), nullptr);
    preview->ShowFileRef(m, fileref_id_from_index(m, without_url));
    ASSERT_NE(preview->picture(), nullptr);
    const OmSharedBitmap* kept = preview->picture();
    deliver(preview, path.c_str(), 80);  // the old source's result no longer counts
    EXPECT_EQ(preview->picture(), kept);
    {
        // Still on the screen: the square picture between black bars.
        const wxImage shown = preview->Render().ConvertToImage();
        EXPECT_EQ(shown.GetRed(60, 40), 200);
        EXPECT_EQ(shown.GetGreen(60, 40), 40);
        EXPECT_EQ(shown.GetBlue(60, 40), 90);
        EXPECT_EQ(shown.GetRed(2, 40), 0);
    }

    // A library that cannot be read, a text without a material name.
    preview->ShowLibraryMaterial(u"/nonexistent-folder/woods.ommat/Oak");
    EXPECT_LT(preview->status(), 0);
    EXPECT_EQ(preview->picture(), nullptr);
    EXPECT_NE(preview->Render().ConvertToImage().GetRed(60, 40), 200) << "the old picture is gone from the screen";
    preview->ShowLibraryMaterial(u"Oak");
    EXPECT_EQ(preview->status(), -8003);
    EXPECT_FALSE(same_pixels(preview->Render().ConvertToImage(), ref_missing)) << "another failure reads otherwise";

    // A record is drawn at the exact client size; a late result for the old size is
    // dropped, and the picture shown stays while the new one is made.
    std::vector<uint8_t> record(96, 7);
    preview->ShowAppearance(record.data(), record.size());
    EXPECT_EQ(preview->status(), UI2_PREVIEW_CREATING);
    settle();
    ASSERT_NE(preview->picture(), nullptr);
    EXPECT_EQ(preview->picture()->bitmap_width, 120);
    EXPECT_EQ(preview->picture()->bitmap_height, 80);
    {
        // Shown pixel for pixel, not scaled.
        const OmSharedBitmap* p = preview->picture();
        const wxImage shown = preview->Render().ConvertToImage();
        ASSERT_EQ(shown.GetWidth(), 120);
        ASSERT_GE(p->rgba.size(), size_t(120 * 80 * 4));
        for (auto [x, y] : {std::pair{0, 0}, {119, 0}, {60, 40}, {0, 79}, {119, 79}, {31, 67}}) {
            const uint8_t* px = &p->rgba[(size_t(y) * 120 + size_t(x)) * 4];
            EXPECT_EQ(shown.GetRed(x, y), px[0]) << x << ", " << y;
            EXPECT_EQ(shown.GetGreen(x, y), px[1]) << x << ", " << y;
            EXPECT_EQ(shown.GetBlue(x, y), px[2]) << x << ", " << y;
        }
    }
    const OmSharedBitmap* first = preview->picture();
    preview->SetSize(0, 0, 160, 90);
    EXPECT_EQ(preview->picture(), first);
    deliver_record(preview, record, 120, 80);
    deliver_record(preview, std::vector<uint8_t>(96, 8), 160, 90);  // another record
    ASSERT_NE(preview->picture(), nullptr);
    EXPECT_NE(preview->picture()->bitmap_width, 2);  // the delivered pictures are 2 x 2
    settle();
    ASSERT_NE(preview->picture(), nullptr);
    EXPECT_EQ(preview->picture()->bitmap_width, 160);
    EXPECT_EQ(preview->Render().ConvertToImage().GetWidth(), 160);
    frame->Destroy();
    WxSession::pump(3);
}
