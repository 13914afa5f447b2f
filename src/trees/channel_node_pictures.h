#pragma once

// The pictures of channel trees' nodes, drawn as vector images (see channel_node_images.h
// for what each index shows).

#include <wx/bmpbndl.h>
#include <wx/vector.h>

namespace zentrano::images {

// Node pictures, indices 0..14.
wxBitmapBundle Channel(int index);
wxVector<wxBitmapBundle> Channels();

// State pictures, indices 0..7 (1 to 4 are shown).
wxBitmapBundle State(int index);
wxVector<wxBitmapBundle> States();

}  // namespace zentrano::images
