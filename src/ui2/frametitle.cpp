/*
 * Composes the main frame's title in a wide buffer and hands it to the frame. The build step
 * appends to whatever the caller's buffer holds, so the update step starts from an empty one, then
 * sets the text, frees the buffer and invalidates the frame.
 */
#include "ui2/frametitle.h"

#include <cstdio>

#include "appearance/uititle.h"
#include "model/options.h"
#include "core/wbuf.h"
#include "model/fmtvalue.h"
#include "model/header.h"
#include "model/modelhelp.h"
#include "model/model.h"
#include "ui2/framemode.h"
#include "ui2/inputarea.h"
#include "platform/strtab.h"

namespace {

// " - <label> <grouped count>"
void append_count(ProjectModel* model, WideBuffer* buf, int label, int64_t count)
{
    char16_t number[64];
    // The grouping formatter takes an int32_t, so a larger count such as 3000000000 is printed as
    // plain digits instead, then widened one character at a time.
    if (count <= INT32_MAX) {
        fmt_int_grouped(model, int32_t(count), number, 64);
    } else {
        char narrow[32];
        std::snprintf(narrow, sizeof narrow, "%lld", static_cast<long long>(count));
        int i = 0;
        for (; narrow[i]; ++i) number[i] = char16_t(narrow[i]);
        number[i] = 0;
    }
    wbuf_append(buf, u" - ", -1);
    wbuf_append(buf, strtab_load(label), -1);
    wbuf_append(buf, u" ", -1);
    wbuf_append(buf, number, -1);
}

}  // namespace

int ui2_frame_title_build(ProjectModel* model, WideBuffer* buf)
{
    char16_t title[261];
    // A failed copy counts as an empty title: an empty buffer then gets no separator before the
    // caption.
    if (model_doc_title_copy(model, title, 261) < 0) title[0] = 0;
    if (title[0]) wbuf_append(buf, title, -1);
    if (buf->length > 0) wbuf_append(buf, u" - ", -1);
    wbuf_append(buf, ui2_app_title_get(), -1);
    if (const CloudRecord* cloud = model_cloud_record(model)) {
        wbuf_append(buf, u" - Cloud: ", -1);
        wbuf_append(buf, model_cloud_text(cloud), -1);
    }
    if (opt_expert_mode_get(model) && model_file_size(model) > 0) {
        append_count(model, buf, 14253, model_file_size(model));
        if (model->annotation.dim_count > 0) append_count(model, buf, 15384, model->annotation.dim_count);
    }
    return 0;
}

void ui2_frame_title_update(ProjectModel* model)
{
    Ui2MainFrame* frame = ui2_main_frame_get();
    if (!frame) return;
    WideBuffer buf{};
    ui2_frame_title_build(model, &buf);
    // A buffer without data still sets an empty text instead of passing null.
    ui2_main_frame_text_set(buf.data ? buf.data : u"");
    wbuf_free(&buf);
    ui2_frame_invalidate(frame);
}

void ui2_frame_title_update_expert(ProjectModel* model)
{
    if (opt_expert_mode_get(model)) ui2_frame_title_update(model);
}
