// Stand-in until the XML material library reader lands: no library can be opened.
#include "appearance/mat.h"

int mat_xml_open(ProjectModel*, const char16_t*) { return -8006; }
