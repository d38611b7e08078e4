#include "shell/common_nothing.h"

namespace qvx {

CCommonNothing::CCommonNothing(CGame* game) : CCommonGeneral(game, "nothing") {
  ReadFadeSettings();
  ReadMusicSettings();
  ReadBackScriptSettings();
  ReadMustPrintAll();
}

}  // namespace qvx
