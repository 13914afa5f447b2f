#pragma once

// The program's one DVBViewer client and its start and stop steps.

#include <memory>

#include "dvbviewer/automation.h"

namespace zentrano {

extern std::unique_ptr<TDVBViewerClient> DVBViewerServer;

// Creates DVBViewerServer: the platform's client, or the one given (tests, benchmarks).
void StartDVBViewerServer();
void StartDVBViewerServer(std::unique_ptr<TDVBViewerClient> client);
// With it FavouriteMarks (model/favourite_marks), which asks it.
// Frees DVBViewerServer (which drops its connection).
void StopDVBViewerServer();

}  // namespace zentrano
