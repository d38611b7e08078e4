// Reads arbitrary bytes as the choice mode's setup "init\SelectMessage.xtx" and runs a choice with
// it, as a game does: the rows laid out, pointed at, moved through with the keys and the wheel,
// scrolled, saved and restored, first without a time limit and then with one that runs out, so the
// timer draws its bar, frames or digits. The scratch game folder holds one small picture, "fz" (in
// "dwq" and "dwq\sys"), for the settings that name pictures.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/dwq_format.h"
#include "message_mode_support.h"
#include "modes/select_message.h"
#include "platform/win_messages.h"

namespace {

using namespace qvx;

void WritePicture(const fuzz::ScratchGameFolder& folder) {
  dwq::Picture32 picture;
  picture.width = 40;
  picture.height = 36;
  for (int i = 0; i < picture.width * picture.height; ++i) {
    picture.pixels.push_back(static_cast<uint32_t>(i) * 0x010203u & 0xFFFFFF);
    picture.mask.push_back(static_cast<uint8_t>(i % 3 == 0 ? 0 : 200));
  }
  const std::vector<uint8_t> bytes = dwq::WritePlain24(picture, {});
  folder.Write("dwq/fz.dwq", bytes);
  folder.Write("dwq/sys/fz.dwq", bytes);
}

void RunChoice(CGame& game, fuzz::QuietMessageHost& host, int limit, const uint8_t* data, size_t size) {
  fuzz::CountingRenderer renderer;
  CCommonSelectMessage mode(&game, &host, &host, &renderer);
  mode.AddBacklogHeading();
  const int questions = size > 0 ? data[0] % 3 : 1;
  const int choices = 2 + (size > 1 ? data[1] % 6 : 3);
  mode.SetChoices(choices, questions);
  for (int i = 0; i < questions + choices; ++i) mode.SetLine(i, i < questions ? "\x01question" : "choice");
  mode.SetTimeLimit(limit, 0);
  mode.Enter();
  for (int frame = 0; frame < 24 && !mode.IsResultReady(); ++frame) {
    const uint8_t step = size > 0 ? data[static_cast<size_t>(frame) % size] : 0;
    MessageInput input;
    int x = 0, y = 0, width = 0, height = 0;
    mode.RowRect(step % choices, &x, &y, &width, &height);
    host.pointerX = static_cast<int>((int64_t{x} * 2 + width) / 2);
    host.pointerY = static_cast<int>((int64_t{y} * 2 + height) / 2);
    if (frame > 18) {
      input.leftPressed = input.leftHeld = (step & 1) != 0;
    } else if ((step & 6) == 2) {
      mode.MoveSelection(step & 8 ? 1 : -1, 0, 1);
    } else if ((step & 6) == 4) {
      input.wheel = step & 8 ? 1 : -1;
    } else if ((step & 6) == 6) {
      game.GetKeys()->Press(step & 8 ? win::VK_DOWN : win::VK_UP);
    }
    host.input = input;
    host.fullRedraw = frame % 4 == 0;
    mode.RunCalculate();
    mode.RunPrint();
    game.GetKeys()->Clear();
    if (frame == 10) mode.Restore(mode.Save());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const fuzz::ScratchGameFolder& folder = fuzz::ScratchGameFolder::Get();
  static const bool ready = (WritePicture(folder), true);
  (void)ready;
  CGame& game = fuzz::SharedGame();
  folder.Write("init/SelectMessage.xtx", std::span<const uint8_t>(data, size));
  fuzz::QuietMessageHost host;
  RunChoice(game, host, 0, data, size);
  RunChoice(game, host, 600, data, size);
  RunChoice(game, host, -5, data, size);
  return 0;
}
