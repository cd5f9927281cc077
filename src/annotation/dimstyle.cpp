#include "annotation/dimstyle.h"

#include "core/memheap.h"

#include <cstring>

void dim_style_defaults(DimStyle* style, DimStyleCompanion* companion, int layer, int imperial)
{
    dim_style_free(style);
    dim_style_companion_free(companion);
    style->layer = layer;
    style->imperial = imperial;
}

void dim_style_free(DimStyle* style)
{
    for (void* p : style->buffers) mem_heap_free(p);
    std::memset(style, 0, sizeof *style);
}

void dim_style_companion_free(DimStyleCompanion* companion)
{
    for (void* p : companion->buffers) mem_heap_free(p);
    std::memset(companion, 0, sizeof *companion);
}

// The settings files are read by the dimension subsystem.
void dim_settings_load(ProjectModel*) {}
void dim_plot_settings_load(ProjectModel*) {}
