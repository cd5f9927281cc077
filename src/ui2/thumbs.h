// Pictures for the preview controls, made on worker threads: the thumbnail of a file
// (from the desktop's thumbnail cache, else decoded from the file), the picture of a
// file reference or the preview of a material, or a blank rendered description. Every
// queued request comes back exactly once as a UI2_EVT_THUMBNAIL_DONE event whose
// payload is the work item (the receiver frees it with thumb_item_free) and whose int
// is the status (0 success).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/event.h>

#include "ui2/uipost.h"

struct ImageInfo;
struct ProjectModel;

// A finished picture, shared between the worker that makes it and the UI thread.
struct OmSharedBitmap {
    std::atomic<int32_t> refs;
    int32_t width, height;            // the picture inside the bitmap
    int32_t bitmap_width, bitmap_height;
    std::vector<uint8_t> rgba;        // bitmap rows from the top, 4 bytes a pixel
};
void om_shared_bitmap_add_ref(OmSharedBitmap* picture);
void om_shared_bitmap_release(OmSharedBitmap* picture);

struct ThumbItem {
    OmSharedBitmap* picture;  // one reference, null until a worker sets it
    int32_t request;          // 1 thumbnail of a path, 2 picture of a model object, 3 rendered description
    char16_t* path;           // kinds 1 and 2 (file references)
    int32_t object_kind;      // 28 material, 33 file reference
    int32_t object_id;
    std::vector<uint8_t> description;  // kind 3
    int32_t width, height;
    Ui2PostRef window;  // where the item goes back (ui2_post)
    uint64_t user;
    std::vector<uint8_t> data;  // an encoded preview (materials)
};

wxDECLARE_EVENT(UI2_EVT_THUMBNAIL_DONE, wxThreadEvent);

// The item comes back to the window's address: a window that closed it gets nothing, and
// the item is freed.
int ui2_extract_thumbnail_from_path_async(const char16_t* path, int size, const Ui2PostRef& window, uint64_t user);
int thumb_request_fileref(ProjectModel* model, int fileref_id, int size, const Ui2PostRef& window, uint64_t user);
// -8010 (nothing posted) for a material without a row or a preview.
int thumb_request_material(ProjectModel* model, int material_id, int size, const Ui2PostRef& window, uint64_t user);
// in_pool 0 runs the work on the calling thread.
int thumb_request_render(const void* description, size_t size, int width, int height, const Ui2PostRef& window,
                         uint64_t user, int in_pool);

int thumb_item_clone(ThumbItem** out, const ThumbItem* item);
void thumb_item_free(ThumbItem* item);

// Scales an image into the item's box keeping its aspect, on white; 0, or -8001.
int thumb_bitmap_from_pixels(OmSharedBitmap** picture, const ImageInfo* info, const void* pixels,
                             const ThumbItem* item);
// The desktop's cached thumbnail of the item's path: 0 with a picture, -8006 when the
// path is no file-system path, -8010 when the cache has none.
int ui2_get_thumbnail_from_thumbnail_cache(OmSharedBitmap** picture, const ThumbItem* item);
// Where the desktop caches thumbnails of a file ("normal" or "large" size folder).
std::string thumb_cache_path(const char* absolute_path, const char* size_folder);
