// The random seed source of the program's per-thread generators.
#pragma once

// Seeds the calling thread's MT19937 (rng_thread_engine) from getrandom() and RDRAND
// (after a CPUID check); the number of sources used: 0 (the processor clock seeds
// it then), 1 or 2.
int app_random_seed();
