// Services the render passes share: the transformation uniform block every vertex program
// reads, a ring of GPU time queries per rendered view, and the light presets.
#pragma once
#include <cstdint>

struct ViewRect;
struct ViewTransform;
struct ProjectModel;

// std140 image of UNI_TRAFO_BLOCK (320 bytes).
struct TrafoBlock {
    float viewport[4];  // width, height, 1 / width, 1 / height
    float padding0[4];
    float eye_pos_f[4];
    float viewplane_ori[4];
    float viewplane_u[4];
    float viewplane_v[4];
    float trafo_total_f[16];
    double trafo_total_d[16];
    double eye_pos_d[4];
};
static_assert(sizeof(TrafoBlock) == 320, "the GLSL block layout");

void ogl2_trafo_block_fill(TrafoBlock* block, const ViewRect* rect, const ViewTransform* vt);
// Fills and uploads the block on binding point 0 (the buffer made on first use).
void ogl2_trafo_block_upload(const ViewRect* rect, const ViewTransform* vt);
void ogl2_trafo_block_free();
// The block last uploaded (zeroed before the first upload).
const TrafoBlock* ogl2_trafo_block_current();
// Brings the matrices up to date, loads them into the fixed-function stacks (model-view
// current afterwards) and uploads the per-frame block the programs read. GL context.
void ogl2_matrix_load(const ViewRect* viewport, ViewTransform* vt);

// Time spent by the GPU per rendered view: at most one query runs, at most 16 wait.
void ogl2_gpu_timer_create();
void ogl2_gpu_timer_free();
void ogl2_gpu_timer_begin();
void ogl2_gpu_timer_end();
// Nanoseconds of the newest finished query (older ones dropped); 0 when none.
int64_t ogl2_gpu_timer_collect();
// Ring state, for tests: waiting queries, 1 while one runs.
int ogl2_gpu_timer_waiting();
int ogl2_gpu_timer_running();
// 1 while the timer's query ring exists (made at start-up, freed at exit).
int ogl2_gpu_timer_made();

// Ambient light a in 0..1 and colour (a, a, a, 1).
double ogl2_light_ambient_get(ProjectModel* model, float* color);
void ogl2_light_sky_default(float* color);
// Unit direction towards the sun of a preset (1..9, others the default), w 0.
void ogl2_sun_direction(double* out, int preset);
void ogl2_sun_direction_f(float* out, int preset);
