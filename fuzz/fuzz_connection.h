#pragma once

// The running-object folder and the connection to the server, replaced for the fuzzers of
// the POSIX link: a socket pair in place of a registered server, so no thread and no wait
// is involved. The client and its line socket are the program's own.

#include <string>

namespace zentrano::fuzz {

// Aborts, which the fuzzer reports, unless `ok`.
void Check(bool ok);

// The answers of the current input, written whole into the server's end of the next
// connection, which is then shut for writing: the client reads them as the answers to
// its requests in turn and finds the connection closed after the last. The requests
// stay unread in the server's end until the next input.
extern std::string gAnswers;

}  // namespace zentrano::fuzz
