// Sheet count and names of the album as the plot header bar shows them.
#pragma once
struct ProjectModel;

int sheet_count(ProjectModel* model);
// Copies the sheet's name (at most size - 1 units, terminated); empty for a bad sheet.
void sheet_name_copy(ProjectModel* model, int sheet, char16_t* out, int size);
