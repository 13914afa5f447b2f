#pragma once

// The automation objects of the Windows stand-in: DVBViewer's server object and the
// objects its properties hand out, serving the data folder, the channel list and the
// favourites of one channel file.

#include <windows.h>

#include <oaidl.h>

#include <memory>
#include <optional>
#include <string>

#include "call_counts.h"
#include "channel_file.h"

namespace zentrano::standin {

// What the objects serve; it does not change while they live.
struct TServedChannels {
  std::u16string DataFolder;  // absolute, ending with a backslash
  TChannelFile File;
  // The file's guide; none: IDVBViewer.EPGManager answers E_NOTIMPL.
  std::optional<TServedGuide> Guide;
  // Where the served calls are counted (--count-calls); null: nowhere. The objects live
  // on one thread.
  std::shared_ptr<TCallCounts> Counts;
};

// The newest version of DVBViewer's main interface: IDVBViewer3.
inline constexpr int kNewestInterfaceVersion = 3;

// A new server object with one reference, which the caller owns. It gives out the
// versions of DVBViewer's main interface up to `interfaceVersion`: 1 IDVBViewer alone
// (as older DVBViewers do), 2 also IDVBViewer2, 3 also IDVBViewer3; 0 none of them.
// `typeLibrary` (may be null) describes the interfaces for IDispatch.
IUnknown* CreateDVBViewerObject(std::shared_ptr<const TServedChannels> channels,
                                ITypeLib* typeLibrary, int interfaceVersion);

// The channel list as the channel collection hands it out: `list` receives a
// two-dimensional array of variants indexed [row, column] from 0, with as many columns
// as the longest row; a text cell is a BSTR, an integer an I4 (an I8 when it does not
// fit 32 bits), null a VT_NULL, and a cell past the end of a shorter row is VT_EMPTY.
// `rowCount` receives the number of rows.
HRESULT MakeChannelList(const nlohmann::json& rows, VARIANT* list, int* rowCount);

}  // namespace zentrano::standin
