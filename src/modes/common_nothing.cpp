/*
 * Builds the "nothing" mode, reading only fade, music, back-script and print-all settings.
 */
#include "modes/common_nothing.h"

namespace qvx {

CCommonNothing::CCommonNothing(ModeHost* host) : CCommonGeneral(host, "nothing") {
  ReadFadeSettings();
  ReadMusicSettings();
  ReadBackScriptSettings();
  ReadMustPrintAll();
}

}  // namespace qvx
