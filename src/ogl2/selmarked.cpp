/*
 * Holds one program-wide set of marked lists, handed out by pointer and emptied in place.
 */
#include "ogl2/selmarked.h"

namespace {

MarkedSets sets;

void clear(MarkedElements* e)
{
    list_int_free(&e->parts);
    list_int_free(&e->elements);
}

}  // namespace

MarkedSets* sel_marked_sets() { return &sets; }

void sel_marked_sets_clear()
{
    list_int_free(&sets.parts);
    clear(&sets.edges);
    clear(&sets.faces);
    clear(&sets.points);
}
