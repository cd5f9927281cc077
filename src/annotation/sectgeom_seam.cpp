// Least body of the section geometry until it lands: title positions stay as read.
#include "annotation/secttab.h"

void sect_title_pos_defaults(ProjectModel*) {}
void sect_title_pos_defaults_album(ProjectModel*) {}
