/*
 * Assembles R2004 and R2007 container files from pages and section descriptors for tests.
 * Ac18FileBuilder appends each page with a header masked by its file offset, then writes the
 * section map and page map as stored system pages, and puts the page map offset and section map id
 * into the scrambled inner header. Ac21FileBuilder lays pages out from the paged area, interleaves
 * both maps into Reed-Solomon codewords, and records their places, sizes and ids in header data
 * that ac21_header_block spreads over three codewords. In both, the section map's id is one past
 * the highest page id.
 */
#include "paged_dwg.hpp"

#include <algorithm>
#include <array>

#include "byte_builder.hpp"
#include "io/dwg/ac18_maps.hpp"
#include "io/dwg/ac21_maps.hpp"
#include "io/dwg/reed_solomon.hpp"
#include "rs_coding.hpp"

namespace testing_support {

using namespace quillmar;

// ---- R2004 family ----

Bytes ac18_literal(const Bytes& data) {
  Bytes out;
  // Up to 18 bytes, the first byte is the length minus 3, so 10 bytes give 0x07.
  if (data.size() <= 18) {
    out.push_back(static_cast<std::uint8_t>(data.size() - 3));
  } else {
    // 0x00, then the length past 18 as an extended count: 255 for each zero byte, plus the
    // non-zero byte that ends it.
    const std::size_t count = data.size() - 18;
    out.push_back(0x00);
    out.insert(out.end(), (count - 1) / 255, 0x00);
    // Worked example: 300 bytes give a count of 282, written as one zero byte worth 255, then 27
    // (255 + 27 = 282); 19 bytes give no zero bytes and a 1.
    out.push_back(static_cast<std::uint8_t>(count - (count - 1) / 255 * 255));
  }
  out.insert(out.end(), data.begin(), data.end());
  out.push_back(0x11);
  return out;
}

Bytes ac18_data_page(std::uint64_t offset, std::uint64_t start, const Bytes& payload, std::optional<std::uint32_t> size) {
  // The mask mixes in the page's own file offset, so a page's header is right only at the offset
  // passed here.
  const std::uint32_t mask = kAc18DataPageMask ^ static_cast<std::uint32_t>(offset);
  ByteBuilder b;
  // Each header word is XORed with the mask; a given size lets the header claim a length other
  // than the payload's.
  b.u32(0x4163043B ^ mask).u32(mask).u32(size.value_or(static_cast<std::uint32_t>(payload.size())) ^ mask).u32(mask);
  b.u32(static_cast<std::uint32_t>(start) ^ mask).u32(static_cast<std::uint32_t>(start >> 32) ^ mask);
  b.u32(0).u32(0).bytes(payload);
  return b.take();
}

void Ac18FileBuilder::page(std::int32_t id, std::uint64_t start, const Bytes& payload) {
  pages_.push_back({id, start, payload});
}

Bytes Ac18FileBuilder::build() const {
  ByteBuilder file(0x100);
  file.at(0).text("AC1018");
  ByteBuilder page_map;
  std::int32_t last_id = 0;
  for (const Page& p : pages_) {
    // file.size() is the offset where the page is about to land, which matches the mask to its
    // place.
    const Bytes bytes = ac18_data_page(file.size(), p.start, p.payload);
    file.at(file.size()).bytes(bytes);
    // The page map entry holds the whole stored size, header included.
    page_map.i32(p.id).i32(static_cast<std::int32_t>(bytes.size()));
    last_id = std::max(last_id, p.id);
  }

  ByteBuilder map;
  map.i32(static_cast<std::int32_t>(sections_.size())).zeros(16);
  for (const Ac18Section& s : sections_) {
    map.u64(s.size).u32(static_cast<std::uint32_t>(s.page_ids.size())).i32(s.max_page_size).u32(0).i32(s.encoding);
    map.u32(0).i32(0);
    Bytes name(64, 0);
    // Names longer than 64 bytes are cut, and shorter ones are zero-padded.
    std::copy_n(s.name.begin(), std::min<std::size_t>(s.name.size(), 64), name.begin());
    map.bytes(name);
    for (std::int32_t id : s.page_ids) map.i32(id).i32(0).i64(0);
  }
  const std::int32_t section_map_id = last_id + 1;
  const Bytes section_map = ac18_stored_system_page(map.data());
  file.at(file.size()).bytes(section_map);
  page_map.i32(section_map_id).i32(static_cast<std::int32_t>(section_map.size()));

  const std::uint64_t page_map_at = file.size();
  file.at(page_map_at).bytes(ac18_stored_system_page(page_map.data()));
  std::array<std::uint8_t, kAc18InnerHeaderBytes> inner{};
  ByteBuilder head(kAc18InnerHeaderBytes);
  // The page map's offset is stored relative to 0x100, and the section map id follows it at 0x5C.
  head.at(0).text("AcFssFcAJMB").at(0x54).u64(page_map_at - 0x100).u32(static_cast<std::uint32_t>(section_map_id));
  std::copy_n(head.data().begin(), inner.size(), inner.begin());
  descramble_ac18_file_header(inner);  // scrambling is the same XOR
  file.at(kAc18InnerHeaderOffset).bytes(inner);
  return file.take();
}

// ---- R2007 ----

Bytes ac21_header_block(const Bytes& data) {
  Bytes block(kAc21HeaderBlockBytes, 0);
  for (std::size_t c = 0; c < 3; ++c)
    for (std::size_t j = 0; j < 239; ++j) block[3 * j + c] = data[c * 239 + j];
  return block;
}

void Ac21FileBuilder::page(std::int32_t id, const Bytes& bytes) { entries_.push_back({id, bytes}); }

void Ac21FileBuilder::same_place(std::int32_t id) { entries_.push_back({id, {}}); }

void Ac21FileBuilder::past_end(std::int32_t id, std::int64_t size) { past_end_.emplace_back(id, size); }

void Ac21FileBuilder::section(const std::string& name, std::int64_t size, std::int64_t max_page_size,
                              std::int64_t encoding, std::vector<SectionPage> pages) {
  ByteBuilder b;
  // The name length is stored in bytes of its two-byte characters, so "AcDb:Header" gives 22.
  b.i64(size).i64(max_page_size).i64(0).i64(0).i64(static_cast<std::int64_t>(2 * name.size())).i64(0).i64(encoding);
  b.i64(static_cast<std::int64_t>(pages.size()));
  // Each char goes through uint8_t, so bytes above 0x7F widen without sign extension.
  for (char c : name) b.u16(static_cast<std::uint8_t>(c));
  for (const SectionPage& p : pages) {
    b.i64(p.data_offset).i64(p.page_size).i64(p.page_id).i64(p.decompressed_size).i64(p.compressed_size);
    b.i64(p.checksum).i64(p.crc);
  }
  section_map_.insert(section_map_.end(), b.data().begin(), b.data().end());
}

Bytes Ac21FileBuilder::build() const {
  ByteBuilder area;  // the paged area, from file offset 0x480
  ByteBuilder page_map;
  std::int32_t last_id = 0;
  for (const Entry& e : entries_) {
    area.at(area.size()).bytes(e.bytes);
    page_map.i64(static_cast<std::int64_t>(e.bytes.size())).i64(e.id);
    last_id = std::max(last_id, e.id);
  }
  // Past-end ids count too, so the section map's id clashes with none of them.
  for (const auto& entry : past_end_) last_id = std::max(last_id, entry.first);
  const std::int32_t section_map_id = last_id + 1;
  const Bytes section_map = rs_interleave(section_map_, kRsSystemPageDataBytes);
  area.at(area.size()).bytes(section_map);
  page_map.i64(static_cast<std::int64_t>(section_map.size())).i64(section_map_id);
  if (!past_end_.empty()) {
    page_map.i64(std::int64_t{1} << 30).i64(section_map_id + 1);  // the gap, over the page map itself
    for (const auto& [id, size] : past_end_) page_map.i64(size).i64(id);
  }
  // More than a codeword of zeros after the entries holds the data bytes a cut takes.
  if (end_inside_page_map_) page_map.zeros(kRsSystemPageDataBytes + 9);
  const std::uint64_t page_map_at = area.size();
  area.at(page_map_at).bytes(rs_interleave(page_map.data(), kRsSystemPageDataBytes));

  ByteBuilder data(kAc21HeaderDataBytes);
  data.at(24).i32(-static_cast<std::int32_t>(kAc21MetadataBytes));  // stored header data
  auto word = [&](std::size_t offset, std::uint64_t value) { data.at(kAc21HeaderDataStart + offset).u64(value); };
  word(0x18, 1);  // page map factor
  word(0x38, page_map_at);
  word(0x50, page_map.size());
  word(0x58, page_map.size());
  word(0xB0, section_map_.size());
  word(0xC0, static_cast<std::uint64_t>(section_map_id));
  word(0xC8, section_map_.size());
  word(0xD8, 1);  // section map factor

  ByteBuilder file(kAc21PagedAreaOffset);
  file.at(0).text("AC1021").at(kAc21HeaderBlockOffset).bytes(ac21_header_block(data.data()));
  file.at(kAc21PagedAreaOffset).bytes(area.data());
  Bytes bytes = file.take();
  if (end_inside_page_map_) {
    const auto g = compute_page_buffer_size(page_map.size(), 1, kRsSystemPageDataBytes).value();
    // page_map_at counts from the paged area, so the cut adds the paged area's offset. Ending one
    // byte short of the coded data extent puts the missing byte among the zeros after the entries.
    bytes.resize(kAc21PagedAreaOffset + page_map_at + g.data_extent - 1);
  }
  return bytes;
}

}  // namespace testing_support
