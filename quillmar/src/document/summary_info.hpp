#pragma once
#include <string>
#include <utility>
#include <vector>

namespace quillmar {

// The drawing's summary properties from "AcDb:SummaryInfo", texts in file order.
struct SummaryInfo {
  std::string title;
  std::string subject;
  std::string author;
  std::string keywords;
  std::string comments;
  std::string last_saved_by;
  std::string revision_number;
  std::string hyperlink_base;
  std::vector<std::pair<std::string, std::string>> custom_properties;  // (name, value)
};

}  // namespace quillmar
