// docs/effects.md and the catalogue agree: one section per effect id with its class, limit, start
// rules, forced total and required count as the rows state them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "effects/effect_catalogue.h"

namespace qvx {
namespace {

// Reads the whole file into a string; if it cannot be opened, nothing is inserted and the result
// is empty, which the test's first assertion catches.
std::string ReadDocs() {
  std::ifstream in(std::string(QVX_SOURCE_DIR) + "/docs/effects.md");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EffectDocs, EverySectionStatesItsRow) {
  const std::string docs = ReadDocs();
  ASSERT_FALSE(docs.empty());
  size_t sections = 0;
  // Counts "\n## " headings, so a heading on the file's very first line would not be counted.
  for (size_t at = docs.find("\n## "); at != std::string::npos; at = docs.find("\n## ", at + 1)) ++sections;
  // "Reading a section" and one section per id.
  EXPECT_EQ(sections, GetEffectCatalogue().size() + 1);
  for (const EffectCatalogueRow& row : GetEffectCatalogue()) {
    // The trailing ": " after the class name keeps id 4 from matching the heading of id 40.
    const std::string heading = "\n## " + std::to_string(row.id) + " `" + std::string(row.className) + "`: ";
    const size_t begin = docs.find(heading);
    ASSERT_NE(begin, std::string::npos) << heading;
    // Searching from begin + 1 skips this heading's own newline, so the section runs to the next
    // heading or to the end of the file.
    const size_t end = docs.find("\n## ", begin + 1);
    const std::string section = docs.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    const std::string id = std::to_string(row.id);
    if (row.max > 0) {
      EXPECT_NE(section.find("- Parameters (at most " + std::to_string(row.max) + "): "), std::string::npos) << id;
    }
    if (!row.startText.empty()) {
      EXPECT_NE(section.find("- Start rules: `" + std::string(row.startText) + "`\n"), std::string::npos) << id;
    }
    const bool total = section.find("- Total: ") != std::string::npos;
    // A Total line must appear exactly when the row forces a total, neither more nor less.
    EXPECT_EQ(total, row.forcedTotal != 0) << id;
    if (row.forcedTotal != 0) {
      EXPECT_NE(section.find("- Total: " + std::to_string(row.forcedTotal) + " frames"), std::string::npos) << id;
    }
    const bool needs = section.find("- Needs at least ") != std::string::npos;
    // The same two-way rule holds for the required-parameter line.
    EXPECT_EQ(needs, row.required != 0) << id;
    if (row.required != 0) {
      EXPECT_NE(section.find("- Needs at least " + std::to_string(row.required) + " parameters"), std::string::npos)
          << id;
    }
    EXPECT_NE(section.find("- Finish: "), std::string::npos) << id;
  }
}

}  // namespace
}  // namespace qvx
