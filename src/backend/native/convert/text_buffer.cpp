#include "text_buffer.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace tolvane {
namespace {

std::size_t page_size() {
  static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

std::size_t round_to_pages(std::size_t n) {
  const std::size_t page = page_size();
  if (n > SIZE_MAX - page) throw std::bad_alloc();
  return (n + page - 1) / page * page;
}

// How far ahead of the writer pages are made present at once.
constexpr std::size_t kReadyStretch = 256 * 1024;

// Makes the whole pages within [data, data + n) present at once, where the kernel can.
void populate_pages(void* data, std::size_t n) {
#ifdef MADV_POPULATE_WRITE
  const std::size_t page = page_size();
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + n) / page * page;
  // A kernel without it faults the pages in one by one as they are written, as before.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)n;
#endif
}

}  // namespace

void TextBuffer::make_room(std::size_t more) {
  if (capacity_ - size_ < more) grow(more);
  const std::size_t wanted = std::max(size_ + more, ready_ + kReadyStretch);
  const std::size_t ready = std::min(capacity_, round_to_pages(wanted));
  if (ready > ready_) populate_pages(data_ + ready_, ready - ready_);
  ready_ = ready;
}

void TextBuffer::drop_unused_pages(std::size_t keep) {
  const std::size_t used = round_to_pages(std::min(capacity_, size_ + keep));
  if (ready_ > used) ::madvise(data_ + used, ready_ - used, MADV_DONTNEED);
  ready_ = std::min(ready_, used);
}

void TextBuffer::grow(std::size_t more) {
  if (more > SIZE_MAX - size_) throw std::bad_alloc();
  // Doubling keeps appends amortised constant; moving the pages makes each step cheap too.
  const std::size_t wanted = std::max({size_ + more, capacity_ * 2, std::size_t{16} * 1024});
  const std::size_t capacity = round_to_pages(wanted);
  void* p = capacity_ == 0 ? ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                           : ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
  if (p == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(p);
  capacity_ = capacity;
}

void TextBuffer::release() {
  if (data_ != nullptr) ::munmap(data_, capacity_);
  data_ = nullptr;
  size_ = capacity_ = ready_ = 0;
  non_ascii_ = false;
}

}  // namespace tolvane
