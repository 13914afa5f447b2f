/*
 * Turns a channel file's JSON into text and writes it out. ChannelFileText starts the recursive
 * Append at depth 0 and adds the last line feed; WriteChannelFile sends the text to a file or to
 * standard output.
 */
#include "channel_file_text.h"

#include <iostream>
#include <system_error>

#include "platform/file_io.h"

namespace zentrano::tools {

namespace {

using nlohmann::ordered_json;

// Recurses through objects only: an array's elements are dumped compact, however deep they go. An
// empty object or array falls through to the plain dump and stays on one line.
void Append(std::string& out, const ordered_json& value, int depth) {
  const std::string inner(static_cast<std::size_t>(depth + 1) * 2, ' ');
  if (value.is_object() && !value.empty()) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      out += first ? "\n" : ",\n";
      first = false;
      // Dumping the key as a JSON value adds its quotes and escapes.
      out += inner + ordered_json(key).dump() + ": ";
      Append(out, member, depth + 1);
    }
    out += '\n' + std::string(static_cast<std::size_t>(depth) * 2, ' ') + '}';
  } else if (value.is_array() && !value.empty()) {
    out += '[';
    bool first = true;
    for (const ordered_json& element : value) {
      out += first ? "\n" : ",\n";
      first = false;
      out += inner + element.dump();
    }
    out += '\n' + std::string(static_cast<std::size_t>(depth) * 2, ' ') + ']';
  } else {
    out += value.dump();
  }
}

}  // namespace

std::string ChannelFileText(const nlohmann::ordered_json& file) {
  std::string text;
  Append(text, file, 0);
  text += '\n';
  return text;
}

bool WriteChannelFile(const std::optional<std::string>& output, const std::string& text,
                      const char* tool) {
  if (!output) {
    std::cout << text;
    return static_cast<bool>(std::cout);
  }
  try {
    fileio::WriteFileAtomically(*output, text);
  } catch (const std::system_error& e) {
    std::cerr << tool << ": " << e.what() << "\n";
    return false;
  }
  return true;
}

}  // namespace zentrano::tools
