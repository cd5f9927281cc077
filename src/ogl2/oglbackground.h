// View backgrounds: under every view of a window each frame a four-corner colour
// gradient or, with the panorama render flag, a panorama that turns with the camera;
// over it the model's picture in the plane of the user coordinate system.
#pragma once

struct DisplayRecord;
struct ImageInfo;
struct ProjectModel;
struct ViewAxes;
struct ViewRect;
struct ViewTransform;

// The special pens of the gradient's top and bottom corners.
enum { PEN_BACKGROUND_TOP = 25, PEN_BACKGROUND_BOTTOM = 26 };

// Into the current viewport. The view data may be null (plot windows): then only the
// gradient. sub, when given, is the {left, bottom, right, top} part of the gradient
// the view shows. 0, or the negative result of the picture.
int ogl2_view_background_draw(ProjectModel* model, const DisplayRecord* display, const ViewAxes* axes,
                              const ViewRect& rect, const ViewTransform* transform, const double* sub);
// The window's form: the model of the process.
void ogl2_view_background_draw(const DisplayRecord* display, const ViewAxes* axes, const ViewRect* rect,
                               const ViewTransform* transform);
// Bottom corners in special pen 26, top corners in special pen 25; 0.
int ogl2_view_background_gradient(ProjectModel* model, const double* sub);
void ogl2_view_background_panorama(ProjectModel* model, const ViewTransform& transform);
// 0, the negative result of the picture bounds, or -1 without a picture texture.
int ogl2_view_background_picture(ProjectModel* model, const ViewAxes& axes, const ViewRect& rect,
                                 const ViewTransform& transform);
// The inverse of the transform's combined matrix (brought up to date on a copy).
void ogl2_view_inverse_mvp(float out[16], const ViewTransform& transform);
// Puts the panorama picture into the texture cache before the views draw; 0.
int ogl2_background_prepare(ProjectModel* model, const DisplayRecord* display);

// The model's picture as a texture, one per process, with a watch on its file that
// sends TEX_WATCH_MSG_PANORAMA. 0, the image loader's negative code, the texture's
// negative result, or -1 without memory for the pixel copy; info gets the size and
// resolution.
int ogl2_picture_texture_load(const char16_t* path, ImageInfo* info);
void ogl2_picture_texture_free();
// The watched file changed: the picture of that path is loaded again. 1 when it was.
int ogl2_picture_file_changed(const char16_t* path);
// The picture's GL texture, 0 when none.
unsigned ogl2_picture_texture_get();
// Makes the document read its picture files through ogl2_picture_texture_load (on the
// calling thread, the UI thread, with the shared context); called once the context exists.
void ogl2_picture_loader_install();
