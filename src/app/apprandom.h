// Seeding of the calling thread's random generator from the system's random source.
#pragma once

// Fills the calling thread's generator state and sets its seeded flag; the
// number of random sources used (0 when none answered).
int app_random_seed();
