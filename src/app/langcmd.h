// The language command of the application.
#pragma once

struct ProjectModel;

// Command "language": the choice, then the stored language is selected for the run
// and the texts that can be are rebuilt.
int lang_switch_command(ProjectModel* model);
