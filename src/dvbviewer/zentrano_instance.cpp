/*
 * Derives a claim name by hashing the folder key, so equal keys give equal names.
 */
#include "dvbviewer/zentrano_instance.h"

#include <cstdio>

#include "platform/file_io.h"

namespace zentrano {

std::string InstanceName(const std::string& folderKey) {
  // Sixteen digits and the terminating zero.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(fileio::HashBytes(folderKey)));
  return std::string("Zentrano-") + hex;
}

}  // namespace zentrano
