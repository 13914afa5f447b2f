#pragma once

// Labels whose caption has an accelerator ("&Name:") move the focus into the control
// beside them, as they do in native dialogs on Windows.

#include <initializer_list>
#include <span>
#include <utility>

#include <wx/event.h>
#include <wx/stattext.h>

namespace zentrano {

using TLabelTarget = std::pair<wxStaticText*, wxWindow*>;

// For Alt and a label's accelerator letter: focuses the label's control (selecting a
// text box's text) and answers true; false for any other key.
bool FocusByLabelAccelerator(const wxKeyEvent& event, std::span<const TLabelTarget> labels);
bool FocusByLabelAccelerator(const wxKeyEvent& event, std::initializer_list<TLabelTarget> labels);

}  // namespace zentrano
