/*
 * Writes multileader annotation contexts and MULTILEADER records in the BitWriter's version. Only
 * the spec fields vary; every other value is a fixed constant that tests can compare against.
 * write_multileader writes the context through write_mleader_context, which calls write_root once
 * for each root written, and write_root calls write_line for each line. from_r2010 gates the
 * fields present only from AC1024.
 */
#include "multileader_record.hpp"

namespace testing_support {

using quillmar::Color;
using quillmar::DwgVersion;

namespace {

bool from_r2010(const BitWriter& w) { return w.version() >= DwgVersion::AC1024; }

void write_line(BitWriter& w, const MLeaderLineSpec& line) {
  w.bl(static_cast<std::int32_t>(line.points.size()));
  for (const quillmar::Vector3D& p : line.points) w.bd3(p);
  w.bl(line.break_groups);
  // Break group g writes segment g + 1, one span, from (g, 0, 0) to (g, 1, 0); a break_groups of 2
  // gives segments 1 and 2.
  for (int g = 0; g < line.break_groups; ++g) w.bl(g + 1).bl(1).bd3({double(g), 0, 0}).bd3({double(g), 1, 0});
  w.bl(7);  // line index
  if (from_r2010(w)) {
    w.bs(line.leader_type).cmc(Color::index(3)).handle(5, 0x51).bl(static_cast<std::int32_t>(line.weight));
    w.bd(0.25).handle(5, 0x52).bl(3);
  }
}

void write_root(BitWriter& w, const std::vector<MLeaderLineSpec>& lines) {
  w.b(true).b(false).bd3({10, 20, 0}).bd3({1, 0, 0});
  w.bl(1).bd3({1, 1, 0}).bd3({2, 2, 0});  // a break of the landing
  w.bl(4).bd(0.36).bl(static_cast<std::int32_t>(lines.size()));
  for (const MLeaderLineSpec& line : lines) write_line(w, line);
  if (from_r2010(w)) w.bs(1);
}

}  // namespace

void write_mleader_context(BitWriter& w, const MLeaderContextSpec& c) {
  w.bl(c.root_count);
  for (const bool bit : c.flag_bits) w.b(bit);
  // The count above is written as given, while roots_written decides how many roots follow, so a
  // test can make the two disagree.
  for (int i = 0; i < c.roots_written; ++i) write_root(w, c.lines);
  w.bd(1.5).bd3({7, 8, 9}).bd(0.2).bd(0.3).bd(0.1);
  w.bs(c.left_attachment).bs(3).bs(2).bs(1);
  // With no text, a block bit follows; MLeaderContent::None writes both bits false and no content
  // values.
  w.b(c.content == MLeaderContent::Text);
  if (c.content == MLeaderContent::Text) {
    w.text("xx\\Pyy").bd3({0, 0, 1}).handle(5, 0x11).bd3({3, 4, 0}).bd3({0, 1, 0}).bd(0.5).bd(6).bd(2).bd(1.25);
    w.bs(c.line_spacing_style).cmc(Color::index(1)).bs(c.alignment).bs(c.flow).cmc(Color::index(2)).bd(1.75).bl(9);
    w.b(true).b(false).bs(1).b(true).bd(4).bd(0.5).b(false).bl(2).bd(1).bd(2).b(true).b(true);
  } else {
    w.b(c.content == MLeaderContent::Block);
    if (c.content == MLeaderContent::Block) {
      w.handle(5, 0x2A).bd3({0, 0, -1}).bd3({5, 6, 0}).bd3({2, 2, 2}).bd(0.75).cmc(Color::index(4));
      for (int i = 0; i < 16; ++i) w.bd(i);
    }
  }
  w.bd3({1, 1, 0}).bd3({1, 0, 0}).bd3({0, 1, 0}).b(true);
  if (from_r2010(w)) w.bs(12).bs(4);
}

void write_multileader(BitWriter& w, const MultiLeaderSpec& e) {
  const DwgVersion v = w.version();
  // The version short comes first, and only from AC1024.
  if (from_r2010(w)) w.bs(2);
  write_mleader_context(w, e.context);
  w.handle(5, e.style).bl(0x40).bs(e.leader_line_type).cmc(Color::index(5)).handle(5, 0x61);
  w.bl(static_cast<std::int32_t>(e.weight)).b(true).b(e.dogleg).bd(0.5).handle(5, 0x62).bd(0.75);
  w.bs(e.content_type).handle(5, 0x63).bs(e.left_attachment).bs(1).bs(e.angle_type).bs(e.alignment_type);
  w.cmc(Color::index(6)).b(true).handle(5, 0x64).cmc(Color::index(7)).bd3({2, 3, 4}).bd(0.25);
  w.bs(e.connection_type).b(true);
  // This part is written only up to AC1018.
  if (v <= DwgVersion::AC1018) w.bl(2).b(true).handle(5, 0x71).b(false).handle(5, 0);
  w.bl(1).handle(5, 0x81).text("TAG").bs(3).bd(1.5);
  w.b(true).bs(6).bs(e.justification).bd(2.5);
  if (from_r2010(w)) w.bs(1).bs(11).bs(3);
  if (v >= DwgVersion::AC1027) w.b(true);
}

}  // namespace testing_support
