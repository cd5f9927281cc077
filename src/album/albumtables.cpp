#include "album/albumtables.h"

// The album subsystem owns what these tables hold.
