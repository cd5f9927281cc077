// An A4 landscape sheet (11880 x 8400 plot units) with a frame and a header, the file
// devices' output collected in a string, and the external readers run on their files.
#pragma once
#include <gtest/gtest.h>

#include "album/albumsheet.h"
#include "core/str.h"
#include "model/header.h"
#include "model/model.h"
#include "plot/plotout.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace filedev {

inline size_t to_string(const void* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(static_cast<const char*>(data), size * count);
    return count;
}

inline PlotOutput string_output(std::string* s) { return PlotOutput{to_string, s}; }

// Runs a shell command; its standard output, and the exit status in *status.
inline std::string run(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int rc = pclose(p);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

inline std::vector<std::string> lines_of(const std::string& s)
{
    std::vector<std::string> v;
    size_t from = 0;
    while (from < s.size()) {
        size_t end = s.find('\n', from);
        if (end == std::string::npos) end = s.size();
        v.push_back(s.substr(from, end - from));
        from = end + 1;
    }
    return v;
}

struct A4Sheet : ::testing::Test {
    ProjectModel* m = nullptr;
    std::filesystem::path dir;
    A4Sheet()
    {
        model_create(&m, 1);
        model_unit_set(m, u"mm");
        album_sheet_add(m);
        AlbumSheet* s = sheet_get(m, 1);
        s->paper[0] = 11880, s->paper[1] = 8400;
        for (int k = 0; k < 4; ++k) s->margins[k] = 400, s->insets[k] = 200;
        s->frame_mode = 1;
        s->inner_frame_pen = 2, s->outer_frame_pen = 3;
        str_copy_bounded(s->header, u"Cut list Kitchen", SHEET_TEXT_UNITS);
        str_copy_bounded(s->font, u"DejaVu Sans", SHEET_TEXT_UNITS);
        s->header_pen = 5, s->header_height = 3.5, s->header_width = 0;
        const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two runs of the suite on one machine out of each other's files.
        dir = std::filesystem::temp_directory_path() / (std::string("ormix_") + t->test_suite_name() + "_" +
                                                        t->name() + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~A4Sheet() override
    {
        model_release(m);
        if (!std::getenv("ORMIX_KEEP")) std::filesystem::remove_all(dir);
    }
    std::string file(const char* name) const { return (dir / name).string(); }
    // A further sheet of the given paper with a header in pen 1.
    AlbumSheet* add_sheet(double width, double height, const char16_t* header)
    {
        album_sheet_add(m);
        AlbumSheet* s = sheet_get(m, sheet_count(m));
        s->paper[0] = width, s->paper[1] = height;
        str_copy_bounded(s->header, header, SHEET_TEXT_UNITS);
        str_copy_bounded(s->font, u"DejaVu Sans", SHEET_TEXT_UNITS);
        s->header_pen = 1, s->header_height = 3.5;
        return s;
    }
};

}  // namespace filedev
