/*
 * Tests the plot-settings reader and its two conversions. write_plot_settings writes the fields
 * for a writer's version. PlotViewByVersion reads them back across every version and checks the
 * view name, the handles and the reader's stopping point. PageSetupsNormaliseWhatLayoutsKeep sets
 * PlotSettingsRecord values directly and compares the normalised and as-read results for stray
 * codes and for reversed or NaN window corners. ScaleCodesAndFlags checks the scale-code mapping
 * and the flag decoding.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/plot_settings_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;

// In-range defaults, with the window corners reversed on x. Plot type 5 and scale code 16 sit on
// the edges of what plot_settings_from_record keeps unchanged.
struct PlotValues {
  std::uint16_t flags = 688;
  Vector2D window_min{5, 1};
  Vector2D window_max{2, 4};
  std::uint16_t paper_units = 1;
  std::uint16_t rotation = 1;
  std::uint16_t plot_type = 5;
  std::uint16_t scale_code = 16;
  std::uint16_t shade_mode = 2;
  std::uint16_t shade_resolution = 3;
};

// The plot-settings fields of a record of version `v`, the plot view named "Front" before
// R2004 and handle 0x6A from R2004, the shade-plot handle 0x6B from R2007.
void write_plot_settings(BitWriter& w, const PlotValues& p = {}) {
  // The writer's version picks the layout, splitting at AC1018 and AC1021 as the reader's kinds
  // do.
  const DwgVersion v = w.version();
  w.text("Setup A").text("none_device").bs(p.flags);
  w.bd(6.35).bd(6.35).bd(6.35).bd(6.35).bd(215.9).bd(279.4).text("Letter");
  w.bd2({1, 2}).bs(p.paper_units).bs(p.rotation).bs(p.plot_type);
  w.bd2(p.window_min).bd2(p.window_max);
  if (v < DwgVersion::AC1018) w.text("Front");
  w.bd(1).bd(78.4).text("Fill Patterns.ctb").bs(p.scale_code).bd(0.0127).bd2({3, 4});
  if (v >= DwgVersion::AC1018) {
    // Shade mode, resolution and a DPI of 150 come before the view handle, as the reader expects
    // from R2004.
    w.bs(p.shade_mode).bs(p.shade_resolution).bs(150);
    w.handle(4, 0x6A);
    if (v >= DwgVersion::AC1021) w.handle(4, 0x6B);
  }
}

// Only the view handle 0x6A has a name, "Top", unlike the "Front" text stored before R2004.
HandleMap<std::string> view_names() { return {{0x6A, "Top"}}; }

TEST(PlotSettingsReaderTest, PlotViewByVersion) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = testing_support::object_writer(v, 0x60);
    write_plot_settings(w);
    // A value after the record's fields; it reads back as 4321.25 only if the reader consumed
    // exactly the fields written.
    w.bd(4321.25);
    RecordStreams s = testing_support::open_object_record(w.finish_record(500), v);
    const PlotSettingsRecord r = read_plot_settings(s, testing_support::kind_of(v));
    EXPECT_EQ(s.main.read_bit_double(), 4321.25);
    EXPECT_EQ(r.page_setup_name, "Setup A");
    EXPECT_EQ(r.style_sheet, "Fill Patterns.ctb");
    EXPECT_EQ(r.paper_size, "Letter");
    // Before R2004 the name is the stored text and the handle stays 0. From R2004 the text is
    // never read, so the name is empty and the handle is 0x6A.
    EXPECT_EQ(r.plot_view_name, v < DwgVersion::AC1018 ? "Front" : "");
    EXPECT_EQ(r.plot_view_handle, v < DwgVersion::AC1018 ? 0u : 0x6Au);
    EXPECT_EQ(r.shade_plot_handle, v < DwgVersion::AC1021 ? 0u : 0x6Bu);
    EXPECT_EQ(r.shade_plot_dpi, v < DwgVersion::AC1018 ? 0 : 150);
    // The name of the view handle fills an empty view name.
    const PlotSettings settings = plot_settings_from_record(r, view_names());
    EXPECT_EQ(settings.plot_view_name, v < DwgVersion::AC1018 ? "Front" : "Top");
    // Without view names the R2004 name stays empty, while the older stored text is kept.
    EXPECT_EQ(plot_settings_from_record(r, {}).plot_view_name, v < DwgVersion::AC1018 ? "Front" : "");
  }
}

// Each code is set past its range: rotation 4 becomes 0, plot type 9 becomes 4, resolution 6
// becomes 2 and scale code 40 becomes 1. The as-read copy keeps them all, along with the window
// corners in read order.
TEST(PlotSettingsReaderTest, PageSetupsNormaliseWhatLayoutsKeep) {
  PlotSettingsRecord r;
  r.window_min = {10, 5};
  r.window_max = {2, 8};
  r.paper_units = 7;
  r.plot_rotation = 4;
  r.plot_type = 9;
  r.shade_plot_mode = 4;
  r.shade_plot_resolution = 6;
  r.standard_scale_code = 40;
  const PlotSettings normal = plot_settings_from_record(r, {});
  EXPECT_EQ(normal.window_lower_left, (Vector2D{2, 5}));
  EXPECT_EQ(normal.window_upper_right, (Vector2D{10, 8}));
  EXPECT_EQ(normal.paper_units, 0);
  EXPECT_EQ(normal.plot_rotation, 0);
  EXPECT_EQ(normal.plot_type, 4);
  EXPECT_EQ(normal.shade_plot_mode, 0);
  EXPECT_EQ(normal.shade_plot_resolution, 2);
  EXPECT_EQ(normal.standard_scale_type, 1);
  const PlotSettings kept = plot_settings_as_read(r, {});
  EXPECT_EQ(kept.window_lower_left, (Vector2D{10, 5}));
  EXPECT_EQ(kept.window_upper_right, (Vector2D{2, 8}));
  EXPECT_EQ(kept.plot_type, 9);
  EXPECT_EQ(kept.standard_scale_type, 40);

  // A NaN coordinate takes the other corner's for both.
  r.window_min = {NAN, 5};
  r.window_max = {3, NAN};
  const PlotSettings with_nan = plot_settings_from_record(r, {});
  EXPECT_EQ(with_nan.window_lower_left, (Vector2D{3, 5}));
  EXPECT_EQ(with_nan.window_upper_right, (Vector2D{3, 5}));

  // Paper units 1 and 2 are the only values kept; any other becomes 0.
  for (const std::uint16_t units : {1, 2}) {
    r.paper_units = units;
    EXPECT_EQ(plot_settings_from_record(r, {}).paper_units, units);
  }
}

TEST(PlotSettingsReaderTest, ScaleCodesAndFlags) {
  struct Case {
    std::uint16_t code;
    std::uint16_t type;
  };
  // 0 and 16 to 31 keep their value; 1 to 15 and anything above 31, up to 0xFFFF, give 1.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{7, 1}, Case{15, 1}, Case{16, 16}, Case{20, 20}, Case{31, 31},
                       Case{32, 1}, Case{40, 1}, Case{0xFFFF, 1}}) {
    EXPECT_EQ(standard_scale_type_from_code(c.code), c.type) << c.code;
  }
  // With every bit set, raw holds only 0x8100 and all fourteen switches are on.
  const PlotLayoutFlags all = decode_plot_layout_flags(0xFFFF);
  EXPECT_EQ(all.raw, 0x8100);
  for (const bool b : all.low_bits) EXPECT_TRUE(b);
  for (const bool b : all.high_bits) EXPECT_TRUE(b);
  const PlotLayoutFlags some = decode_plot_layout_flags(0x0201);  // bits 0 and 9
  EXPECT_EQ(some.raw, 0);
  EXPECT_TRUE(some.low_bits[0]);
  EXPECT_FALSE(some.low_bits[1]);
  EXPECT_TRUE(some.high_bits[0]);
  EXPECT_FALSE(some.high_bits[5]);
}

}  // namespace
}  // namespace quillmar
