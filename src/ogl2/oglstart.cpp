// Start-up and exit hooks of the renderer: the process-wide GL objects that belong to
// no window, created once the shared context exists and released before it goes.
#include <GL/glew.h>

#include "ogl2/oglstart.h"

#include "appearance/linetype.h"
#include "ogl2/oglmeasmark.h"
#include "ogl2/oglscene.h"

#include "ogl2/glyphatlas.h"
#include "ogl2/glyphsheet.h"
#include "ogl2/oglbackground.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglcube.h"
#include "ogl2/oglframe.h"
#include "ogl2/oglpassreg.h"
#include "ogl2/oglshader.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/pentex.h"
#include "ogl2/primline.h"
#include "ogl2/textlayout.h"
#include "platform/fontface.h"

int ogl2_create_hard_coded_textures()
{
    // Without the quad indices nothing else is made: the renderer draws without them.
    if (int rc = ogl2_quad_indices_create(); rc < 0) return rc;
    ogl2_builtin_textures_create();
    // The reflection cube map waits for its first draw (the first picture samples none);
    // the context samples cube maps seamlessly from the start, as when it was made here.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    ogl2_render_passes_register();
    ogl2_glyph_atlas_create(ogl2_glyph_renderer_get());
    // The queries of the GPU frame timer that every rendered frame is measured by.
    ogl2_gpu_timer_create();
    return 0;
}

namespace {

void gl_objects_free()
{
    if (ogl2_shared_context_make_current() < 0) return;
    ogl2_builtin_textures_free();
    ogl2_reflection_cube_free();
    ogl2_glyph_sheet_release();
    ogl2_glyph_atlas_release(ogl2_glyph_renderer_get());
    ogl2_trafo_block_free();
    ogl2_ubo_lights_free();
    ogl2_clip_block_free();
    ogl2_measure_marker_batches_free();
    ogl2_overlay_reset();
    ogl2_ubo_material_default_free();
    ogl2_ubo_linetypes_free();
    ogl2_programs_delete_all();
    ogl2_gpu_timer_free();
    ogl2_prim_line_program_free();
    ogl2_pen_textures_free();
    // The line types outlive the context: their sets must not claim its textures.
    ogl2_linetype_textures_free_all();
    ogl2_quad_indices_free();
    ogl2_texture_cache_free();
    ogl2_picture_texture_free();
}

}  // namespace

void ogl2_destroy_hard_coded_textures()
{
    gl_objects_free();
    // The text stack holds no GL objects: it goes with or without a context.
    ogl2_text_layouts_release();
    font_faces_release();
}
