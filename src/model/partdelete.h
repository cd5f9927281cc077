// Deleting parts: the listed parts go, the later ones move down and keep their data.
#pragma once

struct ProjectModel;
struct IntList;

// list: 1-based part indexes (any order, repeats allowed). Their points, faces and
// edges stay in the tables. 0 or a negative code.
int model_parts_delete_list(ProjectModel* model, const IntList* list, int flag);
