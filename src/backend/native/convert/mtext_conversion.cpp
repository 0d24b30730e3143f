#include "mtext_conversion.hpp"

#include <cmath>
#include <cstdint>

#include "conversion_support.hpp"
#include "style.hpp"
#include "text_conversion.hpp"

namespace tolvane {
namespace {

const char* attachment_name(std::uint8_t code) {
  switch (code) {
    case 2: return "top-center";
    case 3: return "top-right";
    case 4: return "middle-left";
    case 5: return "middle-center";
    case 6: return "middle-right";
    case 7: return "bottom-left";
    case 8: return "bottom-center";
    case 9: return "bottom-right";
    default: return nullptr;
  }
}

JsonValue columns_value(const quillmar::MText& mtext) {
  JsonObject columns;
  if (mtext.column_type == 1) {
    columns.emplace("type", "static");
  } else if (mtext.column_type == 2) {
    columns.emplace("type", "dynamic");
  } else {
    columns.emplace("type", static_cast<int>(mtext.column_type));
  }
  columns.emplace("count", static_cast<int>(mtext.column_count));
  columns.emplace("width", JsonValue(mtext.column_width));
  columns.emplace("gutter", JsonValue(mtext.column_gutter));
  if (mtext.column_flow_reversed) columns.emplace("flow_reversed", true);
  if (mtext.column_auto_height) columns.emplace("auto_height", true);
  if (!mtext.column_heights.empty()) {
    JsonArray heights;
    heights.reserve(mtext.column_heights.size());
    for (const double h : mtext.column_heights) heights.emplace_back(h);
    columns.emplace("heights", std::move(heights));
  }
  return columns;
}

const quillmar::Matrix3& identity_basis() {
  static const quillmar::Matrix3 identity = quillmar::Matrix3::from_columns({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  return identity;
}

}  // namespace

// Every code is ASCII, and no byte of a multi-byte UTF-8 character is, so the text is walked
// byte by byte: a character after a backslash that is not a code is copied whole, its first
// byte here and the rest as ordinary characters.
std::string strip_mtext_formatting(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  // Drops everything up to and including the next ';' (the rest of the text without one).
  auto skip_past_semicolon = [&] {
    const std::size_t end = in.find(';', i);
    i = end == std::string_view::npos ? in.size() : end + 1;
  };
  while (i < in.size()) {
    const char c = in[i++];
    if (c == '{' || c == '}') continue;
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (i == in.size()) break;  // a lone trailing backslash
    const char code = in[i++];
    switch (code) {
      case 'A': case 'C': case 'F': case 'H': case 'Q': case 'T': case 'W': case 'c': case 'f': case 'p':
        skip_past_semicolon();
        break;
      case 'K': case 'L': case 'O': case 'X': case 'k': case 'l': case 'o':
        break;
      case 'P':
        out.push_back('\n');
        break;
      case 'S':
        // A stacked fraction: its parts joined by '/', whichever stacking mark they used.
        while (i < in.size() && in[i] != ';') {
          const char s = in[i++];
          out.push_back(s == '#' || s == '^' ? '/' : s);
        }
        if (i < in.size()) ++i;
        break;
      case '~':
        out.push_back(' ');
        break;
      default:
        out.push_back(code);  // '\\', '{', '}' and any character that is not a code
        break;
    }
  }
  return out;
}

EntityConversion convert_mtext(const quillmar::MText& mtext, const InsertContext& context) {
  // MTEXT stores its insertion point in drawing coordinates: there is no object system to lift
  // it out of.
  if (!is_finite(mtext.insertion_point)) return Failed{kNonFiniteCoordinates};
  const auto w = map_to_drawing(context, mtext.insertion_point);
  if (!w) return Failed{kNonFiniteCoordinates};
  std::vector<std::string> warnings;
  warn_z_dropped(warnings, std::fabs(w->z));

  std::string plain = strip_mtext_formatting(mtext.contents);
  const bool formatted = plain != mtext.contents;

  std::vector<PropertyEntry> props;
  props.push_back({"text", std::move(plain)});
  props.push_back({"text_height", JsonValue(mtext.text_height)});
  props.push_back({"text_rotation_deg", JsonValue(text_rotation_degrees(identity_basis(), context, mtext.rotation))});
  props.push_back({"text_style", mtext.style_name});
  if (formatted) props.push_back({"text_raw", mtext.contents});
  if (const char* name = attachment_name(mtext.attachment); name != nullptr && mtext.attachment != 1) {
    props.push_back({"text_attachment", name});
  }
  if (mtext.drawing_direction != 1) {
    props.push_back({"text_direction", mtext.drawing_direction == 5 ? "by-style" : "top-to-bottom"});
  }
  if (!(mtext.rect_width == 10.0)) props.push_back({"text_width", JsonValue(mtext.rect_width)});
  if (!(mtext.line_spacing_factor == 1.0)) {
    props.push_back({"text_line_spacing_factor", JsonValue(mtext.line_spacing_factor)});
  }
  if (mtext.line_spacing_style == 2) props.push_back({"text_line_spacing_style", "exactly"});
  if (mtext.column_type != 0) props.push_back({"text_columns", columns_value(mtext)});
  return make_converted(PointGeometry{{w->x, w->y}}, std::move(props), std::move(warnings));
}

}  // namespace tolvane
