/*
 * Gives the calling thread's generator a complete new state: 624 words are gathered, checked for
 * the one unusable pattern and loaded through the engine's stream operator.
 */
#include "geometry/rngseed.h"

#include <cstdint>
#include <ctime>
#include <sstream>
#include <sys/random.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include "core/statics.h"

namespace {

bool rdrand_available()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 1 must exist before it is queried; bit 30 of its ECX reports RDRAND.
    if (__get_cpuid_max(0, nullptr) < 1 || !__get_cpuid(1, &a, &b, &c, &d)) return false;
    return (c & (1u << 30)) != 0;
#else
    return false;
#endif
}

__attribute__((target("rdrnd"))) uint32_t rdrand32()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned value = 0;
    _rdrand32_step(&value);  // the carry is not tested: a failed step gives 0
    return value;
#else
    return 0;
#endif
}

}  // namespace

int app_random_seed()
{
    // Both source checks are static, so they run once per process and later calls reuse the
    // results.
    static const bool has_rdrand = rdrand_available();
    uint32_t probe = 0;
    static const bool has_os = getrandom(&probe, sizeof probe, GRND_NONBLOCK) == sizeof probe;
    RngThreadEngine& rng = rng_thread_engine();
    uint32_t words[624] = {};
    if (has_os || has_rdrand) {
        // A short or failed read is discarded whole.
        if (has_os && getrandom(words, sizeof words, GRND_NONBLOCK) != ssize_t(sizeof words))
            for (uint32_t& w : words) w = 0;
        if (has_rdrand)
            for (uint32_t& w : words) w ^= rdrand32();
    } else {
        std::seed_seq seq{uint32_t(std::clock())};
        seq.generate(words, words + 624);
    }
    // MT19937 uses only the top bit of word 0. If that bit and the other words are all zero the
    // generator would return zeros for ever, so the bit is set.
    bool rest_zero = (words[0] & 0x80000000u) == 0;
    for (int i = 1; i < 624 && rest_zero; ++i) rest_zero = words[i] == 0;
    if (rest_zero) words[0] = 0x80000000u;
    // The generator's textual state is its 624 words and the position 624.
    std::ostringstream state;
    for (uint32_t w : words) state << w << ' ';
    state << 624;
    std::istringstream in(state.str());
    in >> rng.engine;
    rng.seeded = 1;
    return int(has_os) + int(has_rdrand);
}
