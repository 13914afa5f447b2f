#pragma once

// The automation objects of the Windows stand-in: DVBViewer's server object and the
// objects its properties hand out, serving the data folder, the channel list and the
// favourites of one channel file.

#include <windows.h>

#include <oaidl.h>

#include <memory>
#include <string>

#include "channel_file.h"

namespace zentrano::standin {

// What the objects serve; it does not change while they live.
struct TServedChannels {
  std::u16string DataFolder;  // absolute, ending with a backslash
  TChannelFile File;
};

// A new server object (answering IDVBViewer, IDVBViewer2 and IDVBViewer3) with one
// reference, which the caller owns. `typeLibrary` (may be null) describes the
// interfaces for IDispatch.
IUnknown* CreateDVBViewerObject(std::shared_ptr<const TServedChannels> channels,
                                ITypeLib* typeLibrary);

// The channel list as the channel collection hands it out: `list` receives a
// two-dimensional array of variants indexed [row, column] from 0, with as many columns
// as the longest row; a text cell is a BSTR, an integer an I4 (an I8 when it does not
// fit 32 bits), null a VT_NULL, and a cell past the end of a shorter row is VT_EMPTY.
// `rowCount` receives the number of rows.
HRESULT MakeChannelList(const nlohmann::json& rows, VARIANT* list, LONG* rowCount);

}  // namespace zentrano::standin
