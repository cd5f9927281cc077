// The rows of a running parameter page: each parameter's controls built from its kind,
// shown again from its getter, and the user's changes written through its setter.
#pragma once
#include "app/parampage.h"
#include "ui2/ctllist.h"

struct ParamPageState {
    ProjectModel* model;
    int popup;
    ParamList* list;
    int (*ids)[3];      // per parameter, 1-based; 0 where a row has fewer controls
    int section_count;
    int* sections;      // 1-based: the index of each section's starting parameter
    int current;        // 0 none
    int id_sections, id_scroll, id_scroll_end, id_spacer, id_reset, id_close;
};

// Adds the controls of parameter i in columns c1 and c2; their ids go to ids[i] and to
// order. 0 or a negative code.
int param_row_build(ControlList* controls, ParamPageState* page, int i, int c1, int c2, IntList* order);
// Shows the parameter's value in its controls again.
void param_row_refresh(ControlList* controls, ParamPageState* page, int i);
// Enables or disables each row of the current section by its query.
void param_rows_enable(ControlList* controls, ParamPageState* page);
// The parameters of the current section: first and last index (first > last: none).
void param_section_range(const ParamPageState* page, int section, int* first, int* last);
