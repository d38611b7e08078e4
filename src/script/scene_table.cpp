/*
 * Converts the scene list between a SceneTable and the file's bytes. EncodeSceneTable flattens
 * groups, scenes and parts into 32-bit words and fills the size word last, once the length is
 * known. DecodeSceneTable walks the words with a single cursor `at` and checks each count against
 * the words left before it reads them. Marks are carried in signs: a marked scene stores its
 * script number negated, and each part stores entry + 1, negated when it has no seen mark. Both
 * functions write `bytes` or `table` only on success.
 */
#include "script/scene_table.h"

#include <cstring>
#include <limits>

namespace qvx {
namespace {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

}  // namespace

bool EncodeSceneTable(const SceneTable& table, std::vector<uint8_t>* bytes, std::string* error) {
  // The header starts as zeros; word 0 gets the byte size once every word is in place.
  std::vector<int32_t> words(kSceneHeaderWords, 0);
  words[kSceneGroupCountWord] = static_cast<int32_t>(table.groups.size());
  for (size_t g = 0; g < table.groups.size(); ++g) {
    const std::vector<SceneRecord>& group = table.groups[g];
    words.push_back(static_cast<int32_t>(group.size()));
    for (size_t s = 0; s < group.size(); ++s) {
      const SceneRecord& scene = group[s];
      std::string where = "group " + std::to_string(g + 1) + " scene " + std::to_string(s + 1);
      if (scene.script < 0) {
        *error = where + ": script number " + std::to_string(scene.script) + " is negative";
        return false;
      }
      if (scene.marked && scene.script == 0) {
        *error = where + ": the first script of the project (number 0) cannot be marked (its mark is the sign)";
        return false;
      }
      // Example: marked script 3 is stored as -3. Script 0 has no negative form, which is why the
      // check above refuses it.
      words.push_back(scene.marked ? -scene.script : scene.script);
      words.push_back(static_cast<int32_t>(scene.parts.size()));
      for (const ScenePart& part : scene.parts) {
        // kInt32Max is refused because entry + 1 would overflow.
        if (part.entry < 0 || part.entry == kInt32Max) {
          *error = where + ": entry number " + std::to_string(part.entry) + " cannot be stored";
          return false;
        }
        // The + 1 keeps 0 out of the part words. Example: entry 0 is stored as 1 with a seen mark
        // and as -1 without one.
        int32_t stored = part.entry + 1;
        words.push_back(part.seenMark ? stored : -stored);
      }
    }
  }
  // Keeps words.size() * 4 small enough for the int32_t size word.
  if (words.size() > static_cast<size_t>(kInt32Max) / 4) {
    *error = "scene list too large";
    return false;
  }
  words[kSceneFileSizeWord] = static_cast<int32_t>(words.size() * 4);
  bytes->resize(words.size() * 4);
  std::memcpy(bytes->data(), words.data(), bytes->size());
  return true;
}

bool DecodeSceneTable(std::span<const uint8_t> bytes, SceneTable* table, std::string* error) {
  // Trailing bytes that do not fill a whole word are ignored.
  const size_t count = bytes.size() / 4;
  auto word = [&](size_t index) {
    int32_t value;
    std::memcpy(&value, bytes.data() + index * 4, 4);
    return value;
  };
  size_t at = kSceneHeaderWords;
  if (count < at) {
    *error = "scene list shorter than its header";
    return false;
  }
  // The size word is not read; only the group count drives the walk.
  int32_t groups = word(kSceneGroupCountWord);
  if (groups < 0) {
    *error = "negative group count";
    return false;
  }
  SceneTable result;
  for (int32_t g = 0; g < groups; ++g) {
    if (at >= count) {
      *error = "group " + std::to_string(g + 1) + " lies past the end of the file";
      return false;
    }
    int32_t scenes = word(at++);
    // Each scene takes at least two words (script and part count), so a count above half the
    // remaining words cannot fit.
    if (scenes < 0 || static_cast<size_t>(scenes) > (count - at) / 2) {
      *error = "group " + std::to_string(g + 1) + ": scene count " + std::to_string(scenes) + " does not fit the file";
      return false;
    }
    std::vector<SceneRecord> group;
    for (int32_t s = 0; s < scenes; ++s) {
      std::string where = "group " + std::to_string(g + 1) + " scene " + std::to_string(s + 1);
      if (count - at < 2) {
        *error = where + " lies past the end of the file";
        return false;
      }
      int32_t script = word(at + kSceneRecordScriptOffset);
      int32_t parts = word(at + kSceneRecordPartCountOffset);
      at += kSceneRecordFirstPartOffset;
      // INT32_MIN has no positive negation, so it cannot be undone as a mark.
      if (script == kInt32Min) {
        *error = where + ": script number out of range";
        return false;
      }
      if (parts < 0 || static_cast<size_t>(parts) > count - at) {
        *error = where + ": part count " + std::to_string(parts) + " does not fit the file";
        return false;
      }
      SceneRecord scene;
      scene.marked = script < 0;
      scene.script = script < 0 ? -script : script;
      for (int32_t p = 0; p < parts; ++p) {
        int32_t stored = word(at++);
        // A stored 0 would decode to entry -1, and INT32_MIN cannot be negated.
        if (stored == 0 || stored == kInt32Min) {
          *error = where + ": part " + std::to_string(p + 1) + " has no entry";
          return false;
        }
        // Example: a stored -5 gives entry 4 with seenMark false.
        scene.parts.push_back(ScenePart{(stored < 0 ? -stored : stored) - 1, stored > 0});
      }
      group.push_back(std::move(scene));
    }
    result.groups.push_back(std::move(group));
  }
  *table = std::move(result);
  return true;
}

}  // namespace qvx
