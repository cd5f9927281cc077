#include "ogl2/oglpixfmt.h"

#include "ogl2/oglfbo.h"

int ogl2_context_msaa_samples() { return 4; }

int ogl2_pixel_samples_choose(int (*accepts)(void* user, int samples), void* user, int first, int* samples,
                              FrameBufferBinding* binding)
{
    binding->flags &= ~FBB_MULTISAMPLED;
    binding->window_samples = 0;
    int n = first;
    while (n > 0 && !accepts(user, n)) n = n > 2 ? n / 2 : 0;
    if (n == 0 && !accepts(user, 0)) return -1;
    *samples = n;
    if (n > 1) {
        binding->flags |= FBB_MULTISAMPLED;
        binding->window_samples = n;
    }
    return 0;
}
