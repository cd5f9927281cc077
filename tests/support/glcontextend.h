// Ends a display test's shared GL context as the program's exit does: the GL objects that
// belong to no window (programs, uniform blocks, built-in textures) go first, so that the
// next test's new context meets no names left from this one.
#pragma once
#include "ogl2/oglcontext.h"
#include "ogl2/oglstart.h"

inline void gl_test_context_end()
{
    ogl2_destroy_hard_coded_textures();
    ogl2_dummy_context_destroy();
}
