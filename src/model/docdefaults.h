// Document defaults that the application gives every new document.
#pragma once

struct ProjectModel;

// Pen tables, render settings, the background when asked, layers, current layer,
// pen and line type 1, view angles.
void app_document_defaults(ProjectModel* model, int with_background);
