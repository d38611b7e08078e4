// The whole-screen filter family: one class per filter, each with its drawing operation, and their owner
// CAllGraphics. InitGraphics creates the one owner, ShutdownGraphics destroys it; the plain functions of
// screen_filters.h forward to it and do nothing while it does not exist.
#pragma once

#include <memory>
#include <vector>

namespace qvx {

class CScreenFilter {
 public:
  virtual ~CScreenFilter() = default;
};

class CFade : public CScreenFilter {
 public:
  virtual void Draw(int level, int red, int green, int blue, int colourLevel);
};

class CFillScreen : public CScreenFilter {
 public:
  virtual void Draw(int red, int green, int blue);
};

class CMulti : public CScreenFilter {
 public:
  virtual void Draw(int redPercent, int greenPercent, int bluePercent);
};

class CAddSub : public CScreenFilter {
 public:
  virtual void Draw(int red, int green, int blue);
};

class CGrey : public CScreenFilter {
 public:
  virtual void Draw();
};

class CNega : public CScreenFilter {
 public:
  virtual void Draw();
};

class CAllGraphics {
 public:
  // Creates the filters in the order fade, fill, multiply, add/subtract, grey, negative.
  CAllGraphics();
  // Destroys them in the reverse order.
  ~CAllGraphics();
  CAllGraphics(const CAllGraphics&) = delete;
  CAllGraphics& operator=(const CAllGraphics&) = delete;

  CFade* fade = nullptr;
  CFillScreen* fill = nullptr;
  CMulti* multi = nullptr;
  CAddSub* addSub = nullptr;
  CGrey* grey = nullptr;
  CNega* nega = nullptr;

 private:
  template <typename T>
  T* Make();
  std::vector<std::unique_ptr<CScreenFilter>> filters_;  // in creation order
};

// The process-wide owner (InitGraphics / ShutdownGraphics).
void CreateAllGraphics();
void DestroyAllGraphics();
CAllGraphics* GetAllGraphics();

}  // namespace qvx
