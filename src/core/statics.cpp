#include "core/statics.h"

RngThreadEngine& rng_thread_engine()
{
    // std::mt19937's default construction seeds it with 5489.
    thread_local RngThreadEngine rng{std::mt19937{}, 0};
    return rng;
}
