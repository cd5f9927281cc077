// Loading a written project through the whole load driver (views only notified), for the tests of
// the driver and of the block readers it calls. Header-only: only binaries that link the driver
// include it.
#pragma once
#include <string>
#include <vector>

#include "model/model.h"
#include "projfile/pfload.h"
#include "support/projwriter.h"

inline std::u16string pf_wide(const std::string& s)
{
    std::u16string w;
    for (char c : s) w += char16_t(static_cast<unsigned char>(c));
    return w;
}

inline int pf_load_bytes(ProjectModel* m, const std::vector<uint8_t>& bytes, std::u16string* path_out = nullptr)
{
    std::u16string path = pf_wide(pw_write_bytes("", bytes));
    if (path_out) *path_out = path;
    int shown = 0;
    return projfile_load(m, path.c_str(), 1, 1, 1, 1, 0, &shown);
}

inline int pf_load(ProjectModel* m, const ProjWriter& w, PwOrder order = PwOrder::Little,
                   std::u16string* path_out = nullptr)
{
    return pf_load_bytes(m, w.build(order), path_out);
}

// The same with no viewer-file hook installed, whatever the test binary's start-up put there.
inline int pf_load_unhooked(ProjectModel* m, const ProjWriter& w, PwOrder order = PwOrder::Little)
{
    ProjMagicHook saved = projfile_install_magic_hook(nullptr);
    const int rc = pf_load(m, w, order);
    projfile_install_magic_hook(saved);
    return rc;
}
