// Clip distances written by a vertex or geometry stage.
#ifndef OGL2_NO_CLIP_OUT
out float gl_ClipDistance[OGL2_CLIP_MAX];

void clip_distances_gc(gvec4 p)
{
    for (int i = 0; i < clip_count(); ++i) gl_ClipDistance[i] = float(dot(p, CLIP_PLANE_GC(i)));
}

void clip_distances_cl(gvec4 p)
{
    for (int i = 0; i < clip_count(); ++i) gl_ClipDistance[i] = float(dot(p, CLIP_PLANE_CL(i)));
}
#else
// Built for frames without clip planes: software GL carries every written output
// through its vertex pipeline, so the distances are not written at all.
void clip_distances_gc(gvec4 p) {}
void clip_distances_cl(gvec4 p) {}
#endif
