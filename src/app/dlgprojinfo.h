// The project-information dialog of a file that is not open, and the read-only header
// of the open project. Both are semi-modal dialogs that change no data.
#pragma once
#include <map>
#include <wx/font.h>
#include <wx/string.h>

#include "app/projinfo.h"
#include "ui2/semimodal.h"

struct ProjectModel;

// The dialogs' controls carry the program's control ids, which lie beyond what the
// toolkit accepts as window ids; they are kept in a table instead.
class Ui2IdDialog : public Ui2SemiModalDialog {
public:
    using Ui2SemiModalDialog::Ui2SemiModalDialog;
    wxWindow* Control(int id) const;
    wxString ControlText(int id) const;
    // Builds the window and its controls without running the loop.
    bool Build() { return CreateAndInit(); }

protected:
    void Add(int id, wxWindow* control) { controls_[id] = control; }
    void SetText(int id, const wxString& text);
    // Static text at (x, y) of w × h dialog units.
    wxWindow* Label(int id, int x, int y, int w, int h, long style = 0);
    // Creates the dialog of w × h dialog units captioned with the product name.
    bool CreateSized(int w, int h);
    // The default OK button (control 1) at (x, y), 50 × 14 dialog units.
    void DefaultButton(int x, int y);

private:
    std::map<int, wxWindow*> controls_;
};

class CInfo_on_Proj : public Ui2IdDialog {
public:
    CInfo_on_Proj(const ProjectInfoRecord* record, const ProjectFileInfo* info, const char16_t* description,
                  wxWindow* parent);

protected:
    bool CreateFromTemplate() override;
    void OnInitDialog() override;

private:
    wxFont bold_;  // made once from the first control, then shared
    ProjectInfoRecord record_;
    ProjectFileInfo info_;
    std::u16string description_;
};

class CProjektkopfanzeige_f_viewer : public Ui2IdDialog {
public:
    CProjektkopfanzeige_f_viewer(ProjectModel* model, wxWindow* parent, const DocHeaderLine* fields);
    // The text shown for field i (0..11).
    const wxString& Display(int i) const { return display_[i]; }

protected:
    bool CreateFromTemplate() override;
    void OnInitDialog() override;

private:
    char16_t raw_[12][66];
    wxString display_[12];
    ProjectModel* model_;
};

// Shows the dialogs when a display is attached; without one nothing is shown.
void ui2_project_info_show(const ProjectInfoRecord* record, const ProjectFileInfo* info, const char16_t* description);
void ui2_project_header_show(ProjectModel* model);
