#pragma once
// The state of one DWG read that the container and section readers work on.

#include <cstdint>
#include <vector>

#include "document/notifications.hpp"

namespace quillmar {

struct DwgReader {
  std::vector<std::uint8_t> data;  // the whole file; read only
  // Byte cursor into `data`: each container read leaves it after what it read, and at the
  // end of the data after an end-of-data failure.
  std::uint64_t position = 0;
  NotificationCollector notifications;
  bool failsafe = false;  // false: strict
};

}  // namespace quillmar
