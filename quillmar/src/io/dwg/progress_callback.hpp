#pragma once
// The optional progress sink of a read: a shared callable taking a per-mille value (0 to
// 1000), called on the reading thread only. The reader and the document builder report into
// the same one.

#include <cstdint>
#include <functional>
#include <memory>

namespace quillmar {

using ProgressCallback = std::shared_ptr<const std::function<void(std::uint32_t)>>;

inline ProgressCallback make_progress_callback(std::function<void(std::uint32_t)> f) {
  return std::make_shared<const std::function<void(std::uint32_t)>>(std::move(f));
}

// Calls the sink when there is one.
inline void report_progress(const ProgressCallback& progress, std::uint32_t per_mille) {
  if (progress && *progress) (*progress)(per_mille);
}

}  // namespace quillmar
