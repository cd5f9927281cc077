#include "plot/plotexport.h"

#include "album/albumsheet.h"
#include "core/memheap.h"
#include "plot/plotdxf.h"
#include "plot/plothpgl.h"
#include "plot/plotpdf.h"
#include "plot/plotrender.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Draws the sheet page after page while a parts-list table still has rows; page(k) is
// called before page k (0-based) and may refuse it.
template <class Page>
int render_pages(PlotContext* c, int sheet, Page page)
{
    mem_heap_free(c->continuation_rows);
    c->continuation_rows = nullptr;
    int rc = 0;
    for (int k = 0; k < PLOT_EXPORT_MAX_PAGES && rc >= 0; ++k) {
        if ((rc = page(k)) < 0) break;
        c->overflow = 0;
        plot_render_sheet(c, sheet);
        if (!c->overflow) break;
    }
    mem_heap_free(c->continuation_rows);
    c->continuation_rows = nullptr;
    return rc;
}

std::string page_path(const char* base, int sheet, int page, const char* ext)
{
    std::string p = std::string(base) + "_" + std::to_string(sheet);
    if (page > 0) p += "_" + std::to_string(page + 1);
    return p + ext;
}

// One file per page through a device whose context the caller set up; the context's
// output is pointed at each file in turn. out is the output field, status the error.
template <class Ctx>
int per_page_files(Ctx* ctx, PlotOutput* out, const int32_t* status, ProjectModel* model, const int* sheets, int count,
                   const char* base, const char* ext)
{
    int rc = 0;
    for (int i = 0; i < count && rc >= 0; ++i) {
        File file;
        rc = render_pages(&ctx->base, sheets[i], [&](int k) {
            file.reset(std::fopen(page_path(base, sheets[i], k, ext).c_str(), "wb"));
            if (!file) return -8006;
            out->user = file.get();
            return 0;
        });
        if (rc >= 0 && *status < 0) rc = *status;
        if (file && std::fflush(file.get()) != 0 && rc >= 0) rc = -1;
    }
    return rc;
}

}  // namespace

int plot_export_sheets(ProjectModel* model, int format, const int* sheets, int count, const char* base,
                       const char16_t* title, int dxf_version)
{
    if (!model || !base || (count > 0 && !sheets) || count < 0) return -8003;
    for (int i = 0; i < count; ++i)
        if (sheets[i] < 1 || sheets[i] > sheet_count(model)) return -8003;
    const PlotOutput sink{plot_out_file_write, nullptr};
    int rc = 0;
    switch (format) {
    case PLOT_EXPORT_HPGL: {
        HpglContext c{};
        plotdev_hpgl_init(&c, model, sink);
        rc = per_page_files(&c, &c.out, &c.status, model, sheets, count, base, ".plt");
        plotdev_free_base(&c.base);
        break;
    }
    case PLOT_EXPORT_DXF: {
        DxfContext c{};
        plotdev_dxf_init(&c, model, DxfWriter{sink, dxf_version});
        rc = per_page_files(&c, &c.writer.out, &c.status, model, sheets, count, base, ".dxf");
        plotdev_free_base(&c.base);
        break;
    }
    case PLOT_EXPORT_PDF: {
        File file(std::fopen((std::string(base) + ".pdf").c_str(), "wb"));
        if (!file) return -8006;
        auto w = std::make_unique<PdfWriter>();
        rc = pdf_document_begin(w.get(), model, PlotOutput{plot_out_file_write, file.get()}, count);
        for (int i = 0; i < count && rc >= 0; ++i) rc = render_pages(&w->base, sheets[i], [](int) { return 0; });
        const int end = pdf_document_end(w.get(), title);
        if (rc >= 0) rc = end;
        if (std::fflush(file.get()) != 0 && rc >= 0) rc = -1;
        break;
    }
    default: return -8003;
    }
    return rc;
}
