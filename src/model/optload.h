// The settings readers: they give every option field its start value, asking the
// application profile key by key (profile.h), and hand the values other modules keep to
// their setters.
#pragma once
#include "model/options.h"
#include "model/prompt.h"

struct ProjectModel;
struct FlatTextSettings;

// Every option at its start value (start-up, after the document defaults).
void opt_read_all(ProjectModel* model);
void opt_read_display_factors(ProjectModel* model);
void opt_read_env_settings(ProjectModel* model);
void opt_read_snap_settings(ProjectModel* model);
// Import settings and unit numbers; document defaults of every model.
void opt_read_import_settings(ProjectModel* model);
// Scale list, construction scale, unit and imperial notation; document defaults.
void opt_read_scale_settings(ProjectModel* model);
// Screen colours of pens 0..179 and plot colours and widths of pens 1..128.
void pen_load_screen_settings(ProjectModel* model);
void pen_load_plot_settings(ProjectModel* model);
// The flat-text settings: the model's record once valid, else read from the profile
// into record, kept in the model and marked valid.
void opt_layflat_read(ProjectModel* model, FlatTextSettings* record);
