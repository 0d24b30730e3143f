#pragma once
// Whole R2004 and R2007 files built from their parts, for tests that open the container: the
// fixed prefix, the scrambled (R2004) or coded (R2007) header, the data pages one after the
// other, the section map and the page map.
//
//   Ac18FileBuilder b;
//   b.page(1, 0, ac18_literal(data));                 // a data page for section offset 0
//   b.section({.name = "AcDb:Header", .size = 8, .page_ids = {1}});
//   Bytes file = b.build();

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "byte_builder.hpp"
#include "io/dwg/file_header.hpp"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// ---- R2004 family ----

// A compressed R2004 page holding `data` (3 bytes or more) as one literal run, then the end
// opcode.
Bytes ac18_literal(const Bytes& data);

// A system page (page map, section map) stored uncompressed: the 20-byte header, then `data`.
inline Bytes ac18_stored_system_page(const Bytes& data) {
  const auto n = static_cast<std::uint32_t>(data.size());
  return ByteBuilder().u32(0x41630E3B).u32(n).u32(n).i32(1).u32(0).bytes(data).take();
}

// A data page at file offset `offset`: the masked 32-byte header (a data size of `size`, or of
// the payload, and the start offset in the section), then the payload.
Bytes ac18_data_page(std::uint64_t offset, std::uint64_t start, const Bytes& payload,
                     std::optional<std::uint32_t> size = {});

struct Ac18Section {
  std::string name;
  std::uint64_t size = 0;
  std::int32_t max_page_size = 0x7400;
  std::int32_t encoding = 2;  // 2: the pages are compressed
  std::vector<std::int32_t> page_ids;
};

class Ac18FileBuilder {
 public:
  // A data page whose header places `payload` at `start` in its section.
  void page(std::int32_t id, std::uint64_t start, const Bytes& payload);
  void section(Ac18Section s) { sections_.push_back(std::move(s)); }
  // "AC1018": the pages from 0x100 in the order given, the section map, then the page map.
  Bytes build() const;

 private:
  struct Page {
    std::int32_t id;
    std::uint64_t start;
    Bytes payload;
  };
  std::vector<Page> pages_;
  std::vector<Ac18Section> sections_;
};

// ---- R2007 ----

// The 0x400-byte header block whose 717 data bytes are `data` (three interleaved codewords).
Bytes ac21_header_block(const Bytes& data);

class Ac21FileBuilder {
 public:
  // A page's bytes as they lie in the paged area, after the pages before it.
  void page(std::int32_t id, const Bytes& bytes);
  // A page map entry of size 0: page `id` lies where the next page does.
  void same_place(std::int32_t id);
  // A page map entry of `size` bytes that lies past the end of the file: listed after the maps,
  // beyond a gap of 1 GiB.
  void past_end(std::int32_t id, std::int64_t size);
  // The file ends inside the page map's data (it comes last), in zeros after its entries: a
  // strict read fails there, a failsafe one reads the same map.
  void end_inside_page_map() { end_inside_page_map_ = true; }
  void section(const std::string& name, std::int64_t size, std::int64_t max_page_size, std::int64_t encoding,
               std::vector<quillmar::SectionPage> pages);
  // "AC1021": the header block, then from 0x480 the pages in the order given, the section map
  // and the page map (both stored system pages).
  Bytes build() const;

 private:
  struct Entry {
    std::int32_t id;
    Bytes bytes;  // none: a size-0 entry
  };
  std::vector<Entry> entries_;
  std::vector<std::pair<std::int32_t, std::int64_t>> past_end_;
  bool end_inside_page_map_ = false;
  Bytes section_map_;
};

}  // namespace testing_support
