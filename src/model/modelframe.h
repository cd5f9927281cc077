// Where the document keeps its local coordinate system.
#pragma once

struct ProjectModel;
struct LocalFrame;

// The local frame of the document; never null for a valid model.
LocalFrame* model_local_frame(ProjectModel* model);
