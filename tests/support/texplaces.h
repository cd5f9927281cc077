// A texture folder and a "textur.hst" folder of one test, below the process's fixture
// folder; the search of missing pictures looks there while the record lives, and the
// missing list starts and ends empty.
#pragma once
#include <filesystem>
#include <string>

#include "appearance/texsearch.h"
#include "support/projwriter.h"

struct TexPlaces {
    static inline std::u16string texture, history;
    static const char16_t* texture_folder() { return texture.c_str(); }
    static const char16_t* history_folder(int k) { return k == 0 && !history.empty() ? history.c_str() : nullptr; }
    TexSearchPlaces places{texture_folder, history_folder, 0, 0};
    const TexSearchPlaces* saved;
    std::filesystem::path root;
    explicit TexPlaces(const std::string& name)
    {
        root = std::filesystem::path(pw_temp_dir()) / name;
        std::filesystem::remove_all(root);
        const std::string tex = (root / "tex").string(), settings = (root / "settings").string();
        texture.assign(tex.begin(), tex.end());
        history.assign(settings.begin(), settings.end());
        std::filesystem::create_directories(root / "tex");
        std::filesystem::create_directories(root / "settings");
        saved = tex_search_places_set(&places);
        tex_missing_list_clear();
    }
    ~TexPlaces()
    {
        tex_search_places_set(saved);
        tex_missing_list_clear();
    }
    TexPlaces(const TexPlaces&) = delete;
    TexPlaces& operator=(const TexPlaces&) = delete;
};
