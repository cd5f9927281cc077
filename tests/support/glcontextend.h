// Ends a display test's shared GL context as the program's exit does: the document's GPU
// store and its objects' slots, then the GL objects that belong to no window (programs,
// uniform blocks, built-in textures) go first, so that the next test's new context meets
// no names left from this one.
#pragma once
#include "model/gpuentry.h"
#include "model/model.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglstart.h"
#include "ogl2/partgpu.h"

inline void gl_test_context_end()
{
    ProjectModel* m = model_static();
    ogl2_parts_gpu_release_all(m);
    ogl2_groups_gpu_release_all(m);
    ogl2_texts_gpu_release_all(m);
    ogl2_gpu_store_free_model(m);
    ogl2_destroy_hard_coded_textures();
    ogl2_dummy_context_destroy();
}
