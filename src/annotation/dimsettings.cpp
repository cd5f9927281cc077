// The dimension-settings files of the settings folder.
#include "annotation/dimstyle.h"

// Until the settings XML is read the default styles keep their built-in values.
int dim_settings_xml_read(DimStyle*, DimStyleTexts*, const char16_t*) { return -1; }
int dim_settings_load(ProjectModel*) { return -1; }
int dim_plot_settings_load(ProjectModel*) { return -1; }
