#pragma once
// Test-only writers of the multileader annotation context and of MULTILEADER records, in the
// version of the writer. Every value not named in a spec is fixed (see the .cpp) so that tests
// can check it.

#include <cstdint>
#include <vector>

#include "bit_writer.hpp"
#include "geometry/vector.hpp"

namespace testing_support {

struct MLeaderLineSpec {
  std::vector<quillmar::Vector3D> points;
  int break_groups = 0;  // group g: segment g + 1, one span (g, 0, 0) -> (g, 1, 0)
  std::uint16_t leader_type = 2;  // R2010+
  std::uint32_t weight = 0xFFFE;  // R2010+
};

enum class MLeaderContent { None, Text, Block };

struct MLeaderContextSpec {
  std::int32_t root_count = 1;
  std::vector<bool> flag_bits;  // written after the root count (context objects)
  int roots_written = 1;        // roots that follow, each at (10, 20, 0) along (1, 0, 0)
  std::vector<MLeaderLineSpec> lines{MLeaderLineSpec{{{0, 0, 0}, {5, 5, 0}}}};  // of every root
  MLeaderContent content = MLeaderContent::Text;  // text "xx\Pyy"
  std::uint16_t left_attachment = 11;
  std::uint16_t line_spacing_style = 3;
  std::uint16_t alignment = 0;
  std::uint16_t flow = 4;
};

struct MultiLeaderSpec {
  MLeaderContextSpec context;
  std::uint16_t leader_line_type = 5;
  std::uint32_t weight = 25;
  std::uint16_t content_type = 4;
  std::uint16_t left_attachment = 12;
  std::uint16_t angle_type = 5;
  std::uint16_t alignment_type = 3;
  std::uint16_t connection_type = 2;
  std::uint16_t justification = 0;
  std::uint64_t style = 0;
  bool dogleg = false;
};

void write_mleader_context(BitWriter& w, const MLeaderContextSpec& spec);
// The MULTILEADER values from the version (R2010+) on, context included.
void write_multileader(BitWriter& w, const MultiLeaderSpec& spec);

}  // namespace testing_support
