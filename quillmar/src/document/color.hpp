#pragma once
#include <cstdint>

namespace quillmar {

// A colour value: a kind byte followed by three payload bytes. Index keeps the colour index in
// the first payload byte; Rgb keeps red, green and blue in the three payload bytes.
struct Color {
  enum class Kind : std::uint8_t {
    ByLayer = 0,
    None = 1,
    ByBlock = 2,
    Index = 3,
    Rgb = 4,
    // No colour set at all: the "Standard" dimension style of a new drawing holds it.
    Unset = 0xFF,
  };

  Kind kind = Kind::ByLayer;
  std::uint8_t payload[3] = {0, 0, 0};

  static constexpr Color by_layer() { return Color{Kind::ByLayer, {0, 0, 0}}; }
  static constexpr Color none() { return Color{Kind::None, {0, 0, 0}}; }
  static constexpr Color by_block() { return Color{Kind::ByBlock, {0, 0, 0}}; }
  static constexpr Color unset() { return Color{Kind::Unset, {0, 0, 0}}; }
  static constexpr Color index(std::uint8_t i) { return Color{Kind::Index, {i, 0, 0}}; }
  static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Color{Kind::Rgb, {r, g, b}}; }

  // The colour index of an Index colour; 0 for every other kind.
  constexpr std::uint8_t index_value() const { return kind == Kind::Index ? payload[0] : 0; }
  constexpr std::uint8_t red() const { return payload[0]; }
  constexpr std::uint8_t green() const { return payload[1]; }
  constexpr std::uint8_t blue() const { return payload[2]; }

  friend constexpr bool operator==(const Color& a, const Color& b) {
    return a.kind == b.kind && a.payload[0] == b.payload[0] && a.payload[1] == b.payload[1] &&
           a.payload[2] == b.payload[2];
  }
};

// A line weight: a kind with a value in hundredths of a millimetre (meaningful for Value).
struct LineWeight {
  enum class Kind : std::uint16_t { ByLayer = 0, ByBlock = 1, Default = 2, Value = 3 };

  Kind kind = Kind::ByLayer;
  std::int16_t value = 0;

  static constexpr LineWeight by_layer() { return {Kind::ByLayer, 0}; }
  static constexpr LineWeight by_block() { return {Kind::ByBlock, 0}; }
  static constexpr LineWeight default_weight() { return {Kind::Default, 0}; }
  static constexpr LineWeight of(std::int16_t v) { return {Kind::Value, v}; }

  // From a 16-bit code: 0xFFFF ByLayer, 0xFFFE ByBlock, 0xFFFD Default, any other value Value(v).
  static constexpr LineWeight from_code(std::uint16_t v) {
    switch (v) {
      case 0xFFFF: return by_layer();
      case 0xFFFE: return by_block();
      case 0xFFFD: return default_weight();
      default: return of(static_cast<std::int16_t>(v));
    }
  }

  friend constexpr bool operator==(const LineWeight&, const LineWeight&) = default;
};

}  // namespace quillmar
