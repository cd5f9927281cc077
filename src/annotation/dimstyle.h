// Dimension styles: the two pairs of default styles that every document carries.
#pragma once
#include <cstdint>

struct ProjectModel;

struct DimStyle {
    int32_t layer;
    int32_t imperial;
    void* buffers[2];  // owned
};

struct DimStyleCompanion {
    void* buffers[3];  // owned
};

// Built-in defaults of a style and its companion for a layer and unit system.
void dim_style_defaults(DimStyle* style, DimStyleCompanion* companion, int layer, int imperial);
void dim_style_free(DimStyle* style);
void dim_style_companion_free(DimStyleCompanion* companion);
// The dimension-settings files of the settings folder into the default styles.
void dim_settings_load(ProjectModel* model);
void dim_plot_settings_load(ProjectModel* model);
