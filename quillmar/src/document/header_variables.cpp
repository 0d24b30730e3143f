/*
 * Lists every header field that holds a reference to a record as a member pointer, so code can
 * reach each one in a single loop through header.*field.
 */
#include "document/header_variables.hpp"

namespace quillmar {

// Returns the same function-local static array on every call; it is constexpr, so nothing is built
// at run time.
const std::array<Handle HeaderVariables::*, 37>& HeaderVariables::reference_handle_fields() {
  using H = HeaderVariables;
  // The 37 entries are the 38 Handle fields less handle_seed, in declaration order; a new
  // reference field needs an entry here and the size raised in the header's declaration too.
  static constexpr std::array<Handle H::*, 37> fields = {
      &H::ucsorthoref,
      &H::pucsorthoref,
      &H::clayer,
      &H::textstyle,
      &H::celtype,
      &H::dimstyle,
      &H::cmlstyle,
      &H::cmaterial,
      &H::dimtxsty,
      &H::dimltype,
      &H::dimltex1,
      &H::dimltex2,
      &H::block_control_handle,
      &H::layer_control_handle,
      &H::style_control_handle,
      &H::linetype_control_handle,
      &H::view_control_handle,
      &H::ucs_control_handle,
      &H::vport_control_handle,
      &H::appid_control_handle,
      &H::dimstyle_control_handle,
      &H::vp_entity_header_control_handle,
      &H::current_vp_entity_header_handle,
      &H::named_objects_dictionary_handle,
      &H::group_dictionary_handle,
      &H::mlinestyle_dictionary_handle,
      &H::layout_dictionary_handle,
      &H::plot_settings_dictionary_handle,
      &H::plot_style_dictionary_handle,
      &H::material_dictionary_handle,
      &H::color_dictionary_handle,
      &H::visual_style_dictionary_handle,
      &H::model_space_block_handle,
      &H::paper_space_block_handle,
      &H::bylayer_linetype_handle,
      &H::byblock_linetype_handle,
      &H::continuous_linetype_handle,
  };
  return fields;
}

}  // namespace quillmar
