#include "app/rngseed.h"

// The seed sources come with the settings issue; the generator keeps its default seed.
void app_random_seed() {}
