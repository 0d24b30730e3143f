// Records of the drawings that hold class-based and proxy records.

#include <gtest/gtest.h>

#include "built_drawing.hpp"
#include "entities/extended_entity.hpp"
#include "fixtures.hpp"
#include "objects/object.hpp"

namespace quillmar {
namespace {

// Builds the 2000 PolyLine2D fixture and checks that the object at handle 0x359 decodes as an
// extended entity whose data holds the layout print configuration alternative.
TEST(ClassEntityFixtures, LayoutPrintConfigurationIsAnExtendedEntity) {
  REQUIRE_FIXTURES(root);
  const auto built = testing_support::build_drawing(root / "dwg" / "entities" / "2000" / "PolyLine2D.dwg");
  ASSERT_TRUE(built.has_value());
  const Entity* e = built->document.find_entity(0x359);
  ASSERT_NE(e, nullptr);
  // The type name is checked before as<ExtendedEntity>(), so a record of the wrong kind is
  // reported by its name first.
  EXPECT_EQ(e->get_type_name(), "EXTENDED_ENTITY");
  EXPECT_TRUE(std::holds_alternative<LayoutPrintConfig>(e->as<ExtendedEntity>().data));
}

TEST(ClassEntityFixtures, R13ProxyObjectsKeepTheirParts) {
  REQUIRE_FIXTURES(root);
  const auto built = testing_support::build_drawing(root / "dwg" / "versions" / "example_r13.dwg");
  ASSERT_TRUE(built.has_value());
  std::size_t proxies = 0;
  std::size_t with_references = 0;
  std::vector<Handle> found;
  // Walks every object of the R13 example and looks only at those held as ProxyObject;
  // SCOPED_TRACE tags each failure with the handle of its proxy.
  for (const auto& [handle, object] : built->document.objects) {
    const auto* proxy = std::get_if<ProxyObject>(&object);
    if (proxy == nullptr) continue;
    SCOPED_TRACE(handle);
    ++proxies;
    EXPECT_EQ(proxy->handle, handle);
    // In this drawing every proxy carries 499 both as its object type and as its class id, has no
    // text, has a clear data-format flag and has at least one data bit.
    EXPECT_EQ(proxy->object_type, 499u);
    EXPECT_EQ(proxy->class_id, 499u);
    EXPECT_TRUE(proxy->text.empty());
    EXPECT_FALSE(proxy->data_format_flag);
    EXPECT_GT(proxy->data.total_bits, 0u);
    with_references += proxy->handles.empty() ? 0 : 1;
    found.push_back(handle);
  }
  EXPECT_EQ(proxies, 13u);
  // The vector is compared in order, so the check depends on objects being walked in ascending
  // handle order; its 13 handles match the proxy count above.
  EXPECT_EQ(found, (std::vector<Handle>{0x2DF, 0x2E0, 0x2E2, 0x2E3, 0x2E4, 0x38E, 0x390, 0x391, 0x392, 0x393, 0x394,
                                        0x396, 0x397}));
  // The first two hold no reference after their data.
  EXPECT_EQ(with_references, 11u);
}

}  // namespace
}  // namespace quillmar
