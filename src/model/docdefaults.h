// Document defaults that the application gives every new document.
#pragma once

struct ProjectModel;

// Pen tables, render settings, the background when asked, layers, current layer,
// pen and line type 1, view angles.
void app_document_defaults(ProjectModel* model, int with_background);
// The name of a new document: the default name base + ".omo", or ".omox" when the
// project extension option is 3.
const char16_t* app_default_doc_name(ProjectModel* model);
