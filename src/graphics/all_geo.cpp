/*
 * Owns one instance of each shape class in shapes_ and keeps a typed raw pointer to each in
 * CAllGeo's public members. The single owner lives in a function-local unique_ptr that
 * CreateAllGeo replaces and DestroyAllGeo resets.
 */
#include "graphics/all_geo.h"

namespace qvx {
namespace {

std::unique_ptr<CAllGeo>& Instance() {
  static std::unique_ptr<CAllGeo> instance;
  return instance;
}

}  // namespace

template <typename T>
T* CAllGeo::Make() {
  auto shape = std::make_unique<T>();
  T* raw = shape.get();
  shapes_.push_back(std::move(shape));
  return raw;
}

CAllGeo::CAllGeo() {
  boxFill = Make<CBoxFill>();
  transBoxFill = Make<CTransBoxFill>();
  transCircleFill = Make<CTransCircleFill>();
  transTorusFill = Make<CTransTorusFill>();
  addCircleFill = Make<CAddCircleFill>();
  addTorusFill = Make<CAddTorusFill>();
  line = Make<CLine>();
  addBoxFill = Make<CAddBoxFill>();
}

// Popping from the back destroys the shapes newest first; the raw member pointers are not cleared.
CAllGeo::~CAllGeo() {
  while (!shapes_.empty()) shapes_.pop_back();
}

void CreateAllGeo() { Instance() = std::make_unique<CAllGeo>(); }
void DestroyAllGeo() { Instance().reset(); }
CAllGeo* GetAllGeo() { return Instance().get(); }

}  // namespace qvx
