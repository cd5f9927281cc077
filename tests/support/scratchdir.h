// A fresh folder of a test's own under the system's temporary folder: made by mkdtemp,
// so that two copies of a test binary on one machine never write into each other's
// files. The caller removes it.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

inline std::filesystem::path scratch_dir_make(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}
