// Shared fixtures of the load tests: a heap model, loading a written file, and the
// messages the user was shown.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/enc.h"
#include "model/model.h"
#include "blockfile/bfcontainer.h"
#include "projfile/pfload.h"
#include "support/loadfix.h"
#include "support/modelfix.h"
#include "support/projscene.h"
#include "support/projwriter.h"
#include "model/dlgmsg.h"

using PfModel = HeapModel;

inline std::vector<DlgMessageRecord> pf_messages()
{
    std::vector<DlgMessageRecord> out;
    for (int i = 0; i < dlg_message_count(); ++i) out.push_back(*dlg_message_at(i));
    return out;
}

// No magic hook and no recorded messages for the length of a test.
struct PfClean {
    ProjMagicHook saved = projfile_install_magic_hook(nullptr);
    PfClean() { dlg_messages_clear(); }
    ~PfClean()
    {
        projfile_install_magic_hook(saved);
        dlg_messages_clear();
    }
};

// Nothing of a file stays: no geometry, no parts.
inline void pf_expect_empty(ProjectModel* m)
{
    EXPECT_EQ(model_point_count(m), 0);
    EXPECT_EQ(m->edges.count, 0);
    EXPECT_EQ(m->faces.count, 0);
    EXPECT_EQ(model_part_count(m), 0);
    EXPECT_EQ(m->groups.count, 0);
}

// Point ids 2, 4, 6 ... (gaps, all below the point counter) and id counters with room
// above the scene's ids: a file whose ids are all valid without being 1..n.
inline void pf_spread_ids(ProjWriter& w, const ProjScene& s, int last_part_id, int last_refpoint_id = -1)
{
    w.remove("POINT_PID");
    std::vector<int32_t> ids;
    for (int i = 1; i <= s.points(); ++i) ids.push_back(2 * i);
    w.int32s("POINT_PID", ids);
    std::vector<int32_t> counters(43, 0);
    counters[0] = 2 * s.points() + 10;
    counters[1] = s.edges();
    counters[2] = s.faces();
    counters[3] = last_part_id;
    counters[5] = int32_t(s.groups.size());
    counters[15] = last_refpoint_id >= 0 ? last_refpoint_id : int32_t(s.boxes.size());
    w.remove("MAX_PIDS");
    w.int32s("MAX_PIDS", counters);
}
