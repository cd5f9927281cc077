// Marked-object lookup of the builders. The interaction layer keeps no marked sets
// yet, so no table is built and nothing counts as marked.
#include "ogl2/oglmarks.h"

#include "core/memheap.h"

int ogl2_mark_tables_build() { return 0; }
void ogl2_mark_tables_free() {}

void ogl2_part_edge_marks_get(int, PartMarks* marks) { *marks = PartMarks{}; }
void ogl2_part_point_marks_get(int, PartMarks* marks) { *marks = PartMarks{}; }

void ogl2_part_marks_free(PartMarks* marks)
{
    mem_heap_free(marks->marks);
    mem_heap_free(marks->face_marks);
    *marks = PartMarks{};
}

static int element_marked(int index, const int* marks, int first, int count)
{
    return marks && index >= first && index < first + count ? marks[index - first] : 0;
}

int ogl2_edge_is_marked(int, int edge, const PartMarks* m)
{
    return m->part_marked || element_marked(edge, m->marks, m->first, m->count);
}

int ogl2_point_is_marked(int point, const PartMarks* m)
{
    return m->part_marked || element_marked(point, m->marks, m->first, m->count);
}
