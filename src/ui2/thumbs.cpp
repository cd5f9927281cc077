/*
 * Makes preview pictures off the UI thread and sends them back as events. A request function fills
 * a ThumbItem on its stack, queue clones it and gives the clone to a pool worker, and the worker
 * attaches a picture and posts the item to its window. Ownership moves with the item: worker, then
 * event, then receiver. Model data is read on the calling thread before queuing, so the workers
 * see only what the item carries. Pictures are reference counted because clones of an item share
 * them.
 */
#include "ui2/thumbs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <glib.h>

#include "appearance/img.h"
#include "appearance/mat.h"
#include "core/enc.h"
#include "core/env.h"
#include "core/memheap.h"
#include "core/pixels.h"
#include "core/str.h"
#include "model/fileref.h"
#include "platform/workpool.h"
#include "ui2/uitheme.h"

wxDEFINE_EVENT(UI2_EVT_THUMBNAIL_DONE, wxThreadEvent);

namespace {

// Names as the file system's bytes (conversions without shared state: the workers call
// them).
std::string utf8(const char16_t* s) { return enc_path_bytes_from_wide(s); }
std::u16string wide(const std::string& s) { return enc_wide_from_path_bytes(s); }

// Handed to ui2_post so that the payload can be freed when the event does not reach its window.
void item_discard(wxEvent* event) { thumb_item_free(static_cast<wxThreadEvent*>(event)->GetPayload<ThumbItem*>()); }

// Hands the item back to its window; the event owns it from here.
void post(ThumbItem* item, int status)
{
    auto* event = new wxThreadEvent(UI2_EVT_THUMBNAIL_DONE);
    event->SetInt(status);
    event->SetPayload(item);
    const Ui2PostRef window = item->window;  // the item may be freed by the time ui2_post returns
    ui2_post(window, event, item_discard);
}

// Decodes a file or PNG bytes and scales them into the item's box.
int picture_from_image(ThumbItem* item, int rc, ImageInfo* info, void* pixels)
{
    // The conversion gets the address of pixels, so the buffer freed below is whichever one it
    // leaves there. This function takes over the pixels and frees them on success and failure
    // alike.
    if (rc == 0 && pixels && img_convert_format(0, info, &pixels) >= 0) {
        OmSharedBitmap* picture = nullptr;
        rc = thumb_bitmap_from_pixels(&picture, info, pixels, item);
        if (rc == 0) item->picture = picture;
    } else if (rc == 0) {
        rc = -8004;
    }
    if (pixels) mem_aligned_free(pixels);
    return rc;
}

// Tries the desktop's cache first and decodes the file itself only when that gives no picture.
void shell_worker(ThumbItem* item)
{
    OmSharedBitmap* picture = nullptr;
    int rc = ui2_get_thumbnail_from_thumbnail_cache(&picture, item);
    if (rc == 0) {
        // -8006, a path that does not start with a slash, skips the decoding: the item goes back
        // with status 0 and a null picture, so the receiver has to test the picture too.
        item->picture = picture;
    } else if (rc != -8006) {
        ImageInfo info{};
        void* pixels = nullptr;
        const std::u16string path = item->path ? item->path : u"";
        const size_t dot = path.rfind(u'.');
        const int hdr = dot != std::u16string::npos && file_is_hdr_extension(path.c_str() + dot);
        // Eight-bit pixels for the bitmap; a high-range picture is marked as a panorama.
        rc = img_load(path.c_str(), 0, 0, hdr ? 1 : 0, &info, &pixels);
        rc = picture_from_image(item, rc, &info, pixels);
        if (rc != 0) return post(item, rc);
    }
    post(item, 0);
}

// Decodes the PNG bytes copied into the item. Any decoding failure, or an empty image, is reported
// as -8004.
void material_worker(ThumbItem* item)
{
    ImageInfo info{};
    void* pixels = nullptr;
    int rc = img_memory_png_read_image(item->data.data(), item->data.size(), &info, &pixels);
    if (rc == 0 && (!pixels || info.width <= 0 || info.height <= 0)) rc = -8004;
    if (rc != 0) {
        if (pixels) mem_aligned_free(pixels);
        return post(item, -8004);
    }
    post(item, picture_from_image(item, 0, &info, pixels));
}

// Nothing renders descriptions in this program: the picture stays blank.
void render_worker(ThumbItem* item)
{
    auto* picture = new (std::nothrow) OmSharedBitmap{};
    if (!picture) return post(item, -8001);
    picture->refs = 1;
    picture->width = picture->bitmap_width = item->width;
    picture->height = picture->bitmap_height = item->height;
    // Four zero bytes a pixel make the picture fully transparent.
    picture->rgba.assign(size_t(item->width) * size_t(item->height) * 4, 0);
    item->picture = picture;
    post(item, 0);
}

// Queues a clone of the template; when that fails the item comes back at once with
// the error, so the requester still gets it.
int queue(const ThumbItem& request, void (*work)(ThumbItem*), int low)
{
    ThumbItem* item = nullptr;
    if (thumb_item_clone(&item, &request) < 0) return -8001;
    if (work_pool_submit([item, work] { work(item); }, low) < 0) post(item, -8001);
    return 0;
}

// The zeroed item has no picture and no path. The caller may lend it a path, because destroying a
// ThumbItem does not free the pointer.
ThumbItem request_of(int kind, int size, const Ui2PostRef& window, uint64_t user)
{
    ThumbItem r{};
    r.request = kind;
    r.width = r.height = size;
    r.window = window;
    r.user = user;
    return r;
}

}  // namespace

void om_shared_bitmap_add_ref(OmSharedBitmap* picture)
{
    if (picture) picture->refs.fetch_add(1);
}

void om_shared_bitmap_release(OmSharedBitmap* picture)
{
    // fetch_sub gives the count before the subtraction, so 1 means this was the last reference,
    // whichever thread drops it.
    if (picture && picture->refs.fetch_sub(1) == 1) delete picture;
}

int thumb_item_clone(ThumbItem** out, const ThumbItem* item)
{
    auto* copy = new (std::nothrow) ThumbItem(*item);
    if (!copy) return -8001;
    // The member-wise copy shares the source's path; it is cleared so that each item ends up
    // freeing its own string.
    copy->path = nullptr;
    if (item->path && str_set_copy(&copy->path, item->path) < 0) {
        delete copy;
        return -8001;
    }
    // Counted only once nothing can fail any more: the error path above deletes the copy without
    // releasing the picture.
    om_shared_bitmap_add_ref(copy->picture);
    *out = copy;
    return 0;
}

void thumb_item_free(ThumbItem* item)
{
    if (!item) return;
    om_shared_bitmap_release(item->picture);
    if (item->path) mem_heap_free(item->path);
    delete item;
}

int thumb_bitmap_from_pixels(OmSharedBitmap** out, const ImageInfo* info, const void* pixels, const ThumbItem* item)
{
    if (info->width <= 0 || info->height <= 0 || item->width <= 0 || item->height <= 0) return -8004;
    // Fit the box keeping the image's aspect, rounded.
    int w = item->width;
    // Width is tried first. In a 128 x 128 box a 400 x 300 image gives 128 x 96; a 300 x 400 one
    // gives a height of 171, too tall, so the height becomes 128 and the width 96.
    int h = ui2_muldiv(item->width, info->height, info->width);
    if (h > item->height) {
        h = item->height;
        w = ui2_muldiv(item->height, info->width, info->height);
    }
    // A very long or narrow image can round to 0, which would leave nothing to draw and divide by
    // zero below.
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    auto* picture = new (std::nothrow) OmSharedBitmap{};
    if (!picture) return -8001;
    picture->refs = 1;
    picture->width = w;
    picture->height = h;
    // The bitmap is a square with the box's width as its side. The picture sits in its top left
    // corner, and the rest stays transparent.
    picture->bitmap_width = picture->bitmap_height = item->width;
    const size_t side = size_t(item->width);
    try {
        picture->rgba.assign(side * side * 4, 0);
    } catch (...) {
        delete picture;
        return -8001;
    }
    // Stretched smoothly: each bitmap pixel is the mean of the image pixels under it (at
    // least the one its corner lies on), on white as the picture is shown. The source is
    // BGRA from the bottom row up; the bitmap RGBA from the top.
    const auto* src = static_cast<const uint8_t*>(pixels);
    // 64-bit sizes keep the products y * ih and x * iw from overflowing.
    const int64_t iw = info->width, ih = info->height;
    for (int y = 0; y < h && y < int(side); ++y) {
        const int y0 = int(y * ih / h), y1 = std::max(y0 + 1, int((y + 1) * ih / h));
        for (int x = 0; x < w && x < int(side); ++x) {
            // With 400 image pixels over 128, x = 1 averages columns 3 to 5. When enlarging, 2
            // over 4, the range for x = 0 would be empty, and the max makes it column 0; so n is
            // at least 1.
            const int x0 = int(x * iw / w), x1 = std::max(x0 + 1, int((x + 1) * iw / w));
            uint64_t sum[3] = {0, 0, 0}, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* row = src + size_t(ih - 1 - sy) * size_t(iw) * 4;
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    const uint8_t* s = row + size_t(sx) * 4;
                    const int a = s[3];
                    // Blends over white and swaps BGR to RGB: a black pixel with alpha 128 gives
                    // 127.
                    for (int c = 0; c < 3; ++c) sum[c] += uint64_t((s[2 - c] * a + 255 * (255 - a)) / 255);
                }
            }
            uint8_t* d = picture->rgba.data() + (size_t(y) * side + size_t(x)) * 4;
            // Adding n / 2 rounds the mean to the nearest value.
            for (int c = 0; c < 3; ++c) d[c] = uint8_t((sum[c] + n / 2) / n);
            d[3] = 255;
        }
    }
    *out = picture;
    return 0;
}

std::string thumb_cache_path(const char* absolute_path, const char* size_folder)
{
    gchar* uri = g_filename_to_uri(absolute_path, nullptr, nullptr);
    if (!uri) return std::string();
    gchar* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
    g_free(uri);
    const std::optional<std::string> home = env_read("HOME");
    const std::string base = env_read_or("XDG_CACHE_HOME", home ? *home + "/.cache" : std::string());
    std::string path = base.empty() ? std::string() : base + "/thumbnails/" + size_folder + "/" + md5 + ".png";
    g_free(md5);
    return path;
}

int ui2_get_thumbnail_from_thumbnail_cache(OmSharedBitmap** picture, const ThumbItem* item)
{
    const std::string path = utf8(item->path);
    if (path.empty() || path[0] != '/') return -8006;
    // The larger folder first when the box is larger than the normal thumbnails.
    const int side = item->width > item->height ? item->width : item->height;
    // A side of 128 looks in "normal" first, 129 in "large". The other folder is the fallback, and
    // its picture is scaled to the same box.
    const char* order[2] = {side > 128 ? "large" : "normal", side > 128 ? "normal" : "large"};
    for (const char* folder : order) {
        const std::string cached = thumb_cache_path(path.c_str(), folder);
        if (cached.empty()) continue;
        ImageInfo info{};
        void* pixels = nullptr;
        if (img_png_read(wide(cached).c_str(), &info, &pixels) != 0 || !pixels) continue;
        ThumbItem box = *item;
        box.path = nullptr;
        box.width = box.height = side;
        const int rc = img_convert_format(0, &info, &pixels) >= 0 ? thumb_bitmap_from_pixels(picture, &info, pixels, &box)
                                                                   : -8001;
        mem_aligned_free(pixels);
        // The first thumbnail that can be read decides the result; a failure in converting or
        // scaling it does not lead on to the other folder.
        return rc;
    }
    return -8010;
}

int ui2_extract_thumbnail_from_path_async(const char16_t* path, int size, const Ui2PostRef& window, uint64_t user)
{
    ThumbItem r = request_of(1, size, window, user);
    r.path = const_cast<char16_t*>(path);
    return queue(r, shell_worker, 1);
}

int thumb_request_fileref(ProjectModel* model, int fileref_id, int size, const Ui2PostRef& window, uint64_t user)
{
    char16_t path[260];
    const int index = fileref_index_from_id(model, fileref_id);
    // A negative code goes straight back to the caller, and no event is posted.
    const int rc = fileref_path_get(model, path, 260, index);
    if (rc < 0) return rc;
    ThumbItem r = request_of(2, size, window, user);
    r.object_kind = 33;
    r.object_id = fileref_id;
    r.path = path;
    return queue(r, shell_worker, 1);
}

int thumb_request_material(ProjectModel* model, int material_id, int size, const Ui2PostRef& window, uint64_t user)
{
    const int index = mat_find_by_id(model, material_id);
    if (index <= 0) return -8010;
    int bytes = 0;
    const uint8_t* preview = mat_preview_best(model, index, size, &bytes);
    if (!preview || bytes <= 0) return -8010;
    ThumbItem r = request_of(2, size, window, user);
    r.object_kind = 28;
    r.object_id = material_id;
    try {
        // The worker gets its own copy of the preview, so the model may change or close while the
        // request waits.
        r.data.assign(preview, preview + bytes);
    } catch (...) {
        return -8001;
    }
    return queue(r, material_worker, 1);
}

int thumb_request_render(const void* description, size_t size, int width, int height, const Ui2PostRef& window,
                         uint64_t user, int in_pool)
{
    ThumbItem r = request_of(3, 0, window, user);
    r.width = width;
    r.height = height;
    if (description && size) {
        const auto* p = static_cast<const uint8_t*>(description);
        r.description.assign(p, p + size);
    }
    // Both ways deliver the item by event. Without the pool, the picture is made and posted before
    // this function returns.
    if (in_pool) return queue(r, render_worker, 0);
    ThumbItem* item = nullptr;
    if (thumb_item_clone(&item, &r) < 0) return -8001;
    render_worker(item);
    return 0;
}
