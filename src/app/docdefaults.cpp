#include "app/docdefaults.h"

// The application's pen, render and view defaults come with the application shell.
void app_document_defaults(ProjectModel*, int) {}
