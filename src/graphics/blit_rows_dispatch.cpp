// The choice of row loops: the best set the processor runs, found once, and the set a benchmark or a
// test asks for instead.
#include <atomic>
#include <iterator>

#include "graphics/blit_rows.h"

namespace qvx {
namespace {

constexpr int kSetCount = static_cast<int>(std::size(kRowKernelSets));

// Indexed by each RowKernelSet's value. A slot is null where that set cannot run here. best is the
// last non-null slot in kRowKernelSets order, which is slowest first.
struct AvailableSets {
  const BlitRowKernels* loops[kSetCount] = {};
  RowKernelSet best = RowKernelSet::kPlain;
};

const AvailableSets& Available() {
  // The static local is built once, on the first call, and the language makes that first build
  // thread-safe. So the processor check behind Avx2RowKernels() runs only once.
  static const AvailableSets sets = [] {
    AvailableSets s;
    s.loops[static_cast<int>(RowKernelSet::kPlain)] = &PlainRowKernels();
    s.loops[static_cast<int>(RowKernelSet::kSse2)] = Sse2RowKernels();
    s.loops[static_cast<int>(RowKernelSet::kAvx2)] = Avx2RowKernels();
    // Later sets overwrite earlier ones. With plain and SSE2 present and AVX2 null, best ends as
    // kSse2.
    for (RowKernelSet set : kRowKernelSets) {
      if (s.loops[static_cast<int>(set)] != nullptr) s.best = set;
    }
    return s;
  }();
  return sets;
}

// The set chosen by SelectRowKernels; -1 for the best one.
std::atomic<int> selectedSet{-1};

}  // namespace

const char* RowKernelSetName(RowKernelSet set) {
  switch (set) {
    case RowKernelSet::kPlain:
      return "plain";
    case RowKernelSet::kSse2:
      return "sse2";
    case RowKernelSet::kAvx2:
      return "avx2";
  }
  return "unknown";
}

const BlitRowKernels* RowKernelsOf(RowKernelSet set) {
  const int index = static_cast<int>(set);
  // An enum value cast from outside the range gives null instead of reading past the array.
  return index >= 0 && index < kSetCount ? Available().loops[index] : nullptr;
}

RowKernelSet BestRowKernelSet() { return Available().best; }

RowKernelSet ActiveRowKernelSet() {
  const int selected = selectedSet.load(std::memory_order_relaxed);
  // A negative value means no SelectRowKernels call has succeeded yet, so the best set is used.
  return selected < 0 ? Available().best : static_cast<RowKernelSet>(selected);
}

// This never dereferences null: a set is stored only after RowKernelsOf found it non-null, and the
// plain slot is always filled.
const BlitRowKernels& FastRowKernels() { return *Available().loops[static_cast<int>(ActiveRowKernelSet())]; }

bool SelectRowKernels(RowKernelSet set) {
  if (RowKernelsOf(set) == nullptr) return false;
  selectedSet.store(static_cast<int>(set), std::memory_order_relaxed);
  return true;
}

bool HasVectorRowKernels() { return ActiveRowKernelSet() != RowKernelSet::kPlain; }

}  // namespace qvx
