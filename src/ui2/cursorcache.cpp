/*
 * Turns PNG resources into cursors and keeps the finished ones in a map keyed by resource id. A
 * lookup tries the map first; on a miss the resource is decoded into an image, the hotspot is
 * taken from the decoded size, and the masked cursor is built and stored. The map owns the
 * cursors, so callers must not delete them or use them after cursor_cache_free. Nothing locks the
 * map.
 */
#include "ui2/cursorcache.h"

#include <map>
#include <string>

#include <wx/cursor.h>
#include <wx/image.h>

#include "appearance/img.h"
#include "core/pixels.h"
#include "core/resource.h"

namespace {

std::map<uint32_t, wxCursor*>& cache()
{
    // The map holds plain pointers, so its own destruction deletes no cursor; cursor_cache_free
    // has to run for that.
    static std::map<uint32_t, wxCursor*> cursors;
    return cursors;
}

// The PNG resource as an RGB picture, top row first; 0 or the reader's code.
int bitmap_load(uint32_t id, ImageInfo* info, wxImage* image)
{
    // Only the low 16 bits name the resource: id 0x10005 looks up "5".
    const std::u16string name = [id] {
        std::u16string s;
        for (char c : std::to_string(id & 0xFFFFu)) s.push_back(char16_t(c));
        return s;
    }();
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (resource_find(u"PNG", name.c_str(), 0, &data, &size) < 0) return -8010;
    void* pixels = nullptr;
    if (int rc = img_memory_png_read_image(data, size, info, &pixels); rc < 0) return rc;
    // Format 0: BGRA rows from the bottom up.
    image->Create(info->width, info->height, false);
    const auto* bgra = static_cast<const uint8_t*>(pixels);
    for (int y = 0; y < info->height; ++y) {
        // With a height of 32, picture row 0 reads buffer row 31.
        const uint8_t* row = bgra + size_t(info->height - 1 - y) * size_t(info->width) * 4;
        for (int x = 0; x < info->width; ++x) image->SetRGB(x, y, row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
    mem_aligned_free(pixels);
    return 0;
}

}  // namespace

wxImage img_cursor_image(const wxImage& image, int hot_x, int hot_y)
{
    wxImage out = image.Copy();
    // Alpha goes so that the mask colour alone decides what is transparent.
    if (out.HasAlpha()) out.ClearAlpha();
    out.SetMaskColour(0, 0, 0);
    out.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hot_x);
    out.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hot_y);
    return out;
}

wxCursor* img_cursor_from_bitmap(const wxImage& image, int hot_x, int hot_y)
{
    if (!image.IsOk()) return nullptr;
    auto* cursor = new wxCursor(img_cursor_image(image, hot_x, hot_y));
    if (cursor->IsOk()) return cursor;
    delete cursor;
    return nullptr;
}

void cursor_hotspot_of(const ImageInfo* info, int* hot_x, int* hot_y)
{
    *hot_x = info ? info->width / 2 : 0;
    *hot_y = info ? info->height / 2 : 0;
}

const wxCursor* cursor_from_bitmap_cached(uint32_t id, ImageInfo* info)
{
    auto& cursors = cache();
    if (auto it = cursors.find(id); it != cursors.end()) return it->second;
    ImageInfo read{};
    wxImage image;
    // A failure is not remembered, so the next call with this id tries the load again.
    if (bitmap_load(id, &read, &image) < 0) return nullptr;
    if (info) *info = read;
    int hot_x = 0, hot_y = 0;
    cursor_hotspot_of(&read, &hot_x, &hot_y);
    wxCursor* cursor = img_cursor_from_bitmap(image, hot_x, hot_y);
    if (!cursor) return nullptr;
    cursors.emplace(id, cursor);
    return cursor;
}

int cursor_cache_count() { return int(cache().size()); }

void cursor_cache_free()
{
    for (auto& entry : cache()) delete entry.second;
    cache().clear();
}
