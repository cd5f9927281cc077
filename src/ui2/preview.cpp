/*
 * Shows one picture at a time for the present source, which is a file, a material or an appearance
 * record. A Show call replaces the source and Request asks for a picture through post_; the answer
 * comes back as an event to OnDone, which takes it only if it still fits the source and the size
 * last asked for. Size changes go through Request again. Painting draws the picture held, or else
 * the text of status_, so source, picture and status can change independently.
 */
#include "ui2/preview.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "core/file.h"
#include "appearance/mat.h"
#include "model/fileref.h"
#include "model/model.h"
#include "platform/strtab.h"
#include "ui2/thumbs.h"
#include "ui2/uitext.h"
#include "ui2/uitheme.h"

int ui2_preview_status_text_id(int status)
{
    if (status == UI2_PREVIEW_CREATING) return 25667;
    if (status == -8006) return 25668;
    return status < 0 ? 25669 : 0;
}

Ui2Preview::Ui2Preview(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxPoint(-100, 0), wxSize(100, 100), wxBORDER_NONE),
      post_(ui2_post_address_open(this))
{
    // OnPaint covers the whole client area from a finished bitmap, so the background need not be
    // erased first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(UI2_EVT_THUMBNAIL_DONE, &Ui2Preview::OnDone, this);
    Bind(wxEVT_PAINT, &Ui2Preview::OnPaint, this);
    Bind(wxEVT_SIZE, &Ui2Preview::OnSize, this);
}

Ui2Preview::~Ui2Preview()
{
    // Pictures still being made are freed when they come back.
    ui2_post_address_close(post_);
    SourceDrop();
    PictureDrop();
}

// Leaves picture_ and status_ alone. With source_ at 0 no result matches in OnDone, so requests
// still running for the old source come to nothing.
void Ui2Preview::SourceDrop()
{
    if (model_) model_release(model_);
    model_ = nullptr;
    path_.clear();
    record_.clear();
    source_ = 0;
    material_id_ = 0;
}

void Ui2Preview::PictureDrop()
{
    om_shared_bitmap_release(picture_);
    picture_ = nullptr;
}

void Ui2Preview::ShowFile(const char16_t* path)
{
    if (!path) return;
    SourceDrop();
    PictureDrop();
    status_ = UI2_PREVIEW_NONE;
    source_ = 1;
    path_ = path;
    Request();
    Refresh();
}

// The old model is released before the new one is retained, so the caller must hold its own
// reference during the call, as ShowLibraryMaterial does.
void Ui2Preview::ShowMaterial(ProjectModel* model, int material_id)
{
    if (!model) return;
    SourceDrop();
    PictureDrop();
    status_ = UI2_PREVIEW_NONE;
    model_retain(model);
    model_ = model;
    material_id_ = material_id;
    source_ = 2;
    Request();
    Refresh();
}

void Ui2Preview::ShowFileRef(ProjectModel* model, int fileref_id)
{
    if (!model) return;
    char16_t path[1024];
    const int index = fileref_index_from_id(model, fileref_id);
    // Indices count from 1; 0 or less means that the id was not found.
    if (index <= 0 || fileref_path_get(model, path, 1024, index) != 0 || !path[0]) {
        SourceDrop();
        return;
    }
    ShowFile(path);
}

// Splits at the last separator: "lib/wood/Oak" gives the library "lib/wood" and the name "Oak".
// Text without a separator, with its only one in front, or with nothing after the last one ends in
// -8003.
void Ui2Preview::ShowLibraryMaterial(const char16_t* text)
{
    if (!text) return;
    const std::u16string whole(text);
    const size_t cut = whole.find_last_of(u"/\\");
    SourceDrop();
    PictureDrop();
    // This only marks the window for repainting; the paint comes later and so shows the status set
    // by the returns below.
    Refresh();
    if (cut == std::u16string::npos || cut == 0 || cut + 1 >= whole.size()) {
        status_ = -8003;
        return;
    }
    const std::u16string library = whole.substr(0, cut), name = whole.substr(cut + 1);
    ProjectModel* model = nullptr;
    if (int rc = model_create(&model, 0); rc < 0 || !model) {
        status_ = rc < 0 ? rc : -8001;
        return;
    }
    int rc = mat_library_read(model, library.c_str());
    // After a failed read the search is skipped, and rc keeps the reader's error for status_;
    // -8010 stands for a name that was not found.
    const int index = rc < 0 ? 0 : mat_find_by_name(model, name.c_str());
    if (index <= 0) {
        model_release(model);
        status_ = rc < 0 ? rc : -8010;
        return;
    }
    ShowMaterial(model, mat_id_get(model, index));
    model_release(model);  // the preview holds its own reference now
}

void Ui2Preview::ShowAppearance(const void* record, size_t size)
{
    if (!record || !size) return;
    SourceDrop();
    const auto* bytes = static_cast<const uint8_t*>(record);
    record_.assign(bytes, bytes + size);
    source_ = 3;
    Request();
    Refresh();
}

// The source stays, so a result still on its way can bring a picture back.
void Ui2Preview::ShowNothing()
{
    PictureDrop();
    Refresh();
}

// The counts are lines, not fields: 2 vertical lines make 3 columns. Negative counts become 0, no
// lines.
void Ui2Preview::GridSet(int vertical, int horizontal)
{
    grid_x_ = std::max(vertical, 0);
    grid_y_ = std::max(horizontal, 0);
    Refresh();
}

int Ui2Preview::Side() const
{
    const wxSize client = GetClientSize();
    return std::min(client.x, client.y);
}

// Asks for a picture of the present source at the present size. Without a source or with an empty
// client area it returns early and leaves status_ and the requested sizes as they were.
void Ui2Preview::Request()
{
    const int side = Side();
    if (!source_ || side <= 0) return;
    int r = -8003;
    if (source_ == 3) {
        requested_size_ = GetClientSize();
        r = thumb_request_render(record_.data(), record_.size(), requested_size_.x, requested_size_.y, post_, 0, 1);
    }
    // A file that is not there is said so at once; the workers would only fail to read it.
    if (source_ == 1) r = file_exists(path_.c_str()) ? ui2_extract_thumbnail_from_path_async(path_.c_str(), side, post_, 0) : -8006;
    if (source_ == 2) r = thumb_request_material(model_, material_id_, side, post_, 0);
    // Recorded even when the request failed, so that a size event with the same side does not ask
    // again.
    requested_side_ = side;
    status_ = r < 0 ? r : UI2_PREVIEW_CREATING;
}

// The handler owns the item in the event and frees it whether or not it is used. An item made for
// side 100 is dropped once side 120 has been requested.
void Ui2Preview::OnDone(wxThreadEvent& event)
{
    auto* item = event.GetPayload<ThumbItem*>();
    if (!item) return;
    // Paths compare exactly: file names on Linux differ by case.
    const bool file = source_ == 1 && item->request == 1 && item->path && path_ == item->path;
    const bool material = source_ == 2 && item->request == 2 && item->object_id == material_id_;
    const bool sized = item->width == requested_side_;
    // A record is drawn at the exact client size, not at a square side.
    const bool record = source_ == 3 && item->request == 3 && item->description == record_ &&
                        item->width == requested_size_.x && item->height == requested_size_.y;
    if (((file || material) && sized) || record) {
        PictureDrop();
        status_ = event.GetInt();
        picture_ = item->picture;
        // The preview needs its own reference, since the item is freed below.
        om_shared_bitmap_add_ref(picture_);
        Refresh();
    }
    thumb_item_free(item);
}

void Ui2Preview::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // The picture shown stays until the one for the new size arrives.
    if (source_ == 3 ? GetClientSize() != requested_size_ : source_ && Side() != requested_side_) Request();
    Refresh();
}

namespace {

// Copies rows of four bytes per pixel without padding and leaves out the fourth byte. Render has
// checked that the buffer is long enough.
wxImage picture_image(const OmSharedBitmap* p)
{
    wxImage image(p->bitmap_width, p->bitmap_height);
    for (int y = 0; y < p->bitmap_height; ++y)
        for (int x = 0; x < p->bitmap_width; ++x) {
            const uint8_t* px = &p->rgba[(size_t(y) * size_t(p->bitmap_width) + size_t(x)) * 4];
            image.SetRGB(x, y, px[0], px[1], px[2]);
        }
    return image;
}

// The picture's box inside the client area with its proportions kept, centred.
wxRect fitted(const wxSize& client, int w, int h)
{
    // Fits the height first and falls back to the width: a 400x100 picture in a 200x100 client
    // would be 400 wide, so it becomes 200x50 at (0, 25).
    int fw = h > 0 ? ui2_muldiv(w, client.y, h) : 0, fh = client.y;
    if (fw > client.x) fw = client.x, fh = w > 0 ? ui2_muldiv(h, client.x, w) : 0;
    return wxRect((client.x - fw) / 2, (client.y - fh) / 2, fw, fh);
}

// Draws nx vertical and ny horizontal lines, t pixels thick and centred on equal divisions: for a
// width of 300, nx 2 and t 2 they start at 99 and 199. Inverting shows them on black as well as on
// white, and without a pen the rectangles are exactly t thick.
void grid_draw(wxDC& dc, const wxSize& client, int nx, int ny, int t)
{
    dc.SetLogicalFunction(wxINVERT);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    for (int i = 1; i <= nx; ++i)
        dc.DrawRectangle(int(std::lround(double(client.x) * i / (nx + 1) - t / 2.0)), 0, t, client.y);
    for (int i = 1; i <= ny; ++i)
        dc.DrawRectangle(0, int(std::lround(double(client.y) * i / (ny + 1) - t / 2.0)), client.x, t);
    dc.SetLogicalFunction(wxCOPY);
}

}  // namespace

wxBitmap Ui2Preview::Render() const
{
    const wxSize client = GetClientSize();
    // A bitmap needs at least one pixel each way, even when the client area is empty.
    wxBitmap bitmap(std::max(client.x, 1), std::max(client.y, 1), 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(GetFont());
    // The size check keeps picture_image within the buffer; multiplying as size_t avoids an int
    // overflow for large pictures.
    if (picture_ && picture_->bitmap_width > 0 && picture_->bitmap_height > 0 &&
        picture_->rgba.size() >= size_t(picture_->bitmap_width) * size_t(picture_->bitmap_height) * 4) {
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        const wxRect box = fitted(client, picture_->bitmap_width, picture_->bitmap_height);
        // A very thin picture can shrink to a box without width or height, which Scale does not
        // accept.
        if (!box.IsEmpty())
            dc.DrawBitmap(wxBitmap(picture_image(picture_).Scale(box.width, box.height, wxIMAGE_QUALITY_HIGH)),
                          box.GetTopLeft());
        grid_draw(dc, client, grid_x_, grid_y_, std::max(1, FromDIP(1)));
    } else {
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.Clear();
        if (const int id = ui2_preview_status_text_id(status_)) {
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
            dc.DrawLabel(ui2_wx_text(strtab_load(id)), wxRect(client), wxALIGN_CENTRE);
        }
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxRect(client));
    }
    // The bitmap must be out of the memory DC before it is handed on.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void Ui2Preview::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.DrawBitmap(Render(), 0, 0);
}
