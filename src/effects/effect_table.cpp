// The effect table: every effect class and the id scripts select it by, in one list. Ids not listed
// here stay empty (SetLayerEffect refuses them and the drawing pass skips their layers).
#include "effects/effect_colour_offsets.h"
#include "effects/effect_fades.h"
#include "effects/effect_idle.h"
#include "effects/effect_move.h"
#include "effects/effect_saved_screen.h"
#include "effects/effect_system.h"
#include "effects/effect_trans.h"

namespace qvx {
namespace {

constexpr EffectTableEntry kEffectTable[] = {
    {CEffectNop::kId, MakeEffect<CEffectNop>},
    {CEffectMae::kId, MakeEffect<CEffectMae>},
    {CEffectPut::kId, MakeEffect<CEffectPut>},
    {CEffectTrans::kId, MakeEffect<CEffectTrans>},
    {CEffectFadein::kId, MakeEffect<CEffectFadein>},
    {CEffectFadeout::kId, MakeEffect<CEffectFadeout>},
    {CEffectLight::kId, MakeEffect<CEffectLight>},
    {CEffectMove::kId, MakeEffect<CEffectMove>},
    {CEffectFill::kId, MakeEffect<CEffectFill>},
    {CEffectBuffer::kId, MakeEffect<CEffectBuffer>},
    {CEffectColorAddSub::kId, MakeEffect<CEffectColorAddSub>},
};

}  // namespace

std::span<const EffectTableEntry> GetEffectTable() { return kEffectTable; }

}  // namespace qvx
