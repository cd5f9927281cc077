// Whole-model reference passes on generated projects of box parts, side by side with a
// floor: a plain loop that reads each stored reference of the same project once. The
// visitor with an empty callback, the dense renumbering, the reachability pass and a
// merge of a tenth as many parts are timed against it at two sizes.
#include <benchmark/benchmark.h>


#include <cstdint>
#include <map>
#include <string>

#include "appearance/hatchface.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "model/entityids.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/modelmerge.h"
#include "model/pointtab.h"
#include "projfile/pfload.h"
#include "support/projscene.h"
#include "model/dlgmsg.h"

namespace {

ProjectModel* load(int boxes)
{
    const std::string& path = projscene_bench_boxes_path(boxes);
    const std::u16string wide(path.begin(), path.end());
    ProjectModel* model = nullptr;
    model_create(&model, 1);
    int shown = 0;
    if (projfile_load(model, wide.c_str(), 1, 1, 1, 1, 0, &shown) != 0) {
        model_release(model);
        model = nullptr;
    }
    dlg_messages_clear();
    return model;
}

// One loaded model per size, kept for the passes that leave it as it was.
ProjectModel* loaded(int boxes)
{
    static std::map<int, ProjectModel*> models;
    auto it = models.find(boxes);
    if (it != models.end()) return it->second;
    return models.emplace(boxes, load(boxes)).first->second;
}

// Reads every reference the visitor would hand over, without the visitor.
int64_t plain_pass(ProjectModel* m)
{
    int64_t sum = 0;
    for (int p = 1; p <= m->parts.count; ++p) {
        sum += attr_columns_group_at(&m->part_attrs, p) + attr_part_world_get(m, p) + attr_part_material_id_get(m, p);
        sum += attr_part_owner_part_id_get(m, p) + attr_part_second_part_id_get(m, p);
        sum += attr_part_core_hatch_get(m, p);
    }
    const bool mats = model_face_materials_exist(m);
    for (int f = 1; f <= m->faces.count; ++f) {
        if (mats) sum += model_face_material_id(m, f);
        sum += hatch_face_def_get(m, f) + hatch_face_covering_get(m, f);
    }
    if (model_point_links_exist(m))
        for (int i = 1; i <= m->points.count; ++i) sum += model_point_link_id(m, 0, i, 0) + model_point_link_id(m, 0, i, 1);
    for (int g = 1; g <= m->groups.count; ++g) sum += attr_columns_group_at(&m->groups.attrs, g);
    return sum;
}

int keep(ProjectModel*, int, int id, int, void*) { return id; }

void BM_PlainPass(benchmark::State& state)
{
    ProjectModel* m = loaded(int(state.range(0)));
    if (!m) return state.SkipWithError("the load failed");
    for (auto _ : state) benchmark::DoNotOptimize(plain_pass(m));
}

void BM_VisitAll(benchmark::State& state)
{
    ProjectModel* m = loaded(int(state.range(0)));
    if (!m) return state.SkipWithError("the load failed");
    for (auto _ : state) model_refs_visit_all(m, keep, nullptr);
}

void BM_Renumber(benchmark::State& state)
{
    ProjectModel* m = loaded(int(state.range(0)));
    if (!m) return state.SkipWithError("the load failed");
    for (auto _ : state) model_ids_renumber(m);
}

void BM_Reachability(benchmark::State& state)
{
    ProjectModel* m = loaded(int(state.range(0)));
    if (!m) return state.SkipWithError("the load failed");
    for (auto _ : state) {
        RefClosure c{};
        benchmark::DoNotOptimize(model_reachability_compute(m, 0x14, &c));
        model_closure_free(&c);
    }
}

// The receiving model has ten times the incoming parts.
void BM_Merge(benchmark::State& state)
{
    const int incoming = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ProjectModel* r = load(incoming * 10);
        ProjectModel* in = load(incoming);
        if (!r || !in) {
            state.SkipWithError("the load failed");
            break;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(model_merge(r, in, nullptr, nullptr, nullptr, nullptr, 0, false, false));
        state.PauseTiming();
        model_release(in);
        model_release(r);
        state.ResumeTiming();
    }
}

// The floor of the merge: the plain pass over both models.
void BM_PlainPassBoth(benchmark::State& state)
{
    ProjectModel* r = loaded(int(state.range(0)) * 10);
    ProjectModel* in = loaded(int(state.range(0)));
    if (!r || !in) return state.SkipWithError("the load failed");
    for (auto _ : state) benchmark::DoNotOptimize(plain_pass(r) + plain_pass(in));
}

}  // namespace

BENCHMARK(BM_PlainPass)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisitAll)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Renumber)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reachability)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPassBoth)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Merge)->Arg(10000)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
