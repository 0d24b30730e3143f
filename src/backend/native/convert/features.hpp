#pragma once
// Every converted entity reaches the output through push_feature, which widens the running
// bounding box and writes the entity's GeoJSON Feature straight into the sink's text.

#include <cstdint>
#include <string_view>

#include "converted_entity.hpp"
#include "text_buffer.hpp"

namespace tolvane {

// The running bounding box of one conversion call (or of one part of it).
struct RunningBBox {
  bool set = false;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

void extend_bbox_with_geometry(RunningBBox& bbox, const FeatureGeometry& geometry);

// Widens `bbox` by a box taken after it, as if its positions had come one by one.
void extend_bbox_with_box(RunningBBox& bbox, const RunningBBox& later);

// Where features go: the text of a JSON array of Feature objects, in the order they were
// pushed, and their bounding box.
class FeatureSink {
 public:
  FeatureSink();

  RunningBBox bbox;

  std::uint64_t feature_count() const { return count_; }
  // The features separated by ",", without the brackets of the array.
  std::string_view features_text() const;
  // Closes the array: afterwards the whole text is one JSON array, ready to be read back.
  void finish();
  bool finished() const { return finished_; }
  // The text, "[" included and "]" once finished; taken out of the sink.
  TextBuffer take_text() { return std::move(text_); }
  const TextBuffer& text() const { return text_; }
  // Room after the text for a reader that looks past its end.
  void reserve_padding(std::size_t n) { text_.reserve_more(n); }
  // Once the text is complete: hands back the pages made ready for text that never came.
  void drop_unused_pages() { text_.drop_unused_pages(); }

 private:
  friend void push_feature(FeatureSink& sink, ConvertedEntity entity);
  TextBuffer text_;
  std::uint64_t count_ = 0;
  bool finished_ = false;
};

void push_feature(FeatureSink& sink, ConvertedEntity entity);

// One Feature object: "type", "geometry", "id", then "properties" in key order: "layer",
// "source_layer", "entity_type", "space", "handle", "block_path", the entity's own properties
// (a later key replaces an earlier one) and "warnings".
void write_converted_feature(const ConvertedEntity& entity, TextBuffer& out);

}  // namespace tolvane
