// A static-sized model whose local frame can be turned: origin (100, 0, 0), 90 degrees about z.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "geometry/localframe.h"
#include "model/model.h"
#include "model/modelframe.h"

struct ModelWithFrame : ::testing::Test {
    ProjectModel model{};
    ~ModelWithFrame() override
    {
        *model_local_frame(&model) = LocalFrame{};  // the frame outlives the model
        model_free_all(&model);
    }
    void turn_frame()
    {
        LocalFrame* f = model_local_frame(&model);
        f->active = 1;
        f->origin = {100, 0, 0};
        const double l2w[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1}, w2l[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
        std::memcpy(f->local_to_world, l2w, sizeof l2w);
        std::memcpy(f->world_to_local, w2l, sizeof w2l);
    }
};
