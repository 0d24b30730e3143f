#pragma once
#include <string>
#include <vector>

#include "document/handle.hpp"
#include "objects/eval_graph_node.hpp"

namespace quillmar {

// One named visibility state of a dynamic block: the entities and parameters it shows.
struct VisibilityState {
  std::string name;
  std::vector<Handle> entity_handles;
  std::vector<Handle> parameter_handles;
  friend bool operator==(const VisibilityState&, const VisibilityState&) = default;
};

// A BLOCKVISIBILITYPARAMETER object: the visibility states of a dynamic block. The document keeps
// a copy of each beside the object so that the states can be found by handle.
struct BlockVisibilityParameter {
  BlockOnePointParameter one_point;
  std::string visibility_name;
  std::string visibility_description;
  std::vector<Handle> block_entity_handles;
  std::vector<VisibilityState> states;
  Handle handle = 0;
  Handle owner_handle = 0;
  bool flag = false;
  bool second_flag = false;
  friend bool operator==(const BlockVisibilityParameter&, const BlockVisibilityParameter&) = default;
};

}  // namespace quillmar
