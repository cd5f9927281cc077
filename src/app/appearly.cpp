#include "app/appearly.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

#include "app/cmdline.h"
#include "appearance/camset.h"
#include "core/str.h"
#include "geometry/tricache.h"
#include "core/timeline.h"
#include "model/dispreset.h"
#include "model/docdefaults.h"
#include "model/edgetab.h"
#include "model/geomcache.h"
#include "model/gpuentry.h"
#include "model/header.h"
#include "model/modelbox.h"
#include "model/model.h"
#include "model/options.h"
#include "platform/memtune.h"
#include "projfile/pfload.h"
#include "projfile/pfsize.h"

namespace {

// The record is moved between the two owners byte for byte.
static_assert(std::is_trivially_copyable_v<ProjectModel>);

// The options as a copy that can be compared. The scale list is the record's own memory;
// the menu mode is the shell's, which the document's reset sets by the frame there was
// none of when the read began.
struct OptionsImage {
    unsigned char bytes[sizeof(OptionFields)];
    explicit OptionsImage(const OptionFields& options)
    {
        std::memcpy(bytes, &options, sizeof bytes);
        const DoublePairList none{};
        std::memcpy(bytes + offsetof(OptionFields, scale_list), &none, sizeof none);
        std::memset(bytes + offsetof(OptionFields, menu_mode), 0, sizeof options.menu_mode);
    }
    bool operator==(const OptionsImage& other) const { return std::memcmp(bytes, other.bytes, sizeof bytes) == 0; }
};

struct EarlyRead {
    std::u16string path;
    ProjectModel* model = nullptr;
    std::unique_ptr<OptionsImage> start;  // the options the read began with
    ProjSavedViews views{};
    int rc = 0;
    std::thread thread;
    std::thread heap;  // prepares the main thread's heap, started by the read

    ~EarlyRead()
    {
        if (thread.joinable()) thread.join();
        if (heap.joinable()) heap.join();
        model_release(model);
    }
};

std::unique_ptr<EarlyRead> early;

// What model_reset leaves in a record, built from the document's settings without the
// notices and shared caches the reset also touches: those stay with the document's own
// reset, on this thread, when the read is taken.
void reset_image_of(ProjectModel* target, ProjectModel* document)
{
    model_defaults_load(target, 0);
    const DoublePairList own_scales = target->options.scale_list;
    std::memcpy(static_cast<void*>(&target->options), &document->options, sizeof(OptionFields));
    target->options.scale_list = own_scales;
    // The reset keeps the document's camera (switched off).
    *scene_camera_settings(target) = *scene_camera_settings(document);
    app_document_defaults(target, 0);
    model_view_toggles_reset(target);
    model_doc_name_set(target, u"", app_default_doc_name(target));
    opt_document_toggles_clear(target);
}

// Exchanges the two records' contents; each keeps its own reference count, scale list
// and GPU store (the last belongs to the views' GL context).
void records_exchange(ProjectModel* a, ProjectModel* b)
{
    auto held = std::make_unique<unsigned char[]>(sizeof(ProjectModel));
    std::memcpy(held.get(), static_cast<void*>(a), sizeof(ProjectModel));
    std::memcpy(static_cast<void*>(a), b, sizeof(ProjectModel));
    std::memcpy(static_cast<void*>(b), held.get(), sizeof(ProjectModel));
    std::swap(a->refcount, b->refcount);
    std::swap(a->options.scale_list, b->options.scale_list);
    std::swap(a->gpu, b->gpu);
}

// What the view's fit and the first paint would make from the model alone, which the
// apply leaves as it is: the parts' boxes, the faces' triangles, the parts' main edge
// pens and the renderer's empty part records (no GL object yet). The pens count the
// edges' pens after the apply gives the unset ones the current pen and line type; that
// takes the options, which equal the document's or the read is dropped.
void parts_prepare(ProjectModel* model)
{
    model_parts_boxes_fill(model);
    if (geom_parts_triangulate(model, nullptr, model_part_count(model))) timeline_mark("early triangles");
    model_edge_defaults_fill(model);
    model_parts_main_edge_pen_fill(model);
    model_part_gpu_entries_make(model);
    timeline_mark("early parts");
}

// The fresh heap an open takes, faulted in ahead on the cores the start leaves idle, all
// at once instead of page by page on the thread that needs it: first the read's arena,
// before the read (which would fault in most of it on its own, one page after another),
// then the main thread's, while the read runs (the GL driver makes its frame buffers
// there meanwhile, and its vertex buffers after the read). Sizes as measured on
// projects of 1,000 to 83,000 boxes, in the bytes the file's blocks hold (its directory
// says, the header read alone; padding or a sparse tail after them is no content): the
// read's arena 2.5 times those (the blocks cut from one range leave gaps), the main
// thread's 96 MiB and 2.4 times those, each at most 1 GiB. An estimate too small only saves less. The load arena keeps its
// pages, as after any load; the main thread's keeps what it frees for the first
// seconds only, past the first picture, and then hands back what is still unused.
constexpr int kHeapHoldMs = 10000;
constexpr double kHeapMost = 1024.0 * (1 << 20);

void heap_prepare_read(double bytes)
{
    mem_tune_arena_prefault(mem_tune_load_arena(), size_t(bytes));
    timeline_mark("read heap prepared");
}

void heap_prepare_main(double bytes, int main_arena)
{
    if (mem_tune_arena_hold(main_arena, kHeapHoldMs) < 0) return;
    mem_tune_arena_prefault(main_arena, size_t(bytes));
    timeline_mark("main heap prepared");
}

}  // namespace

void app_early_heap_sizes(const char16_t* path, double* read_arena, double* main_arena)
{
    const int64_t bytes = projfile_content_bytes(path);
    *read_arena = bytes > 0 ? std::min(2.5 * double(bytes), kHeapMost) : 0;
    *main_arena = bytes > 0 ? std::min(96.0 * (1 << 20) + 2.4 * double(bytes), kHeapMost) : 0;
}

void app_early_open_start(ProjectModel* model, int argc, const char16_t* const* argv)
{
    app_early_open_drop();
    std::u16string path = app_command_line_first_project(argc, argv);
    if (path.empty()) return;
    auto read = std::make_unique<EarlyRead>();
    read->path = std::move(path);
    if (model_create(&read->model, 0) < 0) return;
    reset_image_of(read->model, model);
    read->start = std::make_unique<OptionsImage>(read->model->options);
    EarlyRead* r = read.get();
    try {
        const int main_arena = mem_tune_thread_arena();
        read->thread = std::thread([r, main_arena] {
            double read_bytes = 0, main_bytes = 0;
            if (main_arena >= 0) app_early_heap_sizes(r->path.c_str(), &read_bytes, &main_bytes);
            if (read_bytes > 0) {
                heap_prepare_read(read_bytes);
                try {
                    r->heap = std::thread(heap_prepare_main, main_bytes, main_arena);
                } catch (...) {
                }
            }
            timeline_mark("early read");
            r->rc = projfile_load_read(r->model, r->path.c_str(), 1, 1, &r->views);
            timeline_mark("early read done");
            if (r->rc >= 0) parts_prepare(r->model);
        });
    } catch (...) {
        return;  // no thread: the open reads on the spot
    }
    early = std::move(read);
}

int app_early_open_take(ProjectModel* model, const char16_t* path, int* rc, ProjSavedViews* views)
{
    if (!early || !path || str_compare(early->path.c_str(), path, 0) != 0) return -1;
    std::unique_ptr<EarlyRead> read = std::move(early);
    read->thread.join();
    // Settings changed since the read began would be lost with its record.
    if (!(OptionsImage(model->options) == *read->start)) {
        timeline_mark("early read dropped");
        return -1;
    }
    read->model->options.menu_mode = model->options.menu_mode;
    records_exchange(model, read->model);
    *rc = read->rc;
    *views = read->views;
    return 0;
}

void app_early_open_drop() { early.reset(); }
