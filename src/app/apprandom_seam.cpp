// Stand-in until the application's own seeding lands: the generator state from
// getrandom(2), or from the clock when that fails.
#include "app/apprandom.h"

#include <sys/random.h>

#include <chrono>
#include <random>

#include "core/statics.h"

int app_random_seed()
{
    uint32_t words[624];
    const ssize_t got = getrandom(words, sizeof words, 0);
    int sources = 1;
    if (got != ssize_t(sizeof words)) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        for (int i = 0; i < 624; ++i) words[i] = uint32_t(now >> (i % 32)) ^ uint32_t(i * 2654435761u);
        sources = 0;
    }
    std::seed_seq seq(words, words + 624);
    RngThreadEngine& rng = rng_thread_engine();
    rng.engine.seed(seq);
    rng.seeded = 1;
    return sources;
}
