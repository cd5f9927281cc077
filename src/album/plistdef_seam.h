// The records the stand-in parts-list store keeps (goes with plistdef_seam.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ProjectModel;

struct PlistColumnSeen {
    int32_t id = 0, flags = 0, attr = 0, value_type = 0, decimals = 0, aggregation = 0, sort_order = 0,
            filter_flag = 0;
    double filter_limit1 = 0, filter_limit2 = 0;
    std::u16string filter_text, title1, title2, formula;
    int32_t title_flags[4] = {};
    double width = 0, factor = 0;
};

struct PlistSeen {
    int32_t id = 0, flags = 0, text1_flags = 0, text2_flags = 0;
    std::u16string name, text1, text2, font;
    int32_t pens[4] = {};
    double font_ascent = 0, cell_pad = 0;
    bool has_layers = false;
    std::string layers;
    std::vector<PlistColumnSeen> columns;
    std::vector<std::pair<int32_t, int32_t>> objects;
};

// The lists of a model (empty when it has none).
const std::vector<PlistSeen>& plist_seam_lists(ProjectModel* model);
