/*
 * Reads SPLINE and HELIX records from the main bit stream and builds the matching entities.
 * read_spline chooses between a fit-point layout and a knot and control-point layout. read_helix
 * reads a whole spline first and then its own fields, which follow in the same stream, so that
 * order is fixed. Counted lists are bounded by clamp_entity_count and by items_in_data, and a list
 * cut short skips the rest of the stream. The builders move the lists into the entities.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/spline_reader.hpp"

#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {
namespace {

// The fewest bits a value can take: a BD of code 1 or 2 is two bits, a 3BD three of them.
constexpr std::uint64_t kMinBdBits = 2;
// A weighted control point therefore needs at least 8 bits, and an unweighted one 6.
constexpr std::uint64_t kMin3bdBits = 3 * kMinBdBits;

// `count` points of 3BD, each followed by a BD weight when `weights` is given; the points past
// the end of the data are not read, and neither is anything after them.
void read_points(BitReader& in, std::size_t count, std::vector<Vector3D>& points, std::vector<double>* weights) {
  // n is count limited through items_in_data by the smallest size one item can take.
  const std::size_t n = items_in_data(in, count, kMin3bdBits + (weights ? kMinBdBits : 0));
  points.reserve(n);
  if (weights) weights->reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    points.push_back(in.read_3bd());
    if (weights) weights->push_back(in.read_bit_double());
  }
  // Once a list is cut short, the rest is skipped, so later fields don't read the bits of missing
  // points.
  if (n < count) skip_to_end(in);
}

}  // namespace

SplineRecord read_spline(RecordStreams& streams, DwgVersion version) {
  BitReader& in = streams.main;
  SplineRecord r;
  // Before AC1027 the scenario is stored directly.
  r.scenario = in.read_bit_long();
  if (version >= DwgVersion::AC1027) {
    r.spline_flags = static_cast<std::uint32_t>(in.read_bit_long());
    r.knot_parameter = in.read_bit_long();
    // From AC1027 the scenario is derived: flag 0x8 with a knot parameter other than 15 gives 2,
    // and anything else gives 1. So flags 0x8 with parameter 15 give 1.
    r.scenario = (r.spline_flags & 0x8) != 0 && r.knot_parameter != 15 ? 2 : 1;
  }
  r.degree = in.read_bit_long();
  // Every scenario but 1 takes the fit-point layout, including other values read from older
  // versions.
  if (r.scenario != 1) {
    r.fit_tolerance = in.read_bit_double();
    r.start_tangent = in.read_3bd();
    r.end_tangent = in.read_3bd();
    // closed comes from flag 0x4 here; spline_flags is read in this function only from AC1027.
    r.closed = (r.spline_flags & 0x4) != 0;
    read_points(in, clamp_entity_count(in.read_bit_long()), r.fit_points, nullptr);
    return r;
  }
  r.rational = in.read_bit();
  r.closed = in.read_bit();
  r.periodic = in.read_bit();
  r.knot_tolerance = in.read_bit_double();
  r.control_tolerance = in.read_bit_double();
  const std::size_t knot_count = clamp_entity_count(in.read_bit_long());
  const std::size_t control_count = clamp_entity_count(in.read_bit_long());
  const bool weighted = in.read_bit();
  // Knots are bounded the same way as points, each BD taking at least two bits.
  const std::size_t knots = items_in_data(in, knot_count, kMinBdBits);
  r.knots.reserve(knots);
  for (std::size_t i = 0; i < knots; ++i) r.knots.push_back(in.read_bit_double());
  // A short knot list skips to the end, so the control points after it are not read from the wrong
  // bits.
  if (knots < knot_count) skip_to_end(in);
  read_points(in, control_count, r.control_points, weighted ? &r.weights : nullptr);
  return r;
}

HelixRecord read_helix(RecordStreams& streams, DwgVersion version) {
  HelixRecord r;
  r.spline = read_spline(streams, version);
  BitReader& in = streams.main;
  // These fields follow the complete spline body in the same main stream.
  r.major_version = static_cast<std::uint32_t>(in.read_bit_long());
  r.maintenance_version = static_cast<std::uint32_t>(in.read_bit_long());
  r.axis_base_point = in.read_3bd();
  r.start_point = in.read_3bd();
  r.axis_vector = in.read_3bd();
  r.radius = in.read_bit_double();
  r.turns = in.read_bit_double();
  r.turn_height = in.read_bit_double();
  r.handedness = in.read_bit();
  r.constraint = in.read_raw_char();
  return r;
}

Spline build_spline(SplineRecord record, EntityCommon common) {
  Spline s;
  s.knots = std::move(record.knots);
  s.control_points = std::move(record.control_points);
  s.weights = std::move(record.weights);
  s.fit_points = std::move(record.fit_points);
  s.knot_tolerance = record.knot_tolerance;
  s.control_tolerance = record.control_tolerance;
  s.fit_tolerance = record.fit_tolerance;
  s.start_tangent = record.start_tangent;
  s.end_tangent = record.end_tangent;
  s.degree = record.degree;
  // Set from the stream only from AC1027. The signed value read is cast to unsigned.
  s.knot_parameter = static_cast<std::uint32_t>(record.knot_parameter);
  s.flags = record.spline_flags;
  s.closed = record.closed;
  s.periodic = record.periodic;
  s.rational = record.rational;
  // Bit 0x2 of the flags is also exposed as its own field.
  s.flags_bit_1 = (record.spline_flags & 0x2) != 0;
  return with_common(std::move(s), std::move(common));
}

Helix build_helix(HelixRecord record, EntityCommon common) {
  Helix h;
  // The inner spline gets empty common data; only the helix carries the common data passed in.
  h.spline = build_spline(std::move(record.spline), EntityCommon{});
  h.axis_base_point = record.axis_base_point;
  h.start_point = record.start_point;
  h.axis_vector = record.axis_vector;
  h.radius = record.radius;
  h.turns = record.turns;
  h.turn_height = record.turn_height;
  h.major_version = record.major_version;
  h.maintenance_version = record.maintenance_version;
  h.handedness = record.handedness;
  // Only constraint values 1 and 2 are kept. Any other byte, such as 7, becomes 0.
  h.constraint = record.constraint == 1 || record.constraint == 2 ? record.constraint : 0;
  return with_common(std::move(h), std::move(common));
}

}  // namespace quillmar
