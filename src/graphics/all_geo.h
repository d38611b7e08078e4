// The shape family: one class per shape kind, each with its drawing operation, and their owner CAllGeo.
// InitGraphics creates the one owner, ShutdownGraphics destroys it; the plain functions of
// shape_fills.h forward to it and draw nothing while it does not exist.
#pragma once

#include <memory>
#include <vector>

namespace qvx {

class CGeoShape {
 public:
  virtual ~CGeoShape() = default;
};

class CBoxFill : public CGeoShape {
 public:
  virtual void Draw(int x, int y, int w, int h, int red, int green, int blue);
};

class CTransBoxFill : public CGeoShape {
 public:
  virtual void Draw(int x, int y, int w, int h, int red, int green, int blue, int percent);
};

class CAddBoxFill : public CGeoShape {
 public:
  virtual void Draw(int x, int y, int w, int h, int red, int green, int blue, int percent);
};

class CTransCircleFill : public CGeoShape {
 public:
  virtual void Draw(int cx, int cy, int rx, int ry, int red, int green, int blue, int percent);
};

class CAddCircleFill : public CGeoShape {
 public:
  virtual void Draw(int cx, int cy, int rx, int ry, int red, int green, int blue, int percent);
};

class CTransTorusFill : public CGeoShape {
 public:
  virtual void Draw(int cx, int cy, int rx, int ry, int innerCx, int innerCy, int innerRx, int innerRy, int red,
                    int green, int blue, int percent);
};

class CAddTorusFill : public CGeoShape {
 public:
  virtual void Draw(int cx, int cy, int rx, int ry, int innerCx, int innerCy, int innerRx, int innerRy, int red,
                    int green, int blue, int percent);
};

class CLine : public CGeoShape {
 public:
  virtual void Draw(int x0, int y0, int x1, int y1, int red, int green, int blue);
};

class CAllGeo {
 public:
  // Creates the shapes in the order box, translucent box, translucent ellipse, translucent ring,
  // additive ellipse, additive ring, line, additive box.
  CAllGeo();
  // Destroys them in the reverse order.
  ~CAllGeo();
  CAllGeo(const CAllGeo&) = delete;
  CAllGeo& operator=(const CAllGeo&) = delete;

  CBoxFill* boxFill = nullptr;
  CTransBoxFill* transBoxFill = nullptr;
  CTransCircleFill* transCircleFill = nullptr;
  CTransTorusFill* transTorusFill = nullptr;
  CAddCircleFill* addCircleFill = nullptr;
  CAddTorusFill* addTorusFill = nullptr;
  CLine* line = nullptr;
  CAddBoxFill* addBoxFill = nullptr;

 private:
  template <typename T>
  T* Make();
  std::vector<std::unique_ptr<CGeoShape>> shapes_;  // in creation order
};

// The process-wide owner (InitGraphics / ShutdownGraphics).
void CreateAllGeo();
void DestroyAllGeo();
CAllGeo* GetAllGeo();

}  // namespace qvx
