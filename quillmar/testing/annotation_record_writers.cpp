/*
 * Builds sample DIMENSION, LEADER and TOLERANCE records and writes them through a BitWriter in the
 * layout each DWG version uses, so reader tests can round-trip them. Each writer asks the
 * BitWriter for its version and adds or skips fields on that basis. Handles go to the writer's
 * separate handle stream, and texts go through its text call, which places them by version.
 * as_stored pairs with write_dimension_data: it resets exactly the fields that
 * write_dimension_data leaves out for an older version, giving the value to expect back.
 */
#include "annotation_record_writers.hpp"

#include <type_traits>
#include <variant>

namespace testing_support {

using quillmar::DwgVersion;

quillmar::DimensionData sample_dimension_data() {
  quillmar::DimensionData d;
  d.version = 1;
  d.normal = {0.6, 0, 0.8};
  d.text_midpoint = {10, 20};
  d.elevation = 3;
  d.flags = 0x81;
  d.user_text = "<> mm";
  d.text_rotation = 0.25;
  d.horizontal_direction = 0.5;
  d.insertion_scale = {2, 2, 1};
  d.insertion_rotation = 0.75;
  d.attachment = 7;
  d.line_spacing_style = 2;
  d.line_spacing_factor = 1.5;
  d.actual_measurement = 12.5;
  d.reserved_bit = d.flip_arrow_1 = d.flip_arrow_2 = true;
  d.clone_insertion_point = {4, 5};
  d.dimension_style_handle = 0x30;
  d.block_handle = 0x2A;
  return d;
}

// `d` is taken by value, so the sample passed in stays intact. Each field the version omits is set
// to zero, to false or to a default-constructed DimensionData's value, following the same version
// tests as write_dimension_data.
quillmar::DimensionData as_stored(quillmar::DimensionData d, DwgVersion version) {
  const quillmar::DimensionData defaults;
  if (version < DwgVersion::AC1024) d.version = 0;
  if (version < DwgVersion::AC1021) d.reserved_bit = d.flip_arrow_1 = d.flip_arrow_2 = false;
  if (version < DwgVersion::AC1015) {
    d.attachment = defaults.attachment;
    d.line_spacing_style = defaults.line_spacing_style;
    d.line_spacing_factor = defaults.line_spacing_factor;
    d.actual_measurement = defaults.actual_measurement;
  }
  return d;
}

void write_dimension_data(BitWriter& w, const quillmar::DimensionData& d) {
  const DwgVersion v = w.version();
  // The leading version byte exists only from AC1024 on; before that the record starts with the
  // normal.
  if (v >= DwgVersion::AC1024) w.rc(d.version);
  // text_midpoint goes out as two raw doubles (rd2), while the other points use bit doubles.
  w.bd3(d.normal).rd2(d.text_midpoint).bd(d.elevation).rc(d.flags).text(d.user_text);
  w.bd(d.text_rotation).bd(d.horizontal_direction).bd3(d.insertion_scale).bd(d.insertion_rotation);
  if (v >= DwgVersion::AC1015) w.bs(d.attachment).bs(d.line_spacing_style).bd(d.line_spacing_factor).bd(d.actual_measurement);
  if (v >= DwgVersion::AC1021) w.b(d.reserved_bit).b(d.flip_arrow_1).b(d.flip_arrow_2);
  // Both handles use reference code 5 and land in the handle stream, which finish_record places
  // after the whole data stream.
  w.rd2(d.clone_insertion_point).handle(5, d.dimension_style_handle).handle(5, d.block_handle);
}

void write_dimension_kind(BitWriter& w, const quillmar::DimensionKindData& kind) {
  // std::visit picks the branch by the variant's active type. Each branch writes that kind's
  // points in record order rather than by point number: linear and aligned put 13 and 14 before
  // 10.
  std::visit(
      [&](const auto& k) {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, quillmar::DimensionOrdinate>) {
          w.bd3(k.point_10).bd3(k.point_13).bd3(k.point_14).rc(k.is_x_type ? 1 : 0);
        } else if constexpr (std::is_same_v<K, quillmar::DimensionLinear>) {
          w.bd3(k.point_13).bd3(k.point_14).bd3(k.point_10).bd(k.extension_line_rotation).bd(k.rotation);
        } else if constexpr (std::is_same_v<K, quillmar::DimensionAligned>) {
          w.bd3(k.point_13).bd3(k.point_14).bd3(k.point_10).bd(k.extension_line_rotation);
        } else if constexpr (std::is_same_v<K, quillmar::DimensionAngular3Point>) {
          w.bd3(k.point_10).bd3(k.point_13).bd3(k.point_14).bd3(k.point_15);
        } else if constexpr (std::is_same_v<K, quillmar::DimensionAngular2Line>) {
          // Only x and y of arc_point are written, as raw doubles, so its z is not stored.
          w.rd2({k.arc_point.x, k.arc_point.y}).bd3(k.point_13).bd3(k.point_14).bd3(k.point_15).bd3(k.point_10);
        } else if constexpr (std::is_same_v<K, quillmar::DimensionRadius> ||
                             std::is_same_v<K, quillmar::DimensionDiameter>) {
          // Radius and diameter share one layout.
          w.bd3(k.point_10).bd3(k.point_15).bd(k.leader_length);
        } else if constexpr (std::is_same_v<K, quillmar::LargeRadialDimension>) {
          w.bd3(k.point_10).bd3(k.point_15).bd(k.leader_length).bd3(k.override_center).bd3(k.jog_point);
        } else {
          // The static_assert turns a variant alternative without a branch above into a compile
          // error instead of writing it as an arc dimension.
          static_assert(std::is_same_v<K, quillmar::ArcDimension>);
          w.bd3(k.point_10).bd3(k.point_13).bd3(k.point_14).bd3(k.point_15).b(k.is_partial).bd(k.arc_start);
          w.bd(k.arc_end).b(k.has_leader).bd3(k.point_16).bd3(k.point_17);
        }
      },
      kind);
}

quillmar::LeaderRecord sample_leader_record() {
  quillmar::LeaderRecord r;
  r.reserved_bit = true;
  r.annotation_type = 2;
  r.path_type = 1;
  r.points = {{1, 2, 0}, {3, 4, 0}, {5, 4, 0.5}};
  r.origin = {9, 9, 0};
  r.normal = {0, 0, 1};
  r.x_direction = {0, 1, 0};
  r.block_offset = {0.5, 0.25, 0};
  r.end_point_projection = {0, -0.09, 0};
  r.dimension_gap = 0.09;
  r.has_annotation_size = true;
  r.annotation_height = 0.18;
  r.annotation_width = 0.82;
  r.hookline_direction = true;
  r.arrowhead_on = true;
  r.arrowhead_type = 9;
  r.arrowhead_size = 0.25;
  r.short_value_1 = 3;
  r.short_value_2 = 256;
  r.tail_bits = {true, false, true, true};
  r.associated_annotation = 0x731;
  r.dimension_style_handle = 0x30;
  return r;
}

void write_leader(BitWriter& w, const quillmar::LeaderRecord& r, std::optional<std::int32_t> point_count) {
  const DwgVersion v = w.version();
  // R13 and R14 (up to AC1014) use a wider layout: the dimension gap, arrowhead type and size, the
  // second 16-bit value and tail bits 0 and 1 appear only there.
  const bool r13_r14 = v <= DwgVersion::AC1014;
  w.b(r.reserved_bit).bs(r.annotation_type).bs(r.path_type);
  // When point_count is given, it is written in place of the real count while all points are still
  // written, so a reader can be handed a count that disagrees with the data.
  w.bl(point_count.value_or(static_cast<std::int32_t>(r.points.size())));
  for (const quillmar::Vector3D& p : r.points) w.bd3(p);
  w.bd3(r.origin).bd3(r.normal).bd3(r.x_direction).bd3(r.block_offset);
  // The end-point projection starts at AC1014, so R14 carries both it and the R13/R14-only gap.
  if (v >= DwgVersion::AC1014) w.bd3(r.end_point_projection);
  if (r13_r14) w.bd(r.dimension_gap);
  // The annotation height and width are written up to AC1021 and left out for later versions.
  if (v <= DwgVersion::AC1021) w.bd(r.annotation_height).bd(r.annotation_width);
  w.b(r.hookline_direction).b(r.arrowhead_on);
  if (r13_r14) {
    w.bs(r.arrowhead_type).bd(r.arrowhead_size).b(r.tail_bits[0]).b(r.tail_bits[1]);
    w.bs(r.short_value_1).bs(r.short_value_2).b(r.tail_bits[2]).b(r.tail_bits[3]);
  } else {
    w.bs(r.short_value_1).b(r.tail_bits[2]).b(r.tail_bits[3]);
  }
  w.handle(5, r.associated_annotation).handle(5, r.dimension_style_handle);
}

quillmar::ToleranceRecord sample_tolerance_record() {
  quillmar::ToleranceRecord r;
  r.short_value = 7;
  r.height = 2.5;
  r.gap = 0.625;
  r.insertion_point = {9682.5, 2086.25, 0};
  r.x_direction = {0, 1, 0};
  r.normal = {0, 0, -1};
  r.text = "{\\Fgdt;r}%%v1%%v2%%v%%v%%v^J10";
  r.dimension_style_handle = 0x30;
  return r;
}

void write_tolerance(BitWriter& w, const quillmar::ToleranceRecord& r) {
  // Versions up to AC1014 put the 16-bit value, height and gap before the insertion point; later
  // ones start with the insertion point.
  if (w.version() <= DwgVersion::AC1014) w.bs(r.short_value).bd(r.height).bd(r.gap);
  w.bd3(r.insertion_point).bd3(r.x_direction).bd3(r.normal).text(r.text);
  // The text goes inline before AC1021 and into the string stream from then on, as BitWriter::text
  // decides.
  w.handle(5, r.dimension_style_handle);
}

}  // namespace testing_support
