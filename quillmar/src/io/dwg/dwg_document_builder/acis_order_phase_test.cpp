// The AcisOrder phase: the modeler entities whose models wait in the AcDs section, listed by
// handle, replacing whatever list the Document held.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "entities/line.hpp"
#include "entities/modeler_geometry.hpp"
#include "io/dwg/dwg_document_builder/build_phases.hpp"
#include "modeler_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::add_entity_with_acds_flag;

// Runs the phase alone on the Document; returns what it wrote to standard error.
std::string run_phase(Document& d, bool perf = false) {
  testing_support::ObjectSection section(DwgVersion::AC1027);
  DocumentBuilder builder{section.reader(), NotificationCollector(), nullptr, false};
  if (perf) setenv("PERF", "1", 1);
  testing::internal::CaptureStderr();
  {
    BuildState state(builder, d);
    run_acis_order_phase(state);
  }
  if (perf) unsetenv("PERF");
  return testing::internal::GetCapturedStderr();
}

TEST(AcisOrderPhase, ListsWaitingModelerEntitiesByHandle) {
  Document d;
  d.pending_acis_handles = {0x99};
  add_entity_with_acds_flag<Solid3D>(d, 0x40, 1);
  add_entity_with_acds_flag<Region>(d, 0x2A, 1);
  add_entity_with_acds_flag<Solid3D>(d, 0x50, 0);  // its model is in its record
  add_entity_with_acds_flag<Surface>(d, 0x33, 1);
  add_entity_with_acds_flag<Body>(d, 0x34, 2);
  add_entity_with_acds_flag<Line>(d, 0x20, 1);  // not a modeler entity
  const std::string perf = run_phase(d, true);
  EXPECT_EQ(d.pending_acis_handles, (std::vector<Handle>{0x2A, 0x33, 0x34, 0x40}));
  EXPECT_TRUE(perf.starts_with("[perf] dwg-build acis-order=")) << perf;
  EXPECT_TRUE(perf.ends_with("ms\n")) << perf;

  // Many handles in falling order come out ascending.
  Document many;
  for (int h = 500; h > 0; h -= 7) add_entity_with_acds_flag<Body>(many, static_cast<Handle>(h), 1);
  EXPECT_EQ(run_phase(many), "");
  ASSERT_EQ(many.pending_acis_handles.size(), 72u);
  EXPECT_TRUE(std::is_sorted(many.pending_acis_handles.begin(), many.pending_acis_handles.end()));
  EXPECT_EQ(many.pending_acis_handles.front(), 3u);

  // A build in which nothing qualifies empties the list.
  Document none;
  none.pending_acis_handles = {0x40};
  add_entity_with_acds_flag<Solid3D>(none, 0x40, 0);
  run_phase(none);
  EXPECT_TRUE(none.pending_acis_handles.empty());
}

}  // namespace
}  // namespace quillmar
