// A generated project loaded for a benchmark through the whole load driver; its messages
// are cleared, so that a later run starts quiet.
#pragma once
#include <string>

#include "model/dlgmsg.h"
#include "model/model.h"
#include "projfile/pfload.h"

// The loaded model (kept to the end of the run), or null when the load fails.
inline ProjectModel* bench_model_load(const std::string& path)
{
    ProjectModel* model = nullptr;
    model_create(&model, 1);
    const std::u16string wide(path.begin(), path.end());
    int shown = 0;
    if (projfile_load(model, wide.c_str(), 1, 1, 1, 1, 0, &shown) != 0) model = nullptr;
    dlg_messages_clear();
    return model;
}
