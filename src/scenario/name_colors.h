// The name colour list ("spt\namecol.xtx" unless the setup names another): four tokens an entry,
// name, R, G, B. A name line of a window page takes its colour from here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

class CNameList;

class NameColorList {
 public:
  static constexpr uint32_t kDefaultColour = 0xFFFFFF;

  // Reads the list file (quietly: a missing list leaves every name white). False when not read.
  bool Load(std::string_view fileName);
  // Takes the entries of a list already read; an incomplete last entry is left out.
  void LoadFrom(const CNameList& list);
  bool IsLoaded() const { return loaded_; }

  // The colour of a name compared whole and exactly, as 0xRRGGBB; 0xFFFFFF when missing.
  uint32_t Lookup(std::string_view name) const;
  bool Contains(std::string_view name) const;

 private:
  struct Entry {
    std::string name;
    uint32_t colour;
  };
  std::vector<Entry> entries_;
  bool loaded_ = false;
};

}  // namespace qvx
