// Background pictures of the 3D view: each placed by a file reference, an anchor and a
// calibration of two image points at a known distance.
#pragma once
#include <cstdint>

struct ProjectModel;
struct ImageInfo;

struct PictureRecord {
    int32_t fileref_id;
    double anchor_x, anchor_y;          // model position of the anchor pixel
    double anchor_px, anchor_py;        // the anchor pixel
    double cal_x1, cal_y1, cal_x2, cal_y2;  // two calibration pixels
    double cal_distance;                // their distance in model units
    double aspect, pixels_per_inch, pixel_width, pixel_height, scale_divisor;
    int32_t value;
};

struct PictureTable {
    int32_t count;
    int32_t current;     // 0-based; negative: none
    int32_t pixel_size;  // switch: place the image at its pixel size
    int32_t resolution;  // switch: scale from the image resolution
    int32_t shown;       // 0: no picture shown
    double scale;        // pixels per model unit of the current picture
    PictureRecord* items;  // 0-based, owned
};

int model_picture_record_count(ProjectModel* model);
// Appends a record; its index or -8001.
int model_picture_append(ProjectModel* model, const PictureRecord* record);
int model_picture_ref_get(ProjectModel* model, int i);
int model_picture_ref_set(ProjectModel* model, int i, int id);
int model_picture_count(ProjectModel* model);
void model_picture_count_set(ProjectModel* model, int v);
// Bounds of the current picture in model units: 0; -1 when no picture is shown or
// its scale is not a finite value above the tolerance (nothing written then).
int model_picture_bounds(ProjectModel* model, double* x, double* y, double* width, double* height);
void model_pictures_free(ProjectModel* model);
// No pictures: counts and flags 0, refresh index -1, scale 1.0.
void model_picture_table_reset(ProjectModel* model);
// Reads the image size of picture i (0-based) from its file through the picture loader;
// 0 or a negative code.
int model_picture_size_update(ProjectModel* model, int i);
// The picture loader: reads a picture file and reports its size (0, or negative when the
// file cannot be read). The renderer installs one that also makes the picture's texture;
// the default reads only the size. Null restores the default; returns the previous one.
using PictureFileLoader = int (*)(const char16_t* path, ImageInfo* info);
PictureFileLoader model_picture_loader_set(PictureFileLoader loader);
// The default loader.
int model_picture_size_read(const char16_t* path, ImageInfo* info);
