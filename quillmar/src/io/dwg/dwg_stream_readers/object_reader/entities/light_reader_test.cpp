#include "io/dwg/dwg_stream_readers/object_reader/entities/light_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::open_entity_record;

LightPhotometricData sample_photometric() {
  LightPhotometricData p;
  p.has_web_file = true;
  p.web_file = "lamp.ies";
  p.physical_intensity_method = 1;
  p.physical_intensity = 1500;
  p.illuminance_distance = 2;
  p.lamp_color_type = 1;
  p.lamp_color_temperature = 3500;
  p.lamp_color_preset = 4;
  p.web_rotation = {0.5, 0.25, 0.125};
  p.extended_light_shape = 2;
  p.extended_light_length = 3;
  p.extended_light_width = 4;
  p.extended_light_radius = 5;
  p.web_file_type = 1;
  p.web_symmetry = 2;
  p.has_target_grip = 1;
  p.web_flux = 6;
  p.web_angles = {7, 8, 9, 10, 11};
  p.glyph_display_type = 3;
  return p;
}

// A LIGHT record; `announce` is the bit in front of the photometric block (written only when
// given), the block follows when it is set.
BitWriter write_light(DwgVersion v, std::optional<bool> announce) {
  BitWriter w = entity_writer(v);
  w.bl(1).text("Spotlight1").bl(3).b(true).cmc(Color::index(5)).b(false);
  w.bd(5.4).bd3({1, 2, 3}).bd3({4, 5, 6}).bl(2).b(true).bd(1).bd(10).bd(0.75).bd(0.875).b(true).bl(1).bs(256).rc(1);
  if (announce) {
    w.b(*announce);
    if (*announce) {
      const LightPhotometricData p = sample_photometric();
      w.b(p.has_web_file).text(p.web_file).bs(p.physical_intensity_method).bd(p.physical_intensity);
      w.bd(p.illuminance_distance).bs(p.lamp_color_type).bd(p.lamp_color_temperature).bs(p.lamp_color_preset);
      w.bd(p.web_rotation.x).bd(p.web_rotation.y).bd(p.web_rotation.z).bs(p.extended_light_shape);
      w.bd(p.extended_light_length).bd(p.extended_light_width).bd(p.extended_light_radius);
      w.bs(p.web_file_type).bs(p.web_symmetry).bs(p.has_target_grip).bd(p.web_flux);
      for (const double a : p.web_angles) w.bd(a);
      w.bs(p.glyph_display_type);
    }
  }
  return w;
}

TEST(LightReaderTest, RecordsOfEveryVersion) {
  struct Case {
    std::string name;
    bool photometric_units;
    std::optional<bool> announce;
    bool has_block;
  };
  const Case cases[] = {
      {"international units: the record ends after the softness", false, std::nullopt, false},
      {"photometric units, no block announced", true, false, false},
      {"photometric units and block", true, true, true},
  };
  for (const DwgVersion v : kAllDwgVersions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + " " + std::string(version_name(v)));
      RecordStreams s = open_entity_record(write_light(v, c.announce).finish_record(0x1F7), v);
      const Light l = read_light(s, c.photometric_units);
      EXPECT_EQ(l.class_version, 1);
      EXPECT_EQ(l.name, "Spotlight1");
      EXPECT_EQ(l.light_type, 3);
      EXPECT_TRUE(l.status);
      EXPECT_EQ(l.color, Color::index(5));
      EXPECT_FALSE(l.plot_glyph);
      EXPECT_EQ(l.intensity, 5.4);
      EXPECT_EQ(l.position, (Vector3D{1, 2, 3}));
      EXPECT_EQ(l.target, (Vector3D{4, 5, 6}));
      EXPECT_EQ(l.attenuation_type, 2);
      EXPECT_TRUE(l.use_attenuation_limits);
      EXPECT_EQ(l.attenuation_start_limit, 1.0);
      EXPECT_EQ(l.attenuation_end_limit, 10.0);
      EXPECT_EQ(l.hotspot_angle, 0.75);
      EXPECT_EQ(l.falloff_angle, 0.875);
      EXPECT_TRUE(l.cast_shadows);
      EXPECT_EQ(l.shadow_type, 1);
      EXPECT_EQ(l.shadow_map_size, 256);
      EXPECT_EQ(l.shadow_map_softness, 1);
      EXPECT_EQ(l.photometric_units, c.photometric_units);
      EXPECT_EQ(l.photometric, c.has_block ? std::optional(sample_photometric()) : std::nullopt);
    }
  }
}

TEST(LightReaderTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    testing_support::for_each_cut(write_light(v, true).finish_record(0x1F7), v, [&](RecordStreams& s, std::size_t cut) {
      const Light l = read_light(s, true);
      if (cut == 0) {
        EXPECT_EQ(l.intensity, 0.0);
        EXPECT_FALSE(l.photometric.has_value());
      }
    });
  }
}

}  // namespace
}  // namespace quillmar
