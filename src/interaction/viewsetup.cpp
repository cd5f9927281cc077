#include "interaction/viewsetup.h"

void view_display_flag_4096_set(int on) {}

void view_saved_restore(ProjectModel* model, int view_count, void* view_data, const int* kind_and_sheet, int* sheet_shown)
{
    *sheet_shown = 0;
}
