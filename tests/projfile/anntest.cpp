/*
 * Puts the caller's dimensions into a two-box scene, with ansi choosing their layout.
 */
#include "anntest.h"

ProjWriter ann_scene_with_dims(const std::vector<SceneDim>& dims, bool ansi)
{
    ProjScene s = projscene_row(2);
    s.dimensions = dims;
    s.dim_layout = ansi ? SceneDimLayout::PlotterdatenAnsi : SceneDimLayout::Plotterdaten;
    return s.writer();
}
