// The GPU object store under a display: slots and rows, dirty row blocks, chunks of
// pooled geometry, compaction and the end of a refresh.
#include <GL/glew.h>

#include "ogl2/gpustore.h"
#include "ogl2/oglbuild.h"
#include "ogl2/oglcontext.h"

#include "support/glcontextend.h"
#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {


struct OglGpuStore : ::testing::Test {
    WxSession wx;
    GpuObjectStore store = {};
    int big = 0;  // 16 elements of this stride fill a chunk

    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        ASSERT_EQ(CreateDumvaZevuroz(), 0);
        ogl2_gpu_store_init(&store, 16);
        big = store.chunk_size / 16;
    }
    void TearDown() override
    {
        ogl2_gpu_store_free(&store);
        gl_test_context_end();
        WxSession::pump();
    }

    GpuEntryInfo entry(int id)
    {
        GpuEntryInfo info = {};
        if (GpuStoreEntry* e = ogl2_gpu_store_entry_find(&store, id)) ogl2_gpu_entry_info(e, &info);
        return info;
    }

    std::vector<GpuChunkInfo> chunks(int kind)
    {
        std::vector<GpuChunkInfo> out;
        GpuStoreEntry* e = nullptr;
        GpuChunk* c = nullptr;
        while (ogl2_gpu_store_next_chunk(&store, kind, &e, &c, nullptr)) {
            GpuChunkInfo info;
            ogl2_gpu_chunk_info(c, &info);
            out.push_back(info);
        }
        return out;
    }

    // Elements of stride big whose first int is the tag.
    int upload(int id, int slot, int count, int tag, int kind = 1)
    {
        std::vector<unsigned char> data((size_t)count * big);
        for (int i = 0; i < count; ++i) reinterpret_cast<int*>(data.data() + (size_t)i * big)[0] = tag * 1000 + i;
        return ogl2_gpu_store_upload(&store, id, slot, kind, count, big, data.data(), nullptr);
    }

    std::vector<int> tags(const GpuChunkInfo& c)
    {
        std::vector<int> out;
        glBindBuffer(GL_ARRAY_BUFFER, c.buffer);
        for (int i = 0; i < c.used; ++i) {
            int v = 0;
            glGetBufferSubData(GL_ARRAY_BUFFER, (GLintptr)i * big, 4, &v);
            out.push_back(v);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return out;
    }
};

}  // namespace

TEST_F(OglGpuStore, SlotsRowsAndReuse)
{
    EXPECT_EQ(store.chunk_size, 1 << 20);
    EXPECT_EQ(store.texture_extent, 2048);

    int id = 0, slot = -1;
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &slot), 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(entry(1).rows, 1);
    EXPECT_EQ(entry(1).row_width, 1024);
    EXPECT_EQ(ogl2_gpu_store_is_visible(&store, 1, 0), 1);
    for (int i = 1; i < 1025; ++i) ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &slot), 0);
    EXPECT_EQ(slot, 1024);
    EXPECT_EQ(entry(1).rows, 2);
    int16_t x, y;
    ogl2_gpu_store_slot_texel(&store, 1024, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1);
    ogl2_gpu_store_slot_free(&store, 1, 7);
    ogl2_gpu_store_slot_free(&store, 1, 9);
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &slot), 0);
    EXPECT_EQ(slot, 9) << "last freed first";
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &slot), 0);
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(entry(1).used_slots, 1025);
}

TEST_F(OglGpuStore, DirtyRowBlocksAndUnchangedValues)
{
    int id, slot;
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &slot), 0);
    ogl2_gpu_store_flush_rows(&store);
    EXPECT_EQ(entry(1).dirty[0], 0u);

    const double here[3] = {1.5, 2.25, -3};
    EXPECT_EQ(ogl2_gpu_store_set_offset(&store, 1, 0, here), 0);
    EXPECT_EQ(entry(1).dirty[1], 1u);
    ogl2_gpu_store_flush_rows(&store);
    EXPECT_EQ(ogl2_gpu_store_set_offset(&store, 1, 0, here), 1);
    const double zero[3] = {0, 0, 0};
    ogl2_gpu_store_add_offset(&store, 1, 0, zero);
    EXPECT_EQ(entry(1).dirty[1], 0u) << "equal offset and zero vector mark nothing";
    EXPECT_EQ(ogl2_gpu_store_set_offset(&store, 9, 0, here), -1);

    ogl2_gpu_store_set_visible(&store, 1, 0, 1);
    EXPECT_EQ(entry(1).dirty[0], 0u) << "already visible";
    ogl2_gpu_store_set_visible(&store, 1, 0, 0);
    EXPECT_EQ(entry(1).dirty[0], 1u);
    ogl2_gpu_store_flush_rows(&store);

    // What the programs read: the flags word and the offset's high and low parts.
    std::vector<uint32_t> flags(1024, 77);
    glBindTexture(GL_TEXTURE_2D, entry(1).visibility_texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, flags.data());
    EXPECT_EQ(flags[0], 0u);
    EXPECT_EQ(flags[1], 0u);
    std::vector<float> offsets(2048 * 3);
    glBindTexture(GL_TEXTURE_2D, entry(1).offset_texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, offsets.data());
    EXPECT_EQ(offsets[0], 1.5f);
    EXPECT_EQ(offsets[2], -3.0f);
    EXPECT_EQ(offsets[3], 0.0f);

    // A rotation away from the identity counts; back to it uncounts.
    const double turn[4] = {0.7071067811865476, 0, 0, 0.7071067811865476}, identity[4] = {1, 0, 0, 0};
    EXPECT_EQ(ogl2_gpu_store_set_rotation(&store, 1, 0, turn, 0), 0);
    EXPECT_EQ(entry(1).rotated_slots, 1);
    EXPECT_EQ(ogl2_gpu_store_set_rotation(&store, 1, 0, turn, 0), 1);
    EXPECT_EQ(ogl2_gpu_store_set_rotation(&store, 1, 0, identity, 0), 0);
    EXPECT_EQ(entry(1).rotated_slots, 0);

    // Turning about a point moves the offset around it; w == 1 changes nothing.
    const double two[3] = {2, 0, 0}, pivot[3] = {1, 0, 0};
    ogl2_gpu_store_set_offset(&store, 1, 0, two);
    ogl2_gpu_store_flush_rows(&store);
    ogl2_gpu_store_rotate_about(&store, 1, 0, pivot, identity);
    EXPECT_EQ(entry(1).dirty[1], 0u);
    ogl2_gpu_store_rotate_about(&store, 1, 0, pivot, turn);
    EXPECT_EQ(entry(1).rotated_slots, 1);
    ogl2_gpu_store_flush_rows(&store);
    glBindTexture(GL_TEXTURE_2D, entry(1).offset_texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, offsets.data());
    EXPECT_NEAR(offsets[0], 1.0f, 1e-6);
    EXPECT_NEAR(offsets[1], 1.0f, 1e-6);
    EXPECT_NEAR(offsets[2], 0.0f, 1e-6);
    // The rotation is the turn after the one the slot had: a quarter turn about z, then a
    // quarter turn about x (Hamilton product x z = (1/2, 1/2, -1/2, 1/2)).
    const double about_x[4] = {0.7071067811865476, 0.7071067811865476, 0, 0};
    ogl2_gpu_store_rotate_about(&store, 1, 0, pivot, about_x);
    ogl2_gpu_store_flush_rows(&store);
    std::vector<float> r(offsets.size() * 2);
    glBindTexture(GL_TEXTURE_2D, entry(1).rotation_texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, r.data());
    EXPECT_NEAR(r[0], 0.5f, 1e-6);
    EXPECT_NEAR(r[1], 0.5f, 1e-6);
    EXPECT_NEAR(r[2], -0.5f, 1e-6);
    EXPECT_NEAR(r[3], 0.5f, 1e-6);
    // The offset (1, 1, 0) turns about the pivot (1, 0, 0): (1, 0, 1).
    glBindTexture(GL_TEXTURE_2D, entry(1).offset_texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, offsets.data());
    EXPECT_NEAR(offsets[0], 1.0f, 1e-6);
    EXPECT_NEAR(offsets[1], 0.0f, 1e-6);
    EXPECT_NEAR(offsets[2], 1.0f, 1e-6);
}

TEST_F(OglGpuStore, UploadsFillChunksInKeyOrder)
{
    int id, a, b;
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &a), 0);
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &b), 0);
    EXPECT_EQ(upload(1, a, 40, 1), 0);
    auto c = chunks(1);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].used, 16);
    EXPECT_EQ(c[2].used, 8);
    EXPECT_EQ(upload(1, b, 2, 2), 0);
    c = chunks(1);
    ASSERT_EQ(c.size(), 3u) << "a later upload of the key appends to its last chunk";
    EXPECT_EQ(c[2].used, 10);
    EXPECT_EQ(tags(c[2])[8], 2000);

    EXPECT_EQ(upload(0, a, 1, 3), -8003);
    EXPECT_EQ(upload(5, a, 1, 3), -8003);
    unsigned char byte = 0;
    EXPECT_EQ(ogl2_gpu_store_upload(&store, 1, a, 1, 1, store.chunk_size + 1, &byte, nullptr), -8003)
        << "a stride beyond the chunk size is refused, not looped on";
    EXPECT_EQ(chunks(1).size(), 3u);
}

TEST_F(OglGpuStore, CompactionMergesOnlyWhatFitsStrictly)
{
    for (int exact : {0, 1}) {
        ogl2_gpu_store_free(&store);
        ogl2_gpu_store_init(&store, 16);
        int id, a, b, c;
        ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &a), 0);
        ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &b), 0);
        ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &c), 0);
        upload(1, a, 10, 1);
        upload(1, b, 6, 2);          // fills the first chunk
        upload(1, c, 5 + exact, 3);  // a second chunk
        ogl2_gpu_store_release(&store, 1, b);
        ASSERT_EQ(ogl2_gpu_store_compact(&store), 0);
        auto chunk = chunks(1);
        if (!exact) {
            ASSERT_EQ(chunk.size(), 1u);
            EXPECT_EQ(chunk[0].used, 15);
            std::vector<int> t = tags(chunk[0]);
            EXPECT_EQ(t[9], 1009);
            EXPECT_EQ(t[10], 3000);
            EXPECT_EQ(t[14], 3004);
        } else {
            ASSERT_EQ(chunk.size(), 2u) << "an exact fit is not merged";
            EXPECT_EQ(chunk[0].used, 10);
            EXPECT_EQ(chunk[1].used, 6);
        }
        for (const auto& k : chunk) EXPECT_EQ(k.live_elements, k.used) << "no dead element is left";
    }
    // A dead range in the middle is squeezed out by copying the live runs.
    ogl2_gpu_store_free(&store);
    ogl2_gpu_store_init(&store, 16);
    int id, a, b, c;
    ogl2_gpu_store_slot(&store, &id, &a);
    ogl2_gpu_store_slot(&store, &id, &b);
    ogl2_gpu_store_slot(&store, &id, &c);
    upload(1, a, 3, 1);
    upload(1, b, 4, 2);
    upload(1, c, 2, 3);
    ogl2_gpu_store_release(&store, 1, b);
    ogl2_gpu_store_compact(&store);
    auto chunk = chunks(1);
    ASSERT_EQ(chunk.size(), 1u);
    EXPECT_EQ(tags(chunk[0]), (std::vector<int>{1000, 1001, 1002, 3000, 3001}));
}

// Elements wait on the CPU until their chunk is full or the refresh ends, then go to GL
// in one call: every path a chunk takes (filled, appended to after its store exists,
// emptied and recycled, rebuilt by compaction, refilled as another kind) reads back what
// was uploaded, and the buffer texture sees the same bytes.
TEST_F(OglGpuStore, StagedElementsReadBackOnEveryPath)
{
    int id, a, b, c, d;
    for (int* slot : {&a, &b, &c, &d}) ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, slot), 0);
    auto range = [](int tag, int first, int n) {
        std::vector<int> v;
        for (int i = first; i < first + n; ++i) v.push_back(tag * 1000 + i);
        return v;
    };
    auto join = [](std::vector<int> x, const std::vector<int>& y) {
        x.insert(x.end(), y.begin(), y.end());
        return x;
    };
    // Two uploads fill the first chunk and leave 4 elements staged in the second.
    ASSERT_EQ(upload(1, a, 12, 1), 0);
    ASSERT_EQ(upload(1, b, 8, 2), 0);
    ogl2_gpu_store_finish(&store);
    ASSERT_EQ(upload(1, c, 3, 3), 0);  // into the store made at the finish
    auto k = chunks(1);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(tags(k[0]), join(range(1, 0, 12), range(2, 0, 4)));
    EXPECT_EQ(tags(k[1]), join(range(2, 4, 4), range(3, 0, 3)));
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, k[1].buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(size, store.chunk_size) << "a staged chunk keeps room for later appends";

    // a's run goes: the first chunk is rebuilt into a new one, the second merged into it.
    ogl2_gpu_store_release(&store, 1, a);
    ASSERT_EQ(ogl2_gpu_store_compact(&store), 0);
    ASSERT_EQ(upload(1, d, 2, 4), 0);
    k = chunks(1);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(tags(k[0]), join(join(range(2, 0, 8), range(3, 0, 3)), range(4, 0, 2)));

    // A recycled chunk filled again by two uploads holds them in a store of its own.
    ASSERT_EQ(upload(1, d, 3, 5, 2), 0);
    ASSERT_EQ(upload(1, c, 2, 6, 2), 0);
    ogl2_gpu_store_finish(&store);
    k = chunks(2);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(tags(k[0]), join(range(5, 0, 3), range(6, 0, 2)));
    glBindTexture(GL_TEXTURE_BUFFER, k[0].buffer_texture);
    GLint texture_size = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_BUFFER, 0, GL_TEXTURE_BUFFER_SIZE, &texture_size);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    EXPECT_EQ(texture_size, store.chunk_size) << "the buffer texture follows the new store";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OglGpuStore, FinishRemovesEmptyEntries)
{
    int id, a;
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &a), 0);
    upload(1, a, 2, 1);
    GLuint texture = entry(1).visibility_texture;
    ASSERT_NE(texture, 0u);
    ogl2_gpu_store_slot_free(&store, 1, a);
    ogl2_gpu_store_compact(&store);
    ogl2_gpu_store_finish(&store);
    EXPECT_EQ(store.entry_count, 0);
    EXPECT_EQ(ogl2_gpu_store_entry_find(&store, 1), nullptr);
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
    EXPECT_TRUE(chunks(1).empty());
    // The next slot opens entry 2.
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &a), 0);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A chunk's runs: each slot's positions about its centre moved by its offset times the
// factor, a turned slot widened to its sphere, hidden slots and rejected boxes left out,
// neighbours merged, and every range of a kind whose vertex layout the store does not
// know kept without a test.
TEST_F(OglGpuStore, ChunkRunsByBoxOffsetTurnAndVisibility)
{
    int id, a, b, c;
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &a), 0);
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &b), 0);
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &c), 0);
    // Edges of two ends of 16 bytes, the position first.
    auto edge = [&](int slot, int kind, float x0, float y0, float z0, float x1, float y1, float z1) {
        float data[8] = {x0, y0, z0, 0, x1, y1, z1, 0};
        return ogl2_gpu_store_upload(&store, id, slot, kind, 1, 32, data, nullptr);
    };
    ASSERT_EQ(edge(a, 2, 0, 0, 0, 10, 20, 30), 0);
    ASSERT_EQ(edge(a, 2, 0, 0, 0, 1, 1, 1), 0);  // the same range grows
    ASSERT_EQ(edge(b, 2, -1, -2, -2, 1, 2, 2), 0);
    ASSERT_EQ(edge(c, 2, 0, 0, 0, 1, 1, 1), 0);
    const double offset_a[3] = {100, 0, 0}, offset_b[3] = {0, 500, 0}, offset_c[3] = {0, 0, 900};
    ogl2_gpu_store_set_offset(&store, id, a, offset_a);
    ogl2_gpu_store_set_offset(&store, id, b, offset_b);
    ogl2_gpu_store_set_offset(&store, id, c, offset_c);
    // Boxes seen, and those with min z below the limit kept.
    struct Seen {
        std::vector<std::vector<double>> boxes;
        double z_limit = 1e9;
    };
    GpuBoxTest keep = [](const double* box, void* ctx) {
        auto* seen = static_cast<Seen*>(ctx);
        seen->boxes.emplace_back(box, box + 6);
        return box[2] < seen->z_limit ? 1 : 0;
    };
    auto runs_of = [&](int kind, const double* factor, Seen& seen) {
        std::vector<std::pair<int, int>> out;
        GpuStoreEntry* e = nullptr;
        GpuChunk* chunk = nullptr;
        GpuRun runs[8];
        while (ogl2_gpu_store_next_chunk(&store, kind, &e, &chunk, nullptr)) {
            const int n = ogl2_gpu_chunk_runs(e, chunk, factor, keep, &seen, runs);
            for (int i = 0; i < n; ++i) out.emplace_back(runs[i].first, runs[i].count);
        }
        return out;
    };
    using Runs = std::vector<std::pair<int, int>>;
    using Box = std::vector<double>;
    const double one[3] = {1, 1, 1}, doubled[3] = {2, 1, 1};
    Seen seen;
    EXPECT_EQ(runs_of(2, doubled, seen), (Runs{{0, 4}}));
    ASSERT_EQ(seen.boxes.size(), 3u);
    EXPECT_EQ(seen.boxes[0], (Box{200, 0, 0, 210, 20, 30}));
    EXPECT_EQ(seen.boxes[1], (Box{-1, 498, -2, 1, 502, 2}));
    // Turned by 90 degrees about z: within the sphere of radius 3 about the centre.
    const double turn[4] = {0.7071067811865476, 0, 0, 0.7071067811865476};
    ogl2_gpu_store_set_rotation(&store, id, b, turn, 0);
    seen = Seen{};
    seen.z_limit = 500;
    EXPECT_EQ(runs_of(2, one, seen), (Runs{{0, 3}})) << "c rejected";
    EXPECT_EQ(seen.boxes[1], (Box{-3, 497, -3, 3, 503, 3}));
    ogl2_gpu_store_set_visible(&store, id, b, 0);
    seen = Seen{};
    EXPECT_EQ(runs_of(2, one, seen), (Runs{{0, 2}, {3, 1}})) << "b hidden: two runs";
    EXPECT_EQ(seen.boxes.size(), 2u);
    ASSERT_EQ(edge(a, 0x20, 0, 0, 0, 1, 1, 1), 0);
    seen = Seen{};
    EXPECT_EQ(runs_of(0x20, one, seen), (Runs{{0, 1}}));
    EXPECT_TRUE(seen.boxes.empty()) << "an unknown layout is kept untested";
}

namespace {

// Triangles of 24-byte face vertices at texel (slot, 0): corner c of triangle t at
// (t % 4 + c, 0, 0), so neighbouring triangles share corners.
std::vector<unsigned char> face_elements(int slot, int count)
{
    std::vector<unsigned char> data(size_t(count) * 72, 0);
    for (int t = 0; t < count; ++t)
        for (int c = 0; c < 3; ++c) {
            unsigned char* v = data.data() + size_t(t) * 72 + size_t(c) * 24;
            const int16_t texel[2] = {int16_t(slot), 0};
            const float p[3] = {float(t % 4 + c), 0, 0};
            std::memcpy(v, texel, 4);
            std::memcpy(v + 4, p, 12);
            v[20] = uint8_t(t);  // the pens differ: the weld leaves them out
        }
    return data;
}

// The welded stream of a chunk read back: each corner's texel x and position x.
std::vector<std::pair<int, float>> welded_corners(const GpuChunkInfo& c)
{
    std::vector<std::pair<int, float>> out;
    if (!c.weld_buffer) return out;
    glBindBuffer(GL_ARRAY_BUFFER, c.weld_buffer);
    for (int v = 0; v < c.used * 3; ++v) {
        uint32_t index = 0;
        glGetBufferSubData(GL_ARRAY_BUFFER, c.weld_index_offset + v * (c.weld_wide ? 4 : 2), c.weld_wide ? 4 : 2, &index);
        unsigned char vertex[16];
        glGetBufferSubData(GL_ARRAY_BUFFER, GLintptr(index) * 16, 16, vertex);
        int16_t tx;
        float x;
        std::memcpy(&tx, vertex, 2);
        std::memcpy(&x, vertex + 4, 4);
        out.emplace_back(tx, x);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return out;
}

}  // namespace

// The end of a refresh welds the face chunks, with the stores in pinned memory of ours
// or in the driver's own; an upload after it leaves the chunk without a weld (the passes
// then draw the full stream) until the next end, and a chunk trimmed and filled again to
// its old count is welded anew.
struct OglGpuStoreWelds : OglGpuStore, ::testing::WithParamInterface<int> {
    int before = 1;
    void SetUp() override
    {
        before = ogl2_gpu_store_pinned_set(GetParam());
        OglGpuStore::SetUp();
    }
    void TearDown() override
    {
        OglGpuStore::TearDown();
        ogl2_gpu_store_pinned_set(before);
    }
};

INSTANTIATE_TEST_SUITE_P(PinnedOrNot, OglGpuStoreWelds, ::testing::Values(1, 0));

TEST_P(OglGpuStoreWelds, TheEndOfARefreshWeldsWhatChangedSinceTheLast)
{
    int id = 0, first = -1, second = -1;
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &first), 0);
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &second), 0);
    const auto expect_welded = [&](const char* when) {
        const std::vector<GpuChunkInfo> c = chunks(GEOM_FACES);
        ASSERT_EQ(c.size(), 1u) << when;
        ASSERT_NE(c[0].weld_vertex_array, 0u) << when;
        const std::vector<std::pair<int, float>> corners = welded_corners(c[0]);
        ASSERT_EQ(corners.size(), size_t(c[0].used) * 3) << when;
        // The second slot's elements follow the first's.
        glBindBuffer(GL_ARRAY_BUFFER, c[0].buffer);
        for (int v = 0; v < c[0].used * 3; ++v) {
            unsigned char full[16];
            glGetBufferSubData(GL_ARRAY_BUFFER, v * 24, 16, full);
            int16_t tx;
            float x;
            std::memcpy(&tx, full, 2);
            std::memcpy(&x, full + 4, 4);
            EXPECT_EQ(corners[size_t(v)], std::make_pair(int(tx), x)) << when << ", corner " << v;
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    };
    const std::vector<unsigned char> a = face_elements(first, 10), b = face_elements(second, 6);
    ASSERT_EQ(ogl2_gpu_store_upload(&store, id, first, GEOM_FACES, 10, 72, a.data(), nullptr), 0);
    ogl2_gpu_store_finish(&store);
    ASSERT_NO_FATAL_FAILURE(expect_welded("after the first refresh"));

    ASSERT_EQ(ogl2_gpu_store_upload(&store, id, second, GEOM_FACES, 6, 72, b.data(), nullptr), 0);
    EXPECT_EQ(chunks(GEOM_FACES)[0].weld_vertex_array, 0u) << "16 elements, a weld of 10";
    ogl2_gpu_store_finish(&store);
    ASSERT_NO_FATAL_FAILURE(expect_welded("after the second"));

    // The second slot's elements trimmed, six others in their place: the count is as it was.
    ogl2_gpu_store_release(&store, id, second);
    ASSERT_EQ(ogl2_gpu_store_compact(&store), 0);
    const std::vector<unsigned char> c = face_elements(second, 7);
    ASSERT_EQ(ogl2_gpu_store_upload(&store, id, second, GEOM_FACES, 6, 72, c.data() + 72, nullptr), 0);
    EXPECT_EQ(chunks(GEOM_FACES)[0].used, 16);
    EXPECT_EQ(chunks(GEOM_FACES)[0].weld_vertex_array, 0u) << "other elements, the same count";
    ogl2_gpu_store_finish(&store);
    ASSERT_NO_FATAL_FAILURE(expect_welded("after the third"));
}

// Only the faces and the edges the one-pixel program draws are welded; with welding off
// nothing is.
TEST_F(OglGpuStore, FacesAndPlainEdgesAreWelded)
{
    int id = 0, slot = -1;
    ASSERT_EQ(ogl2_gpu_store_slot(&store, &id, &slot), 0);
    const std::vector<unsigned char> faces = face_elements(slot, 4);
    std::vector<unsigned char> edges(4 * 48, 0);
    const int32_t plain[4] = {EDGE_PLAIN, 0, 0, 0}, styled[4] = {EDGE_PLAIN | EDGE_STYLED, 0, 0, 0},
                  normals[4] = {EDGE_PLAIN | EDGE_FACE_NORMALS, 0, 0, 0};
    auto key = [](const int32_t* k) { return reinterpret_cast<const unsigned char*>(k); };
    ASSERT_EQ(ogl2_gpu_store_upload(&store, id, slot, GEOM_FACES, 4, 72, faces.data(), nullptr), 0);
    ASSERT_EQ(ogl2_gpu_store_upload(&store, id, slot, GEOM_EDGES, 4, 48, edges.data(), key(plain)), 0);
    ASSERT_EQ(ogl2_gpu_store_upload(&store, id, slot, GEOM_HIDDEN_EDGES, 4, 48, edges.data(), key(plain)), 0);
    ASSERT_EQ(ogl2_gpu_store_upload(&store, id, slot, GEOM_EDGES, 4, 48, edges.data(), key(styled)), 0);
    std::vector<unsigned char> with_normals(4 * 56, 0);
    ASSERT_EQ(ogl2_gpu_store_upload(&store, id, slot, GEOM_EDGES, 4, 56, with_normals.data(), key(normals)), 0);
    ogl2_gpu_store_finish(&store);
    EXPECT_NE(chunks(GEOM_FACES)[0].weld_vertex_array, 0u);
    EXPECT_NE(chunks(GEOM_HIDDEN_EDGES)[0].weld_vertex_array, 0u);
    const std::vector<GpuChunkInfo> e = chunks(GEOM_EDGES);
    ASSERT_EQ(e.size(), 3u);
    int welded = 0;
    for (const GpuChunkInfo& c : e) welded += c.weld_vertex_array != 0;
    EXPECT_EQ(welded, 1) << "the plain key only";

    const int before = ogl2_gpu_store_weld_set(0);
    EXPECT_EQ(before, 1);
    ASSERT_EQ(ogl2_gpu_store_upload(&store, id, slot, GEOM_FACES, 4, 72, faces.data(), nullptr), 0);
    ogl2_gpu_store_finish(&store);
    EXPECT_EQ(chunks(GEOM_FACES)[0].weld_vertex_array, 0u);
    ogl2_gpu_store_weld_set(before);
}
