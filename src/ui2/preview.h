// The preview of a control list (kind 34): the thumbnail of a file, of a project's file
// reference, the picture of a material of a project or of a library, or an appearance
// record rendered at the control's size, made on a worker thread for the control's size and fitted in with its
// proportions kept, with optional grid lines; while there is no picture it says why.
// A result is taken only when it answers the present source and size, so a late one
// for an old source or size is dropped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/window.h>

#include "ui2/uipost.h"

struct OmSharedBitmap;
struct ProjectModel;

enum : int { UI2_PREVIEW_NONE = 0, UI2_PREVIEW_CREATING = 3 };

// The string id a status without picture shows: 25667 creating, 25668 file not found
// (-8006), 25669 for other failures, 0 for none.
int ui2_preview_status_text_id(int status);

class Ui2Preview : public wxWindow {
public:
    explicit Ui2Preview(wxWindow* parent);
    ~Ui2Preview() override;

    // New sources drop the old one and the picture shown, then ask for a new picture.
    void ShowFile(const char16_t* path);
    // Keeps a reference on the model while it is the source.
    void ShowMaterial(ProjectModel* model, int material_id);
    // The file of a reference (by id) of the model; a reference without a local path
    // drops the old source and requests nothing, the picture shown stays.
    void ShowFileRef(ProjectModel* model, int fileref_id);
    // "library path/material name" (either separator): the library is read into a model
    // of its own, which the preview keeps while the material is its source.
    void ShowLibraryMaterial(const char16_t* text);
    // An appearance record (copied), rendered at the exact client size; the picture shown
    // stays until the new one arrives.
    void ShowAppearance(const void* record, size_t size);
    // Drops only the picture shown.
    void ShowNothing();
    void GridSet(int vertical, int horizontal);

    int status() const { return status_; }
    const OmSharedBitmap* picture() const { return picture_; }
    // The control as painted at its present size.
    wxBitmap Render() const;

private:
    void SourceDrop();
    void PictureDrop();
    void Request();
    int Side() const;
    void OnDone(wxThreadEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    int source_ = 0;  // 0 none, 1 file, 2 material, 3 appearance record
    std::u16string path_;
    ProjectModel* model_ = nullptr;
    int material_id_ = 0;
    std::vector<uint8_t> record_;
    int requested_side_ = 0;
    wxSize requested_size_;
    int status_ = UI2_PREVIEW_NONE;
    OmSharedBitmap* picture_ = nullptr;
    int grid_x_ = 0, grid_y_ = 0;
    Ui2PostRef post_;  // where the workers deliver the pictures
};
