#pragma once
// A growable text buffer in its own pages of memory. Growing moves page mappings instead of
// copying bytes, only the pages written count towards the process's memory (a generous
// capacity costs address space, not memory), and releasing the buffer hands its pages back at
// once: a large GeoJSON text can be copied out piece by piece and each piece dropped as soon as
// it is copied, so the text is never held twice.
//
// Pages are made present a stretch at a time ahead of the writer (one call instead of a fault
// per page, which costs as much as writing the page); `drop_unused_pages` hands back what the
// last stretch did not use.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tolvane {

class TextBuffer {
 public:
  TextBuffer() = default;
  explicit TextBuffer(std::size_t capacity) { reserve(capacity); }
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  TextBuffer(TextBuffer&& other) noexcept { swap(other); }
  TextBuffer& operator=(TextBuffer&& other) noexcept {
    if (this != &other) {
      release();
      swap(other);
    }
    return *this;
  }
  ~TextBuffer() { release(); }

  void append(char c) {
    if (size_ == ready_) make_room(1);
    data_[size_++] = c;
  }
  void append(const char* p, std::size_t n) {
    if (ready_ - size_ < n) make_room(n);
    if (n != 0) std::memcpy(data_ + size_, p, n);
    size_ += n;
  }
  void append(std::string_view s) { append(s.data(), s.size()); }
  TextBuffer& operator+=(char c) {
    append(c);
    return *this;
  }
  TextBuffer& operator+=(std::string_view s) {
    append(s);
    return *this;
  }

  // Writing in place: room for at least n bytes after the text, then the count actually written.
  char* tail(std::size_t n) {
    if (ready_ - size_ < n) make_room(n);
    return data_ + size_;
  }
  void commit(std::size_t n) { size_ += n; }

  // Room for at least n more bytes after the text.
  void reserve_more(std::size_t n) {
    if (ready_ - size_ < n) make_room(n);
  }
  void reserve(std::size_t capacity) {
    if (capacity > capacity_) grow(capacity - size_);
  }

  // Set when a string with a byte above 0x7F was written: the text is not plain ASCII.
  void mark_non_ascii() { non_ascii_ = true; }
  bool is_ascii() const { return !non_ascii_; }

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data_, size_}; }
  std::string str() const { return std::string(view()); }
  void clear() {
    size_ = 0;
    non_ascii_ = false;
  }
  // Hands the pages back; the buffer is empty afterwards.
  void release();
  // Hands back the pages made present ahead of the writer that hold no text, keeping `keep`
  // bytes after the text as they are.
  void drop_unused_pages(std::size_t keep = 0);

 private:
  void grow(std::size_t more);
  void make_room(std::size_t more);
  void swap(TextBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(ready_, other.ready_);
    std::swap(non_ascii_, other.non_ascii_);
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t ready_ = 0;  // the pages up to here are present; at most `capacity_`
  bool non_ascii_ = false;
};

}  // namespace tolvane
