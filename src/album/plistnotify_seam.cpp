// Stand-in until the parts lists land: there are no rows to update.
#include "album/plistnotify.h"

void plist_object_changed(ProjectModel*, int, int, int32_t) {}
void plist_invalidate_attr(ProjectModel*, int) {}
