// The random seed source of the program's per-thread generators.
#pragma once

// Seeds the calling thread's generator (rng_thread_engine) from the system's sources.
void app_random_seed();
