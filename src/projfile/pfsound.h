// The soundness check of the post-load repair (pfscan.h), made by the reads of the edges
// and faces on their scratch runs as they pass: the parts' ranges are read before them.
// It holds when the walked ranges lie inside their tables and follow one another, every
// edge and face lies inside its part, and nothing needs a fix. It is strict where a fix
// could be due (a list entry below 1, an edge with only a second face) and leaves such
// files to the repair's scan. When it holds, the repair does not read every edge and
// face back out of the tables to find the same.
#pragma once
#include <cstdint>

#include "core/membuf.h"
#include "model/partrange.h"

struct ProjectModel;

class ReadSoundness {
public:
    // Before start the check does not hold; reads handed a check that was not started
    // only pass it by.
    void start(ProjectModel* model);
    // Edges first .. first + m - 1 as read (before they are made sane): run k of edge
    // first + i at runs[k * stride + i], the runs being first points, second points,
    // first faces, second faces.
    void edges(int first, int m, const int32_t* runs, int64_t stride);
    // List entries first .. first + m - 1 as stored; counts[1..faces] the faces' vertex
    // counts.
    void vertices(int first, int m, const int32_t* list, const int32_t* counts, int faces);
    void fail() { ok_ = false; }
    // Everything passed, every edge and list entry was seen, and the tables have the
    // counts they had when checked.
    bool holds(ProjectModel* model) const;

private:
    static constexpr int kSlice = 1024;
    // Parts in order, their three ranges read a slice at a time.
    struct Walk {
        MemBuffer<PartRange> ranges{3 * int64_t(kSlice), mem_unset};
        int base = 0, held = 0;  // parts base .. base + held - 1 are in ranges
        int part = 0;            // the current part
        int next = 1;            // the next entry of the walked table
        int64_t left = 0;        // entries of the part still to come
        PartRange points{}, faces{};
    };
    // Moves w to the next part that owns entries of the table of kind; false when there
    // is none, or a range is out of place (the check then fails).
    bool advance(Walk& w, PartRangeKind kind);
    // Reads the ranges of parts p.. into w and checks them all; false when one is out of
    // place (or cannot be read).
    bool load(Walk& w, PartRangeKind kind, int p);

    ProjectModel* model_ = nullptr;
    bool ok_ = false;
    int parts_ = 0, counts_[3] = {}, vertices_ = 0;
    Walk edges_, faces_;
    int next_vertex_ = 1;
};
