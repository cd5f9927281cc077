// The composed picture of a 3-D window: the views' backgrounds, their rendered scenes and
// the scene texts in one texture, made again only when the scene changed. A paint that
// only moves the overlay then costs one blit of it and the overlay's few strokes.
#pragma once
#include <cstdint>

#include "ogl2/ogldisprec.h"
#include "ogl2/oglfbo.h"

// What the picture depends on besides the views it shows: a paint whose key differs
// from the last composition's composes again.
struct ComposeKey {
    int32_t width, height, layout;
    DisplayRecord display;
    double background[6];  // screen colours of the gradient's bottom and top pens
};

struct ComposedScene {
    RenderTarget picture;  // texture in the encoding of the framebuffer it is presented to
    unsigned fbo;
    int encoding;  // GL_LINEAR or GL_SRGB, 0 before the first composition
    int complete;  // the framebuffer object takes the texture
    int valid;
    int restore;  // the draw framebuffer bound at the begin
    ComposeKey key;
};

// The key of a window's composition; pads zeroed so that keys compare bytewise.
struct ProjectModel;
void ogl2_compose_key_fill(ProjectModel* model, ComposeKey* key, int width, int height, int layout,
                          const DisplayRecord& display);
void ogl2_compose_create(ComposedScene* scene);
void ogl2_compose_free(ComposedScene* scene);
// The next paint composes again.
void ogl2_compose_invalidate(ComposedScene* scene);
// Starts a composition when the picture is stale (invalid, or made under another key)
// or force is set: binds the picture for drawing, viewport over it, cleared; 1 then, and
// the caller draws and calls ogl2_compose_end. 0 when the picture is current. -1 when it
// cannot be made (no framebuffer object): the caller draws straight into its target.
int ogl2_compose_begin(ComposedScene* scene, const ComposeKey& key, int force);
// Binds the framebuffer that was bound at the begin again; the picture is current.
void ogl2_compose_end(ComposedScene* scene);
// The picture over the bound framebuffer's lower-left width x height pixels, replacing.
void ogl2_compose_present(const ComposedScene* scene);
