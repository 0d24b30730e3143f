/*
 * Builds LAYOUT records per DWG version with a hand-written plot-settings part and checks that
 * reading and joining return the layout fields, the viewport handles and the plot part unchanged.
 * A second test feeds odd viewport counts to show that reading stops at the handles present.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/layout_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;

// A LAYOUT record of version `v` with `viewports` viewport handles from R2004 (the count stored
// as `count` when given).
testing_support::WrittenRecord layout_record(DwgVersion v, std::size_t viewports,
                                             std::optional<std::int32_t> count = std::nullopt) {
  BitWriter w = testing_support::object_writer(v, 0x22);
  // The plot-settings part, with paper size A4, units 7 and plot type 9.
  w.text("").text("none_device").bs(0).bd(0).bd(0).bd(0).bd(0).bd(0).bd(0).text("A4");
  // The window's lower-left x of 5 lies past its upper-right x of 2, and the test expects both
  // corners back unchanged.
  w.bd2({0, 0}).bs(7).bs(5).bs(9).bd2({5, 1}).bd2({2, 4});
  // Before R2004 an extra text sits at this spot in the plot part.
  if (v < DwgVersion::AC1018) w.text("");
  w.bd(1).bd(1).text("").bs(40).bd(1).bd2({0, 0});
  if (v >= DwgVersion::AC1018) {
    // From R2004 the plot part ends with view handle 0x6A, which the test maps to the name Top;
    // R2007 and later add one more handle.
    w.bs(0).bs(0).bs(300).handle(4, 0x6A);
    if (v >= DwgVersion::AC1021) w.handle(4, 0);
  }
  // The layout's own fields begin here: name, tab order 2, flags 1 and UCS origin (1, 2, 3).
  w.text("Layout1").bl(2).bs(1).bd3({1, 2, 3});
  w.rd(-6.35).rd(-6.3).rd(273.05).rd(209.55);
  w.bd3({0, 0, 0}).bd3({1, 0, 0}).bd3({0, 1, 0}).bd(0.5).bs(0).bd3({-1, -2, 0}).bd3({10, 20, 0});
  // The stored count defaults to the number of viewport handles written, but a caller can override
  // it to test bad counts.
  if (v >= DwgVersion::AC1018) w.bl(count.value_or(static_cast<std::int32_t>(viewports)));
  // Block record, last active viewport, base UCS and named UCS handles, in the order read_layout
  // expects.
  w.handle(5, 0x50).handle(4, 0x84).handle(5, 0).handle(5, 0);
  for (std::size_t i = 0; i < viewports; ++i) w.handle(4, 0x90 + i);
  return w.finish_record(82);
}

TEST(LayoutReaderTest, LayoutFieldsAndViewportsByVersion) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    RecordStreams s = testing_support::open_object_record(layout_record(v, 3), v);
    // The map names view handle 0x6A; before R2004 no view handle is written, so the name stays
    // empty.
    const Layout l = layout_from_record(read_layout(s, testing_support::kind_of(v)), {{0x6A, "Top"}});
    EXPECT_EQ(l.name, "Layout1");
    EXPECT_EQ(l.tab_order, 2u);
    EXPECT_EQ(l.layout_flags, 1);
    EXPECT_EQ(l.ucs_origin, (Vector3D{1, 2, 3}));
    EXPECT_EQ(l.limits_min, (Vector2D{-6.35, -6.3}));
    EXPECT_EQ(l.limits_max, (Vector2D{273.05, 209.55}));
    EXPECT_EQ(l.elevation, 0.5);
    EXPECT_EQ(l.extents_max, (Vector3D{10, 20, 0}));
    EXPECT_EQ(l.block_record_handle, 0x50u);
    EXPECT_EQ(l.last_active_viewport_handle, 0x84u);
    // R2000 and earlier store no viewport count and no viewport handles.
    const bool from_r2004 = v >= DwgVersion::AC1018;
    EXPECT_EQ(l.viewport_count, from_r2004 ? 3u : 0u);
    EXPECT_EQ(l.viewport_handles, from_r2004 ? (std::vector<Handle>{0x90, 0x91, 0x92}) : std::vector<Handle>{});
    // The plot part is kept as stored, and named from the view handle.
    EXPECT_EQ(l.plot_settings.paper_size, "A4");
    EXPECT_EQ(l.plot_settings.window_lower_left, (Vector2D{5, 1}));
    EXPECT_EQ(l.plot_settings.window_upper_right, (Vector2D{2, 4}));
    EXPECT_EQ(l.plot_settings.plot_type, 9);
    EXPECT_EQ(l.plot_settings.paper_units, 7);
    EXPECT_EQ(l.plot_settings.standard_scale_type, 40);
    EXPECT_EQ(l.plot_settings.plot_view_name, from_r2004 ? "Top" : "");
  }
}

TEST(LayoutReaderTest, ViewportCountsStopAtTheHandles) {
  struct Case {
    std::int32_t count;
    std::size_t read;
  };
  // A count of 0x7FFFFFFF reads only the 2 handles written, and negative counts read none.
  for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{0x7FFFFFFF, 2}, Case{std::int32_t(0x80000000), 0}}) {
    SCOPED_TRACE(c.count);
    RecordStreams s = testing_support::open_object_record(layout_record(DwgVersion::AC1024, 2, c.count),
                                                          DwgVersion::AC1024);
    const LayoutRecord r = read_layout(s, StreamReaderKind::AC24);
    EXPECT_EQ(r.layout.viewport_handles.size(), c.read);
    // The handles before the viewport list still decode correctly whatever count is stored.
    EXPECT_EQ(r.layout.block_record_handle, 0x50u);
  }
}

}  // namespace
}  // namespace quillmar
