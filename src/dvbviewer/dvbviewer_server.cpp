#include "dvbviewer/dvbviewer_server.h"

#include <utility>

namespace zentrano {

std::unique_ptr<TDVBViewerClient> DVBViewerServer;

void StartDVBViewerServer() {
  StartDVBViewerServer(CreateDVBViewerClient());
}

void StartDVBViewerServer(std::unique_ptr<TDVBViewerClient> client) {
  DVBViewerServer = std::move(client);
}

void StopDVBViewerServer() {
  DVBViewerServer.reset();
}

}  // namespace zentrano
