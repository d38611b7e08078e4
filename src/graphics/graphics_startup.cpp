/*
 * Brings the graphics core up and down in a fixed order: the screen buffer and picture resources
 * first, then the blitters, picture tables, shapes and filters. Shutdown releases them in reverse.
 * ready is set only after every start-up step has run and is cleared by ShutdownGraphics.
 */
#include "graphics/graphics_startup.h"

#include <memory>

#include "graphics/all_geo.h"
#include "graphics/all_graphics.h"
#include "graphics/all_picture.h"
#include "graphics/picture_resources.h"
#include "graphics/picture_tables.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

struct GraphicsCore {
  bool ready = false;
  std::unique_ptr<CAllPicture> allPicture;
};

GraphicsCore& Core() {
  static GraphicsCore core;
  return core;
}

}  // namespace

// Returns false as soon as the screen buffer or the picture resources cannot be made, and ready
// then keeps its earlier value.
bool InitGraphics(int width, int height, const GraphicsSettings& settings) {
  GraphicsCore& core = Core();
  if (!CreateScreenBuffer(width, height)) return false;
  PictureResourceSettings pictureSettings;
  pictureSettings.packLevels = settings.dwqPackLevel;
  pictureSettings.jpegPath = JpegPathFromSetting(settings.jpegMMX);
  if (!CreatePictureResources(pictureSettings)) return false;
  core.allPicture = std::make_unique<CAllPicture>();
  CreatePictureTables();
  CreateAllGeo();
  CreateAllGraphics();
  core.ready = true;
  return true;
}

void ShutdownGraphics() {
  GraphicsCore& core = Core();
  DestroyAllGraphics();
  DestroyAllGeo();
  DestroyPictureTables();
  core.allPicture.reset();
  DestroyPictureResources();
  DestroyScreenBuffer();
  core.ready = false;
}

bool IsGraphicsReady() { return Core().ready; }

}  // namespace qvx
