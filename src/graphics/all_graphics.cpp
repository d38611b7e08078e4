/*
 * Uses the same ownership scheme for the screen filters. Each filter is owned by filters_ and
 * reached through a typed raw member, and the single owner sits in a function-local unique_ptr.
 */
#include "graphics/all_graphics.h"

namespace qvx {
namespace {

std::unique_ptr<CAllGraphics>& Instance() {
  static std::unique_ptr<CAllGraphics> instance;
  return instance;
}

}  // namespace

template <typename T>
T* CAllGraphics::Make() {
  auto filter = std::make_unique<T>();
  T* raw = filter.get();
  filters_.push_back(std::move(filter));
  return raw;
}

CAllGraphics::CAllGraphics() {
  fade = Make<CFade>();
  fill = Make<CFillScreen>();
  multi = Make<CMulti>();
  addSub = Make<CAddSub>();
  grey = Make<CGrey>();
  nega = Make<CNega>();
}

CAllGraphics::~CAllGraphics() {
  while (!filters_.empty()) filters_.pop_back();
}

// A repeated call builds the new owner first; assigning it to the unique_ptr then destroys the
// previous one.
void CreateAllGraphics() { Instance() = std::make_unique<CAllGraphics>(); }
void DestroyAllGraphics() { Instance().reset(); }
CAllGraphics* GetAllGraphics() { return Instance().get(); }

}  // namespace qvx
