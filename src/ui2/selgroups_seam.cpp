// Least bodies until the group set expansion lands: no group counts as complete, so a
// selection highlights and completes parts only.
#include "ui2/selgroups.h"

int ui2_selection_complete_groups(ProjectModel*, IntList*, const IntList*) { return 0; }

int ui2_selection_complete_groups_with_objects(ProjectModel*, IntList*, const IntList*, const IntList*)
{
    return 0;
}
