/*
 * Reads an MLINE record's values into an MLineRecord and turns that record into an MLine entity.
 * read_mline reads the head values from the main stream, then the vertex list, where each vertex
 * has line_count elements with two parameter lists each, and last the style handle from the handle
 * stream. Every list length passes through count_of and is then capped by items_in_data against
 * the bits left, so a short record yields fewer items and the stream is moved to its end.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/mline_reader.hpp"

#include <expected>
#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

// The fewest bits the values can take: a BD or BS of two bits, a vertex's nine BD, an element's
// two counts.
constexpr std::uint64_t kMinBdBits = 2;
// Each element's two BS counts take two bits each, so four bits per element.
constexpr std::uint64_t kMinElementBits = 2 * 2;
// A vertex is three 3BD values, nine BD of two bits each: 18 bits.
constexpr std::uint64_t kMinVertexBits = 9 * kMinBdBits;

// A stored BS count taken as signed: no list can hold a negative one.
DwgResult<std::size_t> count_of(std::uint16_t stored, const char* what) {
  // Reading the BS as int16 makes 0x8000 to 0xFFFF negative, e.g. 0xFFFE becomes -2 and fails.
  const auto count = static_cast<std::int16_t>(stored);
  if (count < 0) return std::unexpected(DwgError::parse(format("MLINE {} count {} is negative", what, count)));
  return clamp_entity_count(count);
}

DwgResult<void> read_parameters(BitReader& in, const char* what, std::vector<double>& out) {
  const DwgResult<std::size_t> count = count_of(in.read_bit_short(), what);
  if (!count) return std::unexpected(count.error());
  // n is the count cut to what the remaining bits could start at two bits per BD, so it can be
  // less than the stored count.
  const std::size_t n = items_in_data(in, *count, kMinBdBits);
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(in.read_bit_double());
  // A cut list moves the stream to its end, so later reads do not start in the middle of the list.
  if (n < *count) skip_to_end(in);
  return {};
}

}  // namespace

DwgResult<MLineRecord> read_mline(RecordStreams& streams) {
  BitReader& in = streams.main;
  MLineRecord r;
  r.scale = in.read_bit_double();
  r.justification = in.read_raw_char();
  r.base_point = in.read_3bd();
  r.normal = in.read_3bd();
  r.flags = in.read_bit_short();
  r.line_count = in.read_raw_char();
  r.vertex_count = in.read_bit_short();
  const DwgResult<std::size_t> count = count_of(r.vertex_count, "vertex");
  if (!count) return std::unexpected(count.error());
  // The least size of a vertex grows with line_count: with 2 lines it is 18 + 4 * 2 = 26 bits, so
  // a record claiming 32767 vertices yields only as many as its bits could begin.
  const std::size_t n = items_in_data(in, *count, kMinVertexBits + kMinElementBits * r.line_count);
  r.vertices.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    MLineVertex& v = r.vertices.emplace_back();
    v.position = in.read_3bd();
    v.direction = in.read_3bd();
    v.miter = in.read_3bd();
    // Elements are sized from line_count before reading, so a line_count of 0 reads no parameter
    // counts at all.
    v.elements.resize(r.line_count);
    for (MLineVertexElement& e : v.elements) {
      if (auto ok = read_parameters(in, "parameter", e.segment_parameters); !ok) return std::unexpected(ok.error());
      if (auto ok = read_parameters(in, "area-fill", e.area_fill_parameters); !ok) {
        return std::unexpected(ok.error());
      }
    }
  }
  // A cut vertex list leaves the main stream at its end before the handle is taken from the
  // separate handle stream.
  if (n < *count) skip_to_end(in);
  r.style_handle = read_handle_from_handle_stream(streams);
  return r;
}

MLine build_mline(MLineRecord record, EntityCommon common) {
  MLine m;
  m.scale = record.scale;
  // Justifications 0 and 2 are kept; any other value, e.g. 7, becomes 1.
  m.justification = record.justification == 0 || record.justification == 2 ? record.justification : 1;
  m.start_point = record.base_point;
  m.normal = record.normal;
  m.line_count = record.line_count;
  m.style_handle = optional_handle(record.style_handle);
  m.vertices = std::move(record.vertices);
  m.flags = record.flags;
  return with_common(std::move(m), std::move(common));
}

}  // namespace quillmar
