// A millimetre model with one album sheet of `n` zeroed elements.
#pragma once
#include <gtest/gtest.h>

#include "album/albumsheet.h"
#include "model/header.h"
#include "model/model.h"

namespace plottest {

struct SheetModel : ::testing::Test {
    ProjectModel* m = nullptr;
    explicit SheetModel(int n = 3)
    {
        model_create(&m, 0);
        model_unit_set(m, u"mm");
        album_sheet_add(m);
        AlbumSheet* s = sheet_get(m, 1);
        sheet_entities_reserve(s, n);
        s->entity_count = n;
    }
    ~SheetModel() override { model_release(m); }
};

}  // namespace plottest
