// The client of the POSIX link on any guide answers: the server's side of the connection
// holds the lines of the input, one answer each, and then closes. The client asks one
// channel's guide and then the guides of three channels over it. A malformed or hostile
// answer must end in zentrano::Error or std::system_error naming the call, never in a
// crash, undefined behaviour or a hang; an answer it accepts holds no event that ends
// before it starts, and as many answers as channels asked.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

#include "dvbviewer/posix/dvbviewer_posix.h"
#include "dvbviewer/posix/line_socket.h"
#include "fuzz_connection.h"
#include "platform/error.h"

namespace {

using namespace zentrano;

using fuzz::Check;
using fuzz::gAnswers;

void CheckEvents(const TGuideEvents& events) {
  for (const TGuideEvent& event : events)
    Check(event.End >= event.Start && event.Content >= 0 && event.Content <= 255);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gAnswers.assign(reinterpret_cast<const char*>(data), size);
  posix::TDVBViewer client;
  try {
    if (const auto events = client.GetGuide(10301, 1019, 1799092800, 1799179200))
      CheckEvents(*events);
  } catch (const Error&) {
  } catch (const std::system_error&) {
  }
  try {
    std::vector<std::optional<TGuideEvents>> answers;
    client.GetGuides({{1, 2}, {3, 4}, {5, 6}}, 0, 1000, answers);
    Check(answers.size() == 3);
    for (const auto& events : answers)
      if (events) CheckEvents(*events);
  } catch (const Error&) {
  } catch (const std::system_error&) {
  }
  return 0;
}
