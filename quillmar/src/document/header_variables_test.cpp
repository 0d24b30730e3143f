/*
 * Checks two things about HeaderVariables: the values a default-constructed header starts with,
 * and the order of the member pointers in kControlHandleFields, which the second test pins by
 * writing through each pointer and reading the named fields back.
 */
#include "document/header_variables.hpp"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

TEST(HeaderVariables, NewHeaderDefaults) {
  const HeaderVariables h;
  // The extents start inverted, each minimum at 1e20 and each maximum at -1e20.
  EXPECT_EQ(h.extmin, (Vector3D{1e20, 1e20, 1e20}));
  EXPECT_EQ(h.extmax, (Vector3D{-1e20, -1e20, -1e20}));
  EXPECT_EQ(h.pextmin, (Vector3D{1e20, 1e20, 1e20}));
  EXPECT_EQ(h.handle_seed, 1u);
  // Every reference handle, reached through its member pointer, starts at zero.
  for (auto field : HeaderVariables::reference_handle_fields()) EXPECT_EQ(h.*field, 0u);
  EXPECT_EQ(h.dwgcodepage, "ANSI_1252");
  EXPECT_EQ(h.current_annotation_scale, "1:1");
  EXPECT_EQ(h.current_annotation_scale_value, 1.0);
  EXPECT_EQ(h.cecolor, Color::by_layer());
  EXPECT_EQ(h.dimclrd, Color::by_block());
  EXPECT_EQ(h.dimdsep, U'.');
  EXPECT_EQ(h.timezone, -8000);
  EXPECT_EQ(h.treedepth, 3020);
  EXPECT_EQ(h.celweight, -1);
  EXPECT_EQ(h.dimlwd, -2);
  EXPECT_TRUE(h.xedit);
  EXPECT_FALSE(h.lwdisplay);
  EXPECT_DOUBLE_EQ(h.loftang1, 1.5707963267948966);
  EXPECT_EQ(h.latitude, 37.795);
}

TEST(HeaderVariables, ControlHandleSlotsInFileOrder) {
  HeaderVariables h;
  for (std::size_t i = 0; i < HeaderVariables::kControlHandleFields.size(); ++i) {
    // Slot i gets 100 + i, so each expected value below is 100 plus that field's index: block at
    // 0, linetype at 3, dimstyle at 8.
    h.*HeaderVariables::kControlHandleFields[i] = 100 + i;
  }
  EXPECT_EQ(h.block_control_handle, 100u);
  EXPECT_EQ(h.linetype_control_handle, 103u);
  EXPECT_EQ(h.dimstyle_control_handle, 108u);
  EXPECT_EQ(h.vp_entity_header_control_handle, 109u);
  EXPECT_EQ(h.current_vp_entity_header_handle, 110u);
  EXPECT_EQ(h.named_objects_dictionary_handle, 111u);
}

}  // namespace
}  // namespace quillmar
