#include "album/albumtables.h"

// The album subsystem owns what these tables hold.
void plist_free_all(ProjectModel*) {}
