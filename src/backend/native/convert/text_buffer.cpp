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

}  // namespace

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
  size_ = capacity_ = 0;
  non_ascii_ = false;
}

}  // namespace tolvane
