// The image size of a background picture, read from the file its reference names by the
// installed picture loader.
#include "appearance/img.h"
#include "core/pixels.h"
#include "core/path.h"
#include "model/fileref.h"
#include "model/model.h"
#include "model/picture.h"

// Decodes the file for its size alone. The pixel buffer that comes with it is released here
// whatever the result, so the caller gets info and the code but owns nothing.
int model_picture_size_read(const char16_t* path, ImageInfo* info)
{
    void* pixels = nullptr;
    const int rc = img_load_plain(path, 0, info, &pixels);
    mem_aligned_free(pixels);
    return rc;
}

namespace {

PictureFileLoader loader = model_picture_size_read;

}  // namespace

PictureFileLoader model_picture_loader_set(PictureFileLoader l)
{
    const PictureFileLoader old = loader;
    // Null selects the default, so loader is never null and model_picture_size_update calls it
    // without a test.
    loader = l ? l : model_picture_size_read;
    return old;
}

int model_picture_size_update(ProjectModel* model, int i)
{
    if (i < 0 || i >= model->pictures.count) return -8002;
    PictureRecord& p = model->pictures.items[i];
    const int ref = fileref_index_from_id(model, p.fileref_id);
    if (ref <= 0) {
        // With no file behind the reference the size is cleared, and that counts as success.
        p.aspect = p.pixel_width = p.pixel_height = 0;
        return 0;
    }
    char16_t path[FILE_PATH_UNITS];
    if (int rc = fileref_path_get(model, path, FILE_PATH_UNITS, ref); rc < 0) return rc;
    ImageInfo info{};
    const int rc = loader(path, &info);
    // The record keeps its former size on failure. The height test also guards the division below:
    // 800 by 400 gives aspect 2.
    if (rc < 0 || info.width <= 0 || info.height <= 0) return -1;
    p.aspect = double(info.width) / info.height;
    p.pixel_width = info.width;
    p.pixel_height = info.height;
    return 0;
}
