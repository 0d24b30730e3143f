/*
 * Writes the record header and common entity data the record decoder expects for each DWG version,
 * and gathers hand-built records into an objects section with their work items so
 * `decode_record_chunk` can run over them. `write_entity_common` picks which fields to write from
 * the writer's version, putting the bit-stream fields first and the handle references after them.
 * `DecodeSetup` appends each record to its section together with a matching `RecordWorkItem`, and
 * drops its cached section reader on every append, so `reader()`, `context()` and `decode()` see
 * the whole section.
 */
#include "decode_records.hpp"

#include "entity_record.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_chunks.hpp"

namespace testing_support {

using quillmar::DwgVersion;

namespace {

// Writes the handle with code 0, then each EED block as its byte count, application handle (code
// 5) and bytes; a zero count ends the list, so an empty `eed` writes the handle and one zero.
void write_header(BitWriter& w, std::uint64_t handle, const std::vector<quillmar::RawEedBlock>& eed) {
  w.h(0, handle);
  for (const quillmar::RawEedBlock& block : eed) {
    w.bs(static_cast<std::uint16_t>(block.bytes.size())).h(5, block.application_handle).raw_bytes(block.bytes);
  }
  w.bs(0);
}

}  // namespace

void write_entity_common(BitWriter& w, const EntityCommonValues& s) {
  const DwgVersion v = w.version();
  // Version bands: AC1014 and older are R13/R14, AC1015 is R2000, and each `from_` flag includes
  // every newer version.
  const bool r13 = v <= DwgVersion::AC1014;
  const bool r2000 = v == DwgVersion::AC1015;
  const bool from_r2004 = v >= DwgVersion::AC1018;
  const bool from_r2007 = v >= DwgVersion::AC1021;
  const bool from_r2010 = v >= DwgVersion::AC1024;

  write_header(w, s.handle, s.eed);
  // A present `graphics` writes the flag, the byte count and the bytes; `graphics_count` overrides
  // only the stored count, so a test can store a count that disagrees with the bytes written. From
  // AC1024 the count is a BLL, before that an RL.
  w.b(s.graphics.has_value());
  if (s.graphics) {
    const std::int64_t count = s.graphics_count.value_or(static_cast<std::int64_t>(s.graphics->size()));
    if (from_r2010) {
      w.bll(static_cast<std::uint64_t>(count));
    } else {
      w.rl(static_cast<std::uint32_t>(count));
    }
    w.raw_bytes(*s.graphics);
  }
  // The handle-stream-start RL goes here only for R13/R14.
  if (r13) w.handle_stream_start_rl();
  w.bb(s.entity_mode);
  // The stored reactor count defaults to the number of reactor handles written below; setting
  // `reactor_count` makes the two disagree.
  w.bl(s.reactor_count.value_or(static_cast<std::int32_t>(s.reactors.size())));
  // From R2004 the bit means "no xdictionary", hence the negation.
  if (from_r2004) w.b(!s.has_xdictionary);
  if (v >= DwgVersion::AC1027 && !s.omit_data_storage_bit) w.b(s.data_storage != 0);
  // R13/R14 store a single by-layer linetype bit here: 0 when the flags are 3, 1 otherwise; later
  // versions write the two-bit flags after the linetype scale instead.
  if (r13) w.b(s.linetype_flags != 3);
  if (r13 || r2000) w.b(s.no_links);
  if (r13) {
    w.cmc(s.color);
  } else if (from_r2004 && (s.color_book || s.transparency)) {
    using Kind = quillmar::Color::Kind;
    const quillmar::Color& c = s.color;
    // By-layer gives 0x100, none 0x101, an indexed colour its index; any other kind starts at 0.
    std::uint16_t flags = c.kind == Kind::ByLayer ? 0x100 : c.kind == Kind::None ? 0x101
                          : c.kind == Kind::Index ? c.index_value() : 0;
    std::uint32_t value = 0;
    // RGB without a book becomes flags 0x8000 and a value of 0xC2 followed by red, green and blue,
    // e.g. RGB(255, 0, 16) gives 0xC2FF0010; with a book an RGB colour keeps flags 0 and value 0.
    if (c.kind == Kind::Rgb && !s.color_book) {
      flags = 0x8000;
      value = 0xC2000000u | (std::uint32_t{c.red()} << 16) | (std::uint32_t{c.green()} << 8) | c.blue();
    }
    if (s.color_book) flags |= 0x4000;
    if (s.transparency) flags |= 0x2000;
    // The transparency word is 0 when only the book is set.
    w.enc_raw(flags, value, s.transparency.value_or(0));
  } else {
    w.enc(s.color);
  }
  w.bd(s.linetype_scale);
  // R2000 and later write the two-bit linetype, material and plot-style flags, shadow flags and
  // visual-style presence bits after the scale.
  if (!r13) {
    w.bb(s.linetype_flags);
    if (from_r2007) w.bb(s.material_flags).rc(s.shadow_flags);
    w.bb(s.plot_style_flags);
    if (from_r2010) {
      w.b(s.full_visual_style.has_value()).b(s.face_visual_style.has_value()).b(s.edge_visual_style.has_value());
    }
  }
  w.bs(s.invisibility);
  if (!r13) w.rc(s.line_weight);

  // Handles follow in a fixed order: owner only for entity mode 0, reactors, xdictionary, then
  // layer and linetype, which R13/R14 write before the previous/next links and later versions
  // after the colour book.
  if (s.entity_mode == 0) w.handle(4, s.owner);
  for (const std::uint64_t reactor : s.reactors) w.handle(4, reactor);
  if (!from_r2004 || s.has_xdictionary) w.handle(3, s.xdictionary);
  if (r13) {
    w.handle(5, s.layer);
    if (s.linetype_flags == 3) w.handle(5, s.linetype);
  }
  // Previous and next are written only for R13 through R2000 and only when `no_links` is false.
  if ((r13 || r2000) && !s.no_links) w.handle(4, s.previous).handle(4, s.next);
  if (from_r2004 && s.color_book) w.handle(5, *s.color_book);
  if (!r13) {
    w.handle(5, s.layer);
    if (s.linetype_flags == 3) w.handle(5, s.linetype);
  }
  if (from_r2007 && s.material_flags == 3) w.handle(5, s.material);
  if (!r13 && s.plot_style_flags == 3) w.handle(5, s.plot_style);
  if (from_r2010) {
    // Each visual-style handle is written only when its presence bit above was set, in the same
    // full, face, edge order.
    for (const auto& style : {s.full_visual_style, s.face_visual_style, s.edge_visual_style}) {
      if (style) w.handle(5, *style);
    }
  }
}

// Layer 0x10 gets a name so the default common data's layer handle is found in the lookups.
DecodeSetup::DecodeSetup(DwgVersion version) : version_(version), section_(version) {
  names.layer_names.emplace(kTestLayerHandle, "Walls");
}

void DecodeSetup::add(std::uint64_t handle, std::uint16_t raw_type, const WrittenRecord& record,
                      std::optional<std::uint16_t> type_code) {
  // `section_.add` gives the record's offset in the section, which the work item carries; a
  // `type_code` other than `raw_type` hands the decoder a type that differs from the stored one.
  const std::int64_t offset = section_.add(handle, record);
  items_.push_back(quillmar::RecordWorkItem{handle, offset, raw_type, type_code.value_or(raw_type)});
  // Dropping the cached reader makes the next `reader()` build one over the grown section.
  reader_.reset();
}

void DecodeSetup::add_bytes(std::uint64_t handle, std::uint16_t type_code, const std::vector<std::uint8_t>& bytes) {
  // The offset is taken before appending, so it points at the first new byte, and `map` ties the
  // handle to it.
  const auto offset = static_cast<std::int64_t>(section_.bytes().size());
  section_.append_bytes(bytes);
  section_.map(handle, offset);
  items_.push_back(quillmar::RecordWorkItem{handle, offset, type_code, type_code});
  reader_.reset();
}

std::size_t DecodeSetup::add_damaged_copies(std::uint64_t first_handle, std::uint16_t type_code,
                                            const WrittenRecord& record) {
  std::size_t added = 0;
  // One copy per cut length from 0 through the body size, so a body of n bytes gives n + 1
  // truncated records.
  for (std::size_t cut = 0; cut <= record.body.size(); ++cut) {
    add_bytes(first_handle + added++, type_code, cut_record_section(record, version_, cut));
  }
  // The body is the last `body.size()` bytes of the record, so only body bits are flipped and the
  // header stays as written.
  const std::size_t body_start = record.bytes.size() - record.body.size();
  for (std::size_t bit = body_start * 8; bit < record.bytes.size() * 8; ++bit) {
    std::vector<std::uint8_t> bytes = record.bytes;
    // Bit 0 is the high bit of a byte: e.g. bit 13 flips mask 0x04 of byte 1.
    bytes[bit / 8] ^= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    add_bytes(first_handle + added++, type_code, bytes);
  }
  // For a body of n bytes this is n + 1 + 8n records, under handles `first_handle` through
  // `first_handle + added - 1`.
  return added;
}

const quillmar::ObjectSectionReader& DecodeSetup::reader() {
  // Built on first use and kept until the next add.
  if (!reader_) reader_.emplace(section_.reader());
  return *reader_;
}

quillmar::DecodeContext DecodeSetup::context() {
  // Hands over the lookups and class tables the test filled in, with model space 0x1F and paper
  // space 0x1E.
  return quillmar::DecodeContext{reader(), names, entity_classes, classes, kModelSpaceHandle, kPaperSpaceHandle,
                                 lighting_units_international};
}

quillmar::ChunkDecodeResult DecodeSetup::decode() { return quillmar::decode_record_chunk(items_, context()); }

}  // namespace testing_support
