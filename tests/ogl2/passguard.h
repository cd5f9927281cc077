// Puts one function (or none) in every stage of the render's pass registry and brings the
// passes of before back at the end, so that a test sees only its own stages whatever ran
// earlier in the process.
#pragma once
#include "ogl2/oglrender.h"

struct PassRegistryGuard {
    Ogl2PassFn old[PASS_COUNT];
    explicit PassRegistryGuard(Ogl2PassFn every = nullptr)
    {
        for (int p = 0; p < PASS_COUNT; ++p) old[p] = ogl2_render_pass_set(p, every);
    }
    ~PassRegistryGuard()
    {
        for (int p = 0; p < PASS_COUNT; ++p) ogl2_render_pass_set(p, old[p]);
    }
    PassRegistryGuard(const PassRegistryGuard&) = delete;
    PassRegistryGuard& operator=(const PassRegistryGuard&) = delete;
};
