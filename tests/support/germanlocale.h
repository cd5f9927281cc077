// A German locale (decimal comma) for one test, compiled into the process's locale folder
// (the binary registers process_start_locales). The old locale comes back at the end.
#pragma once

#include <clocale>
#include <string>

#include "support/processstart.h"

class GermanLocaleGuard {
public:
    // Sets category (LC_ALL, LC_NUMERIC...) to de_DE.UTF-8; ok() says whether it could.
    explicit GermanLocaleGuard(int category) : category_(category)
    {
        const char* old = std::setlocale(category, nullptr);
        old_ = old ? old : "C";
        ok_ = test_locale_make("de_DE") && std::setlocale(category, "de_DE.UTF-8") != nullptr;
    }
    ~GermanLocaleGuard() { std::setlocale(category_, old_.c_str()); }
    GermanLocaleGuard(const GermanLocaleGuard&) = delete;
    GermanLocaleGuard& operator=(const GermanLocaleGuard&) = delete;
    bool ok() const { return ok_; }

private:
    int category_;
    std::string old_;
    bool ok_ = false;
};
