// Stand-in until the view layer lands: red, green and blue special pens.
#include "interaction/viewpens.h"

#include "appearance/pen.h"

void view_axis_pens_get(ProjectModel*, int* pens)
{
    pens[0] = pen_special_id(1);
    pens[1] = pen_special_id(2);
    pens[2] = pen_special_id(3);
}
