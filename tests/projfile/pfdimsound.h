// What every loaded project's dimensions hold, however damaged the file was.
#pragma once

struct ProjectModel;

// Every counted dimension of the model and of the album's plot dimensions has its record;
// style texts fit their buffers, pens lie in 0..128, decimals in 0..9, and parameter
// positions and parts have the arrays they count.
void pf_expect_sound_dims(ProjectModel* m);
