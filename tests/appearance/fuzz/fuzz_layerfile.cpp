// libFuzzer target of the layer files: the first byte picks the form (the preset or the
// sets, each as text or INI), the rest is that file; the preset is read over the defaults
// and the sets into a table that already holds one set, as the settings folder is read.
#include <cstdint>
#include <cstdio>
#include <string>

#include "appearance/layer.h"
#include "appearance/layerfile.h"
#include "model/model.h"
#include "support/fuzzfile.h"

namespace {

struct Form {
    const char* extension;
    int (*read)(ProjectModel* model, const char16_t* prefix);
};

int preset_text(ProjectModel* m, const char16_t* p) { return layer_preset_file_read(&m->appearance.layers, p); }
int preset_ini(ProjectModel* m, const char16_t* p) { return layer_info_file_read(&m->appearance.layers, p); }
int sets_text(ProjectModel* m, const char16_t* p) { return layer_set_text_read(0, &m->appearance.layer_sets, p); }
int sets_ini(ProjectModel* m, const char16_t* p) { return layer_set_ini_read(0, &m->appearance.layer_sets, p); }

const Form kForms[] = {{".omlay", preset_text}, {".txt", preset_ini}, {".omstat", sets_text}, {".txt", sets_ini}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const Form& form = kForms[data[0] % 4];
    static const std::string prefix = fuzz_input_path("");
    const std::string path = prefix + form.extension;
    if (!fuzz_input_write(path, data + 1, size - 1)) return 0;
    const std::u16string wide(prefix.begin(), prefix.end());
    ProjectModel* model = nullptr;
    if (model_create(&model, 0) == 0) {
        layer_defaults_set(model);
        LayerSet one{};
        one.name[0] = u'A';
        layer_set_append(&model->appearance.layer_sets, &one);
        form.read(model, wide.c_str());
        layer_set_table_free(model);
        model_release(model);
    }
    std::remove(path.c_str());
    return 0;
}
