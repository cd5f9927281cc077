// What the stand-in text and leader tables keep (goes with textlegacy_seam.cpp).
#pragma once
#include <string>
#include <vector>

#include "annotation/textlegacy.h"

struct TextSeen {
    std::u16string text, face;
    int id = 0, alignment = 0, first_int = 0, layer = 0, pen = 0, centred = 0, bold = 0, italic = 0;
    double x = 0, y = 0, width = 0, angle = 0, height = 0, size2 = 0;
};

const std::vector<TextSeen>& text_seam_texts(ProjectModel* model);
const std::vector<LeaderRecord>& text_seam_leaders(ProjectModel* model);
void text_seam_clear(ProjectModel* model);
