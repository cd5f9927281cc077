// A German locale (decimal comma) for one test: the system's when it has one, else one
// made by localedef in a fresh folder of the test's own (LOCPATH points there while it
// lasts). The old locale and LOCPATH come back, and the folder goes, at the end.
#pragma once
#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/localedef.h"
#include "support/scratchdir.h"

class GermanLocaleGuard {
public:
    // Sets category (LC_ALL, LC_NUMERIC...) to de_DE.UTF-8; ok() says whether it could.
    explicit GermanLocaleGuard(int category) : category_(category)
    {
        const char* old = std::setlocale(category, nullptr);
        old_ = old ? old : "C";
        const char* path = std::getenv("LOCPATH");
        had_path_ = path != nullptr;
        if (path) old_path_ = path;
        if (std::setlocale(category, "de_DE.UTF-8")) {
            ok_ = true;
            return;
        }
        dir_ = scratch_dir_make("ormix_locale");
        if (dir_.empty()) return;
        // localedef warns with status 1 and still writes the locale.
        const int status = locale_compile(dir_, "de_DE");
        if (status == -1 || !std::filesystem::exists(dir_ / "de_DE.UTF-8" / "LC_NUMERIC")) return;
        setenv("LOCPATH", dir_.c_str(), 1);
        ok_ = std::setlocale(category, "de_DE.UTF-8") != nullptr;
    }
    ~GermanLocaleGuard()
    {
        std::setlocale(category_, old_.c_str());
        if (had_path_) setenv("LOCPATH", old_path_.c_str(), 1);
        else unsetenv("LOCPATH");
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    GermanLocaleGuard(const GermanLocaleGuard&) = delete;
    GermanLocaleGuard& operator=(const GermanLocaleGuard&) = delete;
    bool ok() const { return ok_; }

private:
    int category_;
    std::string old_, old_path_;
    bool had_path_ = false, ok_ = false;
    std::filesystem::path dir_;
};
