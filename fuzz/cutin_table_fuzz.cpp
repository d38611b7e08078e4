// Reads arbitrary bytes as the cut-in character table "spt\cutinChara.xtx" and shows cut-in messages
// of its characters with the message mode, as a game with the cut-in feature does: places, type
// sizes and backdrops all come from the table's rows. The table itself is checked too: a row it
// gives is the list's row, and a missing row gives the defaults.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/name_list.h"
#include "message_mode_support.h"
#include "modes/print_message.h"
#include "scenario/cutin_table.h"

namespace {

using namespace qvx;

// A name line and two text lines, in CP932.
constexpr char kMessage[] = "\x83\x69\x83\x63\x83\x81\r\n\x82\xa0\x82\xa2\x82\xa4\r\nabc";

void CheckTable(const uint8_t* data, size_t size) {
  CNameList list(4000);
  list.LoadFromBytes(data, size);
  CutinTable table;
  table.LoadFrom(list);
  const int rows = list.GetCount() / CutinTable::kColumns;
  const CutinCharacter defaults;
  for (int n : {-1, 0, 1, 2, rows - 1, rows, 1000}) {
    const CutinCharacter c = table.Get(n);
    if (n >= 1 && n < rows) {
      const int first = n * CutinTable::kColumns;
      if (c.name != list.GetToken(first) || c.offsetX != ParseSettingInt(list.GetToken(first + 2)) ||
          c.extraSize != ParseSettingInt(list.GetToken(first + 13))) {
        __builtin_trap();
      }
    } else if (c.name != defaults.name || c.stepY != defaults.stepY || c.backdrop != defaults.backdrop ||
               c.boxPercent != defaults.boxPercent) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  CheckTable(data, size);

  const fuzz::ScratchGameFolder& folder = fuzz::ScratchGameFolder::Get();
  static const bool ready = [&folder] {
    folder.Write("init/PrintMessage.xtx", std::string_view("printX 10\nprintY 100\nnextY 30\n"));
    return true;
  }();
  (void)ready;
  CGame& game = fuzz::SharedGame();
  folder.Write("spt/cutinChara.xtx", std::span<const uint8_t>(data, size));

  fuzz::QuietMessageHost host;
  host.cutinFeature = true;
  fuzz::CountingRenderer renderer;
  fuzz::QuietPainter painter;
  CCommonPrintMessage mode(&game, &host, &renderer, &painter, fuzz::kScreenWidth, fuzz::kScreenHeight);
  mode.Init();
  for (int cutinMode = 1; cutinMode <= 2; ++cutinMode) {
    mode.SetCutinMode(cutinMode);
    for (int character : {1, 2, 3, 7}) {
      mode.SetMessage(message_kind::kWindow, (character << 16) | 5, kMessage, character);
      if (character == 2) mode.SetMessage(message_kind::kAppend, (character << 16) | 6, kMessage, character);
      for (int frame = 0; frame < 3; ++frame) {
        host.fullRedraw = frame == 0;
        mode.Calculate();
        mode.Print();
      }
    }
  }
  return 0;
}
