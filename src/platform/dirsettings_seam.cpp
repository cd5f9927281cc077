/*
 * Answers -8006 on each call and empties path, which must not be null.
 */
#include "platform/dirs.h"

int dirs_material_folder(char16_t* path)
{
    path[0] = 0;
    return -8006;
}
