/*
 * Decodes the prefix that every entity record shares. It reads the record header and the embedded
 * graphics first. Then it reads the entity mode, reactor count, flags, colour, linetype scale,
 * style flags, invisibility and line weight from the main stream. After that it reads the handle
 * references those values call for, from the handle stream, in a fixed order. The flags read in
 * the first pass decide which handles the second pass reads, so both passes must branch on the
 * stream kind in the same way. Handles are then turned into names through the `NameLookups`
 * tables, and the owner is chosen by entity mode, with `SpaceBlocks` giving the owner for modes 1
 * and 2.
 */
#include "io/dwg/dwg_document_builder/record_decoding/entity_common_data.hpp"

#include <algorithm>
#include <string>

#include "io/dwg/dwg_document_builder/data_storage_probe.hpp"
#include "io/dwg/dwg_document_builder/line_weight_code.hpp"
#include "io/dwg/dwg_document_builder/object_common_data.hpp"
#include "io/dwg/dwg_document_builder/record_header.hpp"

namespace quillmar {

namespace {

// The embedded graphics: present (possibly empty) when the bit is set. Only the bytes that are
// in the record are copied; a count beyond them leaves the stream at the end of the record.
std::optional<std::vector<std::uint8_t>> read_graphics(BitReader& main, StreamReaderKind kind) {
  // With the bit clear, no count is read and the result is nullopt; with it set, the result is
  // present even when it holds no bytes.
  if (!main.read_bit()) return std::nullopt;
  std::uint64_t count = 0;
  // AC24 stores the count as a bit long long. The other kinds store a raw 32-bit long, where zero
  // or a negative value gives an empty vector.
  if (kind == StreamReaderKind::AC24) {
    count = main.read_bit_long_long();
  } else {
    const std::int32_t stored = main.read_raw_long();
    count = stored > 0 ? static_cast<std::uint64_t>(stored) : 0;
  }
  // Rounds the remaining bits up to whole bytes: 13 bits left gives 2 bytes.
  const std::uint64_t available = (main.remaining_bits() + 7) / 8;
  if (count > available) {
    std::vector<std::uint8_t> bytes = main.read_raw_bytes(static_cast<std::size_t>(available));
    // Moving to the end makes every later read in this record see the end of the stream rather
    // than graphics bytes.
    main.set_bit_position(main.bit_length());
    return bytes;
  }
  return main.read_raw_bytes(static_cast<std::size_t>(count));
}

// Flags 1 and 2 give fixed names, and 3 looks the handle up in the linetype table. A handle
// missing from the table, flag 0 or any other value gives an empty name.
std::string linetype_name(std::uint8_t flags, Handle handle, const NameLookups& names) {
  switch (flags) {
    case 1: return "ByBlock";
    case 2: return "Continuous";
    case 3: {
      const auto it = names.linetype_names.find(handle);
      return it == names.linetype_names.end() ? std::string() : it->second;
    }
    default: return {};
  }
}

}  // namespace

// The stored byte is first mapped by `line_weight_code`, and that result is what
// `LineWeight::from_code` interprets.
LineWeight line_weight_from_code(std::uint8_t code) {
  return LineWeight::from_code(static_cast<std::uint16_t>(line_weight_code(code)));
}

EntityCommonData read_entity_common_data(StreamReaderKind kind, RecordStreams& streams, std::uint16_t type_code,
                                         const NameLookups& names, SpaceBlocks spaces) {
  const bool ac12 = kind == StreamReaderKind::AC12;
  const bool ac15 = kind == StreamReaderKind::AC15;
  // These comparisons rely on the order of the `StreamReaderKind` enumerators: AC18 and every
  // later kind count as "from AC18".
  const bool from_ac18 = kind >= StreamReaderKind::AC18;
  const bool from_ac21 = kind >= StreamReaderKind::AC21;
  const bool ac24 = kind == StreamReaderKind::AC24;

  // The header is read before anything else; its handle and extended data are copied into the
  // result at the end.
  RecordHeader header = read_record_header(kind, streams, type_code);
  BitReader& main = streams.main;
  EntityCommon c;
  c.graphics_data = read_graphics(main, kind);
  // R13 and R14 say where the data ends only now.
  if (ac12) streams.set_handle_stream_start(main.read_raw_long());

  // Mode 0 means the owner handle is stored in the handle stream; modes 1 and 2 take the owner
  // from `spaces`.
  const std::uint8_t entity_mode = main.read_bb();
  const std::int32_t reactor_count = main.read_bit_long();
  // The short-circuit reads this bit only from AC18 on; earlier kinds decide presence from the
  // handle value.
  const bool no_xdictionary = from_ac18 && main.read_bit();
  c.has_binary_data = read_data_storage_flag(streams, type_code);
  // These bits exist only in the kinds named, and the `&&` skips the read elsewhere, which keeps
  // later fields aligned.
  const bool linetype_by_layer = ac12 && main.read_bit();
  const bool no_links = (ac12 || ac15) && main.read_bit();

  EncColour colour;
  // AC12 reads a CMC colour, so `colour` keeps its default transparency and reference flag and no
  // colour-book handle is read.
  if (ac12) {
    colour.color = main.read_cmc_colour();
  } else {
    colour = main.read_enc_colour();
  }
  c.linetype_scale = main.read_bit_double();
  std::uint8_t linetype_flags = 0;
  bool full_style = false;
  bool face_style = false;
  bool edge_style = false;
  if (!ac12) {
    linetype_flags = main.read_bb();
    if (from_ac21) {
      c.material_flags = main.read_bb();
      c.shadow_flags = main.read_raw_char();
    }
    c.plot_style_flags = main.read_bb();
    if (ac24) {
      full_style = main.read_bit();
      face_style = main.read_bit();
      edge_style = main.read_bit();
    }
  }
  // Any non-zero bit short becomes 1.
  c.invisible = main.read_bit_short() != 0 ? 1 : 0;
  // R13-R14 records carry no line weight; their entities follow the layer (index 29, ByLayer),
  // as the same entities saved as R2000 do.
  constexpr std::uint8_t kByLayerIndex = 29;
  const std::uint8_t line_weight = ac12 ? kByLayerIndex : main.read_raw_char();

  // The handle references, in handle-stream order.
  Handle owner_key = 0;
  // The handle reads below follow the stream's order, so a read skipped or added here shifts every
  // later handle.
  if (entity_mode == 0) owner_key = streams.read_handle_reference();
  if (reactor_count > 0) {
    // The count is capped at `kMaxReactors`; a zero or negative count reads no reactors.
    const auto n = static_cast<std::size_t>(std::min(reactor_count, kMaxReactors));
    // Without a separate handle stream, the references come from the main stream, and the
    // remaining bits are measured there.
    const BitReader& source = streams.handles ? *streams.handles : main;
    // References past the end of the handle stream would all be 0: a damaged count stops there.
    c.reactors.reserve(std::min<std::size_t>(n, source.remaining_bits() / 8));
    for (std::size_t i = 0; i < n && source.remaining_bits() >= 8; ++i) c.reactors.push_back(streams.read_handle_reference());
  }
  // Before AC18 the handle is always stored, and 0 means no dictionary. From AC18 the bit decides,
  // and a handle read as 0 stays present.
  if (ac12 || ac15) {
    c.xdictionary_handle = present_when_non_zero(streams.read_handle_reference());
  } else if (!no_xdictionary) {
    c.xdictionary_handle = streams.read_handle_reference();
  }
  Handle layer = 0;
  Handle linetype = 0;
  // AC12 stores the layer before the links. It has a linetype handle only when the by-layer bit is
  // clear, and setting the flags to 3 sends that handle through the name lookup.
  if (ac12) {
    layer = streams.read_handle_reference();
    if (!linetype_by_layer) {
      linetype = streams.read_handle_reference();
      linetype_flags = 3;
    }
  }
  if ((ac12 || ac15) && !no_links) {
    // The links are read only to move past them; their values are not kept.
    streams.read_handle_reference();  // previous entity
    streams.read_handle_reference();  // next entity
  }
  if (from_ac18 && colour.by_reference) c.color_book_handle = streams.read_handle_reference();
  // From AC15 on, the layer comes after the colour-book handle, and a linetype handle follows only
  // for flags 3.
  if (!ac12) {
    layer = streams.read_handle_reference();
    if (linetype_flags == 3) linetype = streams.read_handle_reference();
  }
  if (from_ac21 && c.material_flags == 3) c.material_handle = streams.read_handle_reference();
  if (!ac12 && c.plot_style_flags == 3) c.plot_style_handle = streams.read_handle_reference();
  if (ac24) {
    if (full_style) c.full_visual_style_handle = streams.read_handle_reference();
    if (face_style) c.face_visual_style_handle = streams.read_handle_reference();
    if (edge_style) c.edge_visual_style_handle = streams.read_handle_reference();
  }

  c.linetype_handle = present_when_non_zero(linetype);
  const auto layer_name = names.layer_names.find(layer);
  // A layer handle missing from the table, including 0 after a truncated stream, gives the layer
  // "0".
  c.layer = layer_name == names.layer_names.end() ? std::string("0") : layer_name->second;
  c.linetype = linetype_name(linetype_flags, linetype, names);
  c.raw_extended_data = std::move(header.eed);
  c.handle = header.handle;
  // Modes 0 to 2 are the only ones with an owner; any other value gives owner 0.
  switch (entity_mode) {
    case 0: c.owner_handle = owner_key; break;
    case 1: c.owner_handle = spaces.paper_space; break;
    case 2: c.owner_handle = spaces.model_space; break;
    default: c.owner_handle = 0; break;
  }
  c.line_weight = line_weight_from_code(line_weight);
  c.color = colour.color;
  // AC12 has no transparency field, so 0 is stored.
  c.transparency = ac12 ? 0 : colour.transparency;
  c.from_file = 1;
  c.entity_mode = entity_mode;
  // `owner_key` is returned beside the common data because, for mode 0, it is the raw owner used
  // as a key.
  return {std::move(c), owner_key};
}

}  // namespace quillmar
