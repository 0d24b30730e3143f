#include "io/dwg/dwg_stream_readers/object_reader/objects/object_lists.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bit_writer.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;

// An R2007 record of type 1 holding `texts` (none: a record without a string stream) and two
// BL 7 in its data, opened as the object reader opens it.
RecordStreams open_record(const std::vector<std::string>& texts) {
  BitWriter w(DwgVersion::AC1021);
  for (const auto& t : texts) w.text(t);
  w.bl(7).bl(7);
  const auto record = w.finish_record(1);
  RecordStreams streams;
  streams.version_code = DwgVersion::AC1021;
  streams.main = BitReader::from_bytes(record.body, DwgVersion::AC1021);
  streams.main.set_bit_position(2 + 8 + 32);  // past the object type (BS) and the handle-stream RL
  streams.text = streams.main;
  streams.text->locate_string_stream(record.handle_stream_start - 1);
  return streams;
}

std::vector<std::string> read_texts(RecordStreams& streams, std::int64_t count) {
  return read_items<std::string>(streams, count, 1'000'000, ItemStart::Text, [&] { return streams.read_text(); });
}

TEST(ObjectListsTest, TextItemsEndWithTheStringStream) {
  RecordStreams streams = open_record({"a", "b", "c"});
  EXPECT_EQ(read_texts(streams, 1000), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(streams.main.read_bit_long(), 7);
}

TEST(ObjectListsTest, ARecordWithoutAStringStreamHasNoTextItems) {
  // Texts there read as empty and consume nothing: a damaged count of a million (and a list of
  // such lists) must not make a million empty strings while the data stream still has bits.
  RecordStreams streams = open_record({});
  ASSERT_LT(streams.text->string_stream_position(), 0);
  EXPECT_TRUE(read_texts(streams, 1'000'000).empty());
  EXPECT_EQ(streams.main.read_bit_long(), 7);
  EXPECT_EQ(streams.main.read_bit_long(), 7);
}

TEST(ObjectListsTest, TextItemsBeforeR2007AreBoundedByTheDataStream) {
  BitWriter w(DwgVersion::AC1015);
  w.text("x").text("y");
  RecordStreams streams;
  streams.version_code = DwgVersion::AC1015;
  streams.main = BitReader::from_bytes(w.data_bytes(), DwgVersion::AC1015);
  const auto texts = read_texts(streams, 1'000'000);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "x");
  EXPECT_EQ(texts[1], "y");
  EXPECT_LE(texts.size(), 8u);  // the padding of the last byte reads as a few empty texts at most
}

}  // namespace
}  // namespace quillmar
