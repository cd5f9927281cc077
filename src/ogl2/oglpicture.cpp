// The model's picture as a texture, with a watch on its file.
#include <GL/glew.h>
#include <GL/glx.h>

#include <cstring>
#include <thread>

#include "appearance/img.h"
#include "appearance/texwatch.h"
#include "core/memheap.h"
#include "core/pixels.h"
#include "core/str.h"
#include "model/picture.h"
#include "ogl2/oglbackground.h"
#include "ogl2/oglcontext.h"
#include "ogl2/ogltarget.h"
#include "ogl2/ogltexcache.h"

namespace {

enum { PICTURE_MAX_SIZE = 8192, PICTURE_WRAP_MODE = 2 };

struct PictureTexture {
    uint32_t texture;
    void* pixels;  // a copy of the loaded picture, BGRA
    int width, height;
    double resolution;
    char16_t* path;  // heap copy; the file is watched while it is set
    void* watch_window;
};
PictureTexture picture;
std::thread::id ui_thread;

// The document's picture loader: the picture's texture comes with its size. A project
// read ahead on another thread reads only the size there; the load applies it here
// later. Without a context there is nothing to make the texture in.
int document_picture_load(const char16_t* path, ImageInfo* info)
{
    if (std::this_thread::get_id() != ui_thread || ogl2_shared_context_make_current() < 0)
        return model_picture_size_read(path, info);
    return ogl2_picture_texture_load(path, info);
}

char16_t* path_copy(const char16_t* path)
{
    size_t n = 0;
    while (path[n]) ++n;
    auto* copy = static_cast<char16_t*>(mem_heap_malloc((n + 1) * sizeof(char16_t)));
    if (copy) std::memcpy(copy, path, (n + 1) * sizeof(char16_t));
    return copy;
}

} // namespace

unsigned ogl2_picture_texture_get() { return picture.texture; }

void ogl2_picture_texture_free()
{
    // A picture is read again outside painting (its file changed, a project read): the
    // shared context is made current for the delete.
    if (picture.texture && ogl2_shared_context_ensure_current() == 0)
        glDeleteTextures(1, &picture.texture);
    if (picture.path) {
        tex_watch_stop(picture.path, picture.watch_window, TEX_WATCH_MSG_PANORAMA);
        mem_heap_free(picture.path);
    }
    mem_heap_free(picture.pixels);
    picture = PictureTexture{};
}

// A picture not at its path (a project from another machine) is looked for in the
// texture folders, as material textures are. The path is watched as given: file names
// differ by case here.
int ogl2_picture_texture_load(const char16_t* path, ImageInfo* info)
{
    if (info) *info = ImageInfo{};
    ogl2_picture_texture_free();
    ImageInfo loaded{};
    void* pixels = nullptr;
    if (!path || !path[0]) return -1;
    if (const int rc = img_load_plain(path, 1, &loaded, &pixels); rc < 0 || !pixels) {
        mem_aligned_free(pixels);
        return rc < 0 ? rc : -1;
    }
    uint32_t texture = 0;
    const int rc = ogl2_texture_from_bitmap(static_cast<const uint8_t*>(pixels), loaded, PICTURE_MAX_SIZE,
                                            PICTURE_WRAP_MODE, texture, 0);
    if (rc < 0) {
        mem_aligned_free(pixels);
        return rc;
    }
    picture.texture = texture;
    if (info) {
        info->width = loaded.width;
        info->height = loaded.height;
        info->resolution = loaded.resolution;
    }
    const size_t bytes = size_t(loaded.width) * size_t(loaded.height) * 4;
    void* copy = mem_heap_malloc(bytes);
    char16_t* kept_path = path_copy(path);
    if (!copy || !kept_path) {
        mem_heap_free(copy);
        mem_heap_free(kept_path);
        ogl2_picture_texture_free();
        mem_aligned_free(pixels);
        return -1;
    }
    std::memcpy(copy, pixels, bytes);
    picture.pixels = copy;
    picture.path = kept_path;
    picture.width = loaded.width;
    picture.height = loaded.height;
    picture.resolution = loaded.resolution;
    picture.watch_window = ogl2_texture_watch_window_get();
    tex_watch_start(picture.path, picture.watch_window, TEX_WATCH_MSG_PANORAMA);
    mem_aligned_free(pixels);
    return 0;
}

int ogl2_picture_file_changed(const char16_t* path)
{
    if (!picture.path || !path || str_compare(path, picture.path, 0) != 0) return 0;
    char16_t* same = path_copy(path);  // loading frees the picture's own copy
    if (!same) return 0;
    const int reloaded = ogl2_picture_texture_load(same, nullptr) == 0 ? 1 : 0;
    mem_heap_free(same);
    return reloaded;
}

void ogl2_picture_loader_install()
{
    ui_thread = std::this_thread::get_id();
    model_picture_loader_set(document_picture_load);
}
