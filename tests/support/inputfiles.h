// Inputs kept as files beside the tests (fuzz crashers, damaged projects), read whole.
// A file whose name ends in ".xz" is kept compressed and unpacked here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct InputFile {
    std::string name;  // as kept, ".xz" included
    std::vector<uint8_t> bytes;
};

// The bytes of one file, unpacked; false when it cannot be read or unpacked.
bool input_file_read(const std::filesystem::path& path, std::vector<uint8_t>* bytes);
// Every regular file of a folder but its notes (".md"), in name order; false when the
// folder is missing or a file cannot be read, so that a replay never passes on nothing.
bool input_files_read(const std::filesystem::path& folder, std::vector<InputFile>* files);
