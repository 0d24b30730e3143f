/*
 * Checks ReadSummary::make on small documents: that BLOCK and ENDBLK markers are left out of the
 * entity count, that a fresh document's defaults show in the object and table counts, that dropped
 * errors join the error count, and that the reader's values pass through unchanged.
 */
#include "document/read_summary.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "document/document.hpp"
#include "entities/point.hpp"

namespace quillmar {
namespace {

// Stand-ins of the block delimiter kinds: the summary looks at the kind only.
template <EntityKind Kind>
struct Marker : EntityBase<Marker<Kind>, Kind> {
  static constexpr std::string_view type_name = "MARKER";
  BoundingBox get_bounding_box() const override { return {}; }
  void translate(const Vector3D&) override {}
  void transform(const Matrix4&) override {}
};

TEST(ReadSummary, CountsTheFinishedDocument) {
  Document doc;
  doc.add_entity(make_shared_entity(Marker<EntityKind::Block>{}));
  doc.add_entity(make_shared_entity(Point{}));
  // Of these three only the Point is counted, giving entity_count 1.
  doc.add_entity(make_shared_entity(Marker<EntityKind::EndBlk>{}));
  for (int i = 0; i < 2; ++i) doc.notifications.error("e");
  for (int i = 0; i < 5; ++i) doc.notifications.info("i");
  doc.reader_flag = 4;
  Layer extra;
  extra.name = "Walls";
  ASSERT_TRUE(doc.layers.add(extra).has_value());

  std::vector<Diagnostic> diagnostics{Diagnostic::make("record-read-failed", ReadStage::ObjectRecords, "m")};
  const ReadSummary s = ReadSummary::make(doc, 2, 120, 100, 3, true, false, true, std::move(diagnostics));
  EXPECT_EQ(s.version_name, "AC1032");
  EXPECT_EQ(s.entity_count, 1u);
  EXPECT_EQ(s.object_count, 17u);
  // Default tables: 1 layer + 3 linetypes + 1 style + 2 blocks + 1 dimstyle + 3 appids + 1 vport.
  EXPECT_EQ(s.table_entry_count, 12u + 1u);
  // Only the two errors count; the five infos do not.
  EXPECT_EQ(s.error_count, 2u);
  EXPECT_EQ(s.sections_extracted, 2u);
  EXPECT_EQ(s.object_map_entries, 120u);
  EXPECT_EQ(s.records_read, 100u);
  EXPECT_EQ(s.records_failed, 3u);
  EXPECT_TRUE(s.objects_decoded);
  EXPECT_FALSE(s.failsafe);
  EXPECT_TRUE(s.container_read);
  EXPECT_EQ(s.reader_flag, 4);
  ASSERT_EQ(s.diagnostics.size(), 1u);
  EXPECT_EQ(s.diagnostics[0].code, "record-read-failed");
}

TEST(ReadSummary, ErrorCountAddsTheDroppedErrors) {
  Document doc;
  doc.version = DwgVersion::AC1015;
  for (int i = 0; i < 2; ++i) doc.notifications.error("e");
  // Two errors and 998 infos fill the cap of 1000, so the three errors after it are dropped and
  // counted.
  for (int i = 0; i < 998; ++i) doc.notifications.info("i");
  for (int i = 0; i < 3; ++i) doc.notifications.error("dropped");
  // A failsafe read without a container: every figure zero and no diagnostics.
  const ReadSummary s = ReadSummary::make(doc, 0, 0, 0, 0, false, true, false, {});
  EXPECT_EQ(s.version_name, "AC1015");
  // 2 held plus 3 dropped.
  EXPECT_EQ(s.error_count, 5u);
  EXPECT_EQ(s.entity_count, 0u);
  EXPECT_TRUE(s.failsafe);
  EXPECT_FALSE(s.container_read);
}

}  // namespace
}  // namespace quillmar
