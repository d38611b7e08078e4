// The game's command routes: every statement the interpreter hands over and every row of the command
// table reaches a handler, and nothing else does.
#include <gtest/gtest.h>

#include "script/command_table.h"
#include "script/script_format.h"
#include "shell/game.h"

namespace qvx {
namespace {

TEST(GameCommands, EveryCommandRowHasAHandler) {
  for (const ScriptCommand* row : ScriptCommands()) {
    EXPECT_TRUE(CGame::HandlesCommand(static_cast<int32_t>(row->code))) << row->name;
  }
}

TEST(GameCommands, EveryStatementTheGameReceivesHasAHandler) {
  for (uint32_t code : {kCodeMessageKind1, kCodeMessageKind2, kCodeMessageKind3, kCodeWait, kCodeTransition,
                        kCodeChoice, kCodeCallScript, kCodeCallScriptAlt, kCodeJumpScript}) {
    EXPECT_TRUE(CGame::HandlesCommand(static_cast<int32_t>(code))) << std::hex << code;
  }
}

TEST(GameCommands, CodesWithoutARowHaveNoHandler) {
  for (uint32_t code : {0x33330099u, 0x33330010u, 0x22220007u, kCodeCall, 0u}) {
    EXPECT_FALSE(CGame::HandlesCommand(static_cast<int32_t>(code))) << std::hex << code;
  }
}

}  // namespace
}  // namespace qvx
