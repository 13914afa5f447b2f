/*
 * Holds the program's DVBViewer client and ties the life of FavouriteMarks to it: the marks ask
 * through the global at each call, so they exist only beside a client.
 */
#include "dvbviewer/dvbviewer_server.h"

#include <utility>

#include "model/favourite_marks.h"

namespace zentrano {

std::unique_ptr<TDVBViewerClient> DVBViewerServer;

void StartDVBViewerServer() {
  StartDVBViewerServer(CreateDVBViewerClient());
}

void StartDVBViewerServer(std::unique_ptr<TDVBViewerClient> client) {
  DVBViewerServer = std::move(client);
  FavouriteMarks = DVBViewerServer
                       ? std::make_unique<TFavouriteMarks>(
                             [](const std::vector<std::string>& keys, std::vector<bool>& answers) {
                               DVBViewerServer->AreFavorites(keys, answers);
                             })
                       : nullptr;
}

void StopDVBViewerServer() {
  // The marks go first, since their callback dereferences DVBViewerServer.
  FavouriteMarks.reset();
  DVBViewerServer.reset();
}

}  // namespace zentrano
