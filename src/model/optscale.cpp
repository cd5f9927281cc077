// The scale list of the construction view: built-in scales and the model's list.
#include "model/options.h"

#include <cmath>

#include "core/mathdeg.h"
#include "model/header.h"
#include "model/model.h"

namespace {
// 1-based; index 0 holds nothing.
const double builtin_scales[] = {0, 1, 2, 2.5, 5, 10, 15, 20, 25, 50, 75, 100, 125, 1000};
constexpr int kBuiltinCount = 13;
}  // namespace

const double* opt_scale_builtin_get(int* count)
{
    if (count) *count = kBuiltinCount;
    return builtin_scales;
}

DoublePairList* opt_scale_list_get(ProjectModel* model) { return &model->options.scale_list; }

DoublePairList* opt_scale_list_clear(ProjectModel* model)
{
    model->options.scale_list.count = 0;
    return &model->options.scale_list;
}

void opt_scale_list_load_builtin(ProjectModel* model)
{
    DoublePairList* list = opt_scale_list_clear(model);
    for (int i = 1; i <= kBuiltinCount; ++i)
        if (list_doublepair_append(builtin_scales[i], -1, list) < 0) return;
}

int opt_scale_list_count(ProjectModel* model) { return model->options.scale_list.count; }

double opt_scale_list_value(ProjectModel* model, int i) { return model->options.scale_list.first[i]; }

int opt_scale_list_current_index(ProjectModel* model)
{
    const double scale = model_scale(model);
    for (int i = 1; i <= opt_scale_list_count(model); ++i)
        if (std::fabs(opt_scale_list_value(model, i) - scale) < math_tolerance) return i;
    return 1;
}

void opt_scale_list_free(ProjectModel* model) { list_intpair_free(&model->options.scale_list); }
