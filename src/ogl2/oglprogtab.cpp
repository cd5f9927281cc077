#include "ogl2/oglprogtab.h"

#include "ogl2/oglshader.h"

namespace {

const char* const names[OGL2_SHADING_COUNT] = {
    "OGL2_SHADING_NULL",
    "OGL2_SHADING_FACES",
    "OGL2_SHADING_FACES2",
    "OGL2_SHADING_FACES2_BASIC",
    "OGL2_SHADING_FACES2_ABUFFER",
    "OGL2_SHADING_BACKGROUND",
    "OGL2_SHADING_LINES2",
    "OGL2_SHADING_PLANE_SHADOW",
    "OGL2_SHADING_PLOT_ELLIPSE",
    "OGL2_SHADING_GLYPH_LABEL",
    "OGL2_SHADING_SECT_LINES",
    "OGL2_SHADING_SECT_FACES",
    "OGL2_SHADING_CUBE_BASIC",
    "OGL2_SHADING_ABUFFER_RESOLVE",
    "OGL2_SHADING_BLIT",
    "OGL2_SHADING_ABUFFER_CLEAR",
    "OGL2_SHADING_POINT",
    "OGL2_SHADING_PANORAMA_TEXTURE_LDR",
    "OGL2_SHADING_PANORAMA_COLORS",
    "OGL2_SHADING_HATCH2_FILL",
    "OGL2_SHADING_RT2_DISP",
};

}  // namespace

// The program table itself is not built yet: deleting all programs empties the log.
void ogl2_programs_delete_all() { ogl2_shader_log_clear(); }

const char* ogl2_program_name(int index)
{
    return index >= 1 && index < OGL2_SHADING_COUNT ? names[index] : "";
}
