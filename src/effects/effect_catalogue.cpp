// The catalogue rows of all 104 effect ids and the reading of their start rules. The rows are read
// at compile time: a rule text that does not parse, names a parameter beyond the row's limit or a
// default that reads a later parameter stops the build at that row.
#include "effects/effect_catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace qvx {
namespace {

using enum PictureDrawing;
using enum FinishKind;

// The optional columns of a row; a source row names only the ones that differ from these defaults.
struct RowOptions {
  FinishKind finish = kHold;
  // The parameter Finish reads: the loop switch for the loop kinds, or the first of three colour
  // parameters for the hand-over.
  int finishParameter = 0;
  // When fewer parameters than this are given, Take fails and Start returns 0; row 40, for one,
  // needs 2.
  int required = 0;
  // Non-zero replaces p1 as the layer's total in StoreStart.
  int32_t total = 0;
  // When non-zero, a call that gives fewer than the row's limit keeps only the parameters before
  // this one (see Take).
  int groupFrom = 0;
};

// One row of the table as written: id, class name, parameter limit, start rule text, picture
// column and options.
struct RowSource {
  int id;
  std::string_view className;
  // The highest parameter a script may give; also where lastStored starts.
  int max;
  // Space-separated rules "pN=v" (default), "pN>=v", "pN<=v" (clamps) and "pN:=v" (always set),
  // with "pA..pB" for a range. Spaces only separate rules; none may appear inside a rule.
  std::string_view start;
  PictureDrawing picture;
  RowOptions more{};
};

// Forced totals: the scene-long effects run this many frames whatever p1 says.
constexpr int32_t kLongTotal = 999999;
constexpr int32_t kSceneTotal = 99999;
constexpr int32_t kShortSceneTotal = 9999;

// clang-format off
constexpr RowSource kSources[] = {
  {0, "CEffectNop", 1, "", kPlain},
  {1, "CEffectMae", 0, "", kSelf},
  {2, "CEffectPut", 16, "p1=20 p2=0 p3=p2 p4=p3 p5=0", kSelf},
  {8, "CEffectTrans", 2, "p1=20 p2=50", kSelf},
  {9, "CEffectCTrans", 14, "p1=20 p2=50 p3=100 p4=0 p5=0 p6=0 p7=0 p8=0 p9=W p10=H p11=p7 p12=p8 p13=p9 p14=p10",
   kSelf},
  {10, "CEffectFadein", 6, "p1=20 p2=0 p3=p2 p4=p3 p5=0 p6=0", kPlain, {.finish = kReturnToIdle}},
  {11, "CEffectFadeout", 6, "p1=20 p2=0 p3=p2 p4=p3 p5=0 p6=0", kPlain,
   {.finish = kHandOverToFill, .finishParameter = 2}},
  {12, "CEffectFlower", 4, "p1=20 p2=0 p3=2 p4=100", kPlain, {.total = kSceneTotal}},
  {13, "CEffectRain", 8, "p1=20 p2=30 p3=100 p4=60 p5=80 p6=255 p7=p6 p8=p7", kPlain},
  {14, "CEffectSnow", 3, "p1=20 p2=0 p3=5", kPlain},
  {15, "CEffectSan", 3, "p1=15 p2=0 p3=0", kPlain},
  {17, "CEffectFlash", 6, "p1=20 p2=1 p3=p2 p4=255 p5=p4 p6=p5", kPlain,
   {.finish = kHandOverToFill, .finishParameter = 4}},
  {18, "CEffectShake", 3, "p1=20 p2=0 p3=0", kPlain, {.finish = kLoopElseIdle, .finishParameter = 3}},
  {19, "CEffectAnime", 17, "p1=20 p2=4 p3=1 p4=0 p5=12 p6=0 p7=100 p8=p7 p9=0 p10=10 p11=0", kSelf},
  {20, "CEffectLight", 6, "p1=20 p2=64 p3=p2 p4=p3 p5=0 p6=0", kPlain},
  {22, "CEffectKagerou", 17,
   "p1=9999 p2=0 p3=H p4=0 p5=100 p6=100 p7=100 p8=9 p9=7 p10=11 p11=4 p12=17 p13=-23 p14=6 p15=2 p16=-5", kPlain},
  {23, "CEffectRaster", 5, "p1=60 p2=0 p3=64 p4=0 p5=0", kPlain},
  {24, "CEffectWater", 4, "p1=20 p2=H/2 p3=100 p4=0", kPlain, {.total = kSceneTotal}},
  {26, "CEffectRemember", 1, "p1=20", kPlain, {.total = kSceneTotal}},
  {27, "CEffectKe", 16, "p2=32 p3=32 p4=1 p4<=16 p5=0 p6=1 p7=1 p8=1 p9=30 p10=0 p11=10 p12=100", kSelf,
   {.total = kLongTotal}},
  {28, "CEffectCircle", 8, "p1=20 p2=W/2 p3=H/2 p4=60 p5=R p6=0 p7=p6 p8=p7", kPlain, {.finish = kIris}},
  {29, "CEffectSuna", 10, "p1=0 p2=0 p3=100 p5=0 p6=0 p7=0 p8=0 p9=W p10=H", kPlain},
  {31, "CEffectNega", 16, "p1=20 p2=0 p3=0 p4=100 p5=0", kPlain},
  {32, "CEffectMeltDown", 3, "p1=20 p2=0 p3=0", kPlain},
  {33, "CEffectReleaf", 5, "p1=20 p2=0 p3=100 p4=0 p5=0", kPlain},
  {36, "CEffectStretch", 7, "p1=20 p2=W/4 p3=H/4 p4=W-2*p2 p5=H-2*p3 p6=0 p7=0", kSelf},
  {37, "CEffectBGZoomIn", 9, "p1=20 p2=W/4 p3=H/4 p4=W/2 p5=H/2 p6=0 p7=0 p8=100 p9=0", kSelf},
  {39, "CEffectScroll", 4, "p1=20 p2=32 p3=0 p4=0", kPlain, {.finish = kLoopElseStop, .finishParameter = 4}},
  {40, "CEffectChange", 8, "p1=20 p3=100 p4=p3 p5=0 p6=0 p7=0 p8=0", kSelf,
   {.finish = kCounterToTotal, .required = 2}},
  {42, "CEffectKira", 6, "p2=20 p3=32 p4=32 p5=W-64 p6=H-64", kPlain, {.total = kSceneTotal}},
  {43, "CEffectMozaic", 7, "p1=10000 p2=16 p3=16 p4=0 p5=0 p6=W p7=H", kPlain, {.groupFrom = 4}},
  {48, "CEffectBossDeath", 11, "p1=20 p2=0 p3=8 p4=p3 p5=0 p6=0 p7=0 p8=50 p9=p8 p10=0 p11=0", kSelf,
   {.finish = kDisappear}},
  {50, "CEffectGradation", 18, "p1=20 p2=0 p3=0 p4=0 p5=255 p6=255 p7=255 p8..p16=0 p17=H", kPlain},
  {51, "CEffectTaiyo", 10,
   "p1=20 p2=10 p2>=1 p2<=20 p3=120 p4=H-40 p5=-100 p6=-100 p7=W-200 p8=H*3/4 p9=W/2 p10=H/2", kPlain},
  {52, "CEffectMove", 1, "p1=20", kPlain, {.finish = kSettleMove}},
  {54, "CEffectFill", 4, "p1=20 p2=0 p3=p2 p4=p3", kSelf},
  {55, "CEffectOldFilm", 13,
   "p2=0 p3=0 p4=W p5=H p6=3 p6<=10 p7=1 p7>=1 p7<=4 p8=128 p9=128 p10=128 p11=200 p12=80 p13=30", kPlain,
   {.total = kShortSceneTotal}},
  {56, "CEffectRain2", 8, "p1=20 p2=5 p3=30 p4=2 p4>=1 p4<=4 p5=3 p6=0 p7=50 p8=100 p8>=1", kSelf},
  {57, "CEffectSnow2", 3, "p1=20 p2=0 p3=5", kPlain},
  {59, "CEffectSimpleWipe", 9, "p1=20 p2>=0 p3=13 p4=0 p5=0 p6=100 p7=0 p8=0 p9=0", kSelf, {.required = 2}},
  {60, "CEffectMaskWipe", 10, "p1=20 p2=12 p4=1 p5..p8=0 p9=100 p10=0", kSelf,
   {.finish = kCounterToTotal, .required = 3}},
  {61, "CEffectSpecialMove", 17,
   "p1=20 p2=0 p3=1 p4=1 p5=p1 p6..p11=0 p12=100 p13=p12 p14=p4 p15=p5 p16=p6 p17=p7 p18:=0 p19:=0", kSelf},
  {62, "CEffectBezierMove", 11, "p1=1 p2=0 p3=0 p4=200 p5=-100 p6=300 p7=-200 p8=400 p9=100 p10=0 p11=0", kSelf},
  {63, "CEffectKomaAnime", 16, "p1=20 p2=64 p3=64 p4=1 p5=0 p6=0 p7=p5 p8=p6 p9=0 p10=0 p11=100 p12=100 p13..p15=0",
   kSelf},
  {64, "CEffectTurn", 16, "p1=20 p2=0 p3=p2 p4=0 p5=0 p6=100 p7=p6 p8=0 p9=100 p10=p9 p11..p16=0", kSelf},
  {65, "CEffectStretchBlt", 16,
   "p1=20 p2=0 p3=0 p4=100 p5=100 p6=p4 p7=p5 p8..p10=0 p11=100 p12=p11 p13=0 p14=0", kSelf},
  {66, "CEffectBuffer", 1, "p1=20", kSelf},
  {67, "CEffectPers", 16, "p1=20 p2=0 p3=0 p4=100 p5=100 p6=0 p7=p2 p8=p3 p9=p4 p10=p5 p11=0 p12=H p13=p11 p14=p12",
   kSelf},
  {68, "CEffectCurtain", 16, "p1=20 p2=100 p3=100 p4=0 p5=p4 p6=p5 p7=0 p8=0 p9=p4 p10=p5 p11=p6 p12=0 p13=0",
   kPlain},
  {69, "CEffectHamon", 16, "p1=20 p2=0 p3=W/2 p4=H/2 p5=20 p6=30 p7=10 p8=8 p9=100 p10=100 p11=0 p12=0 p13=100",
   kSelf},
  {70, "CEffectHanabira", 24,
   "p1=20 p2=100 p3=100 p4=100 p5=0 p6=1 p7=600 p8=300 p9=100 p10=-100 p11=10 p12=0 p13=0 p15=100 p16=100 "
   "p17=100 p18=50 p19=1 p20=1 p21=0 p22=0 p23=1",
   kSelf},
  {71, "CEffectHotaru", 20,
   "p1=20 p2=100 p3=W p4=H-180 p5..p8=100 p9..p11=255 p12..p14=0 p15=100 p16=15 p17=-1 p18=20", kPlain},
  {72, "CEffectMeisai", 16, "p1=20 p2=10 p3=5 p4=p2 p5=p3 p6=0 p7=0", kSelf},
  {73, "CEffectGet", 16, "p1=20", kPlain},
  {74, "CEffectBura", 16, "p1=20 p2=W/2 p3=H/2 p4=105 p5=p4 p6=20 p7=p6 p8..p11=0 p12=p2 p13=p3", kPlain},
  // p17 is the state word "not drawn since the start".
  {75, "CEffectOnce", 16, "p1=20 p2=0 p3=1 p17:=1", kSelf},
  {76, "CEffectSlash", 6, "p1=20 p2=0 p3=0 p4=0 p5=32 p5>=1 p5<=255 p6=p5+4 p6>=p5+4", kSelf},
  {77, "CEffectBokashi", 16, "p1=20 p2=8 p3=8 p4=100 p5=p4 p6=0 p7=0", kSelf},
  {78, "CEffectKomorebi", 16, "p1=20 p2=0 p3=128 p4=p3 p5=p4 p6=p3 p7=p4 p8=p5 p9=-1 p10=0 p11=0", kPlain},
  {79, "CEffectFullAnime", 16, "p1=20 p2=0 p3=1 p4=0", kSelf},
  {80, "CEffectStaffRoll", 16,
   "p1=20 p2=1 p3=0 p4=50 p5=100 p6=100 p7=50 p8=0 p9=100 p10=200 p11=280 p12=380 p13=1 p14=0", kSelf},
  {81, "CEffectHahen", 14, "p1=20 p2=100 p3=100 p4=W/2 p5=H/2 p6=0 p7=100 p8=0 p9=0", kSelf},
  {82, "CEffectCloud", 14, "p1=9999 p2=200 p3=0 p4=50 p5=200 p6=100 p7=500 p8=100 p9..p11=0 p12=p11 p13=p12 p14=0",
   kSelf},
  {83, "CEffectBeach", 15,
   "p1=20 p2=20 p3=128 p4=192 p5=255 p6=0 p7=H p8=30 p9=43 p10=300 p11=250 p12=100 p13=100 p14=700 p15=100",
   kPlain},
  {84, "CEffectFusuma", 7, "p1=20 p2=160 p3=13 p4=0 p5=0", kSelf},
  {85, "CEffectSpeedLine", 12, "p1=20 p2=10 p3=100 p4=3 p5=30 p6=255 p7=3 p8=3 p9=0 p10=0 p11=W p12=H", kPlain},
  {86, "CEffectZantetsu", 13, "p1=20 p2=0 p3=100 p4=W/2 p5=H/2 p6=2 p7=1 p8=0 p9=0 p10=100 p11..p13=0", kSelf},
  {87, "CEffectGeoCircle", 25,
   "p1=20 p2=W/2 p3=H/2 p4=100 p5=100 p6=128 p7=128 p8=128 p9=100 p10=p2 p11=p3 p12=0 p13=0 p14=p4 p15=p5 "
   "p16=0 p17=0 p18=p6 p19=p7 p20=p8 p21=0 p22=0 p23=p9 p24=0 p25=0",
   kPlain},
  {88, "CEffectGeoPolygon", 3, "p1=0 p2=p1 p3=p2", kPlain, {.total = kShortSceneTotal}},
  {89, "CEffectGeoTorus", 33,
   "p1=20 p2=W/2 p3=H/2 p4=100 p5=100 p6=W/2 p7=H/2 p8=50 p9=50 p10=128 p11=128 p12=128 p13=100 p14=p2 p15=p3 "
   "p16=p6 p17=p7 p18=0 p19=0 p20=p4 p21=p5 p22=p8 p23=p9 p24=0 p25=0 p26=p10 p27=p11 p28=p12 p29=0 p30=0 "
   "p31=p13 p32=0 p33=0",
   kPlain},
  {90, "CEffectCharaFlash", 6, "p1=20 p2=255 p3=p2 p4=p3 p5=1 p6=1", kSelf},
  {91, "CEffectWaterFall", 8, "p1=20 p2=0 p3=0 p4=24 p5=-1 p6=100 p7=20 p8=2", kSelf},
  {92, "CEffectSoyosoyo", 13, "p1=20 p2=20 p3=10 p4=10 p5=50 p6=2 p7=1 p8=-1 p9=0 p10=0 p11=1 p12=1 p13=0", kSelf},
  {93, "CEffectGrassPlane", 12, "p1=20 p2=H/2 p3=H/2 p4=500 p5=100 p6=0 p7=100 p8=5 p9=100 p10=50 p11=20 p12=-1",
   kSelf},
  // p5 .. p8: the counter last seen, the frames elapsed in this frame, the x and the y offset.
  {94, "CEffectPoleScroll", 4, "p2=32 p3=0 p4=1 p5:=0 p6:=1 p7:=0 p8:=0", kSelf, {.total = kShortSceneTotal}},
  {95, "CEffectWaterDrop", 3, "p1=0 p2=p1 p3=p2", kSelf, {.total = kShortSceneTotal}},
  {96, "CEffectRainbow", 9, "p1=20 p2=100 p3=p2 p4=0 p5=0 p6=0 p7=1 p8=1", kSelf},
  {97, "CEffectBathWindow", 9, "p1=20 p2=20 p3=1 p4=5 p5=0 p6=0 p7=W p8=H p9=0", kSelf},
  // p14 and p15: the timer and the waiting time.
  {98, "CEffectMePachiKuchiPaku", 13,
   "p1=20 p2=32 p3=32 p4=2 p5=-1 p6=0 p7=0 p8=1 p9=40 p10=80 p11=4 p12=80 p13=0 p14:=0 p15:=0", kSelf},
  {99, "CEffectColorAddSub", 10, "p1=20 p2=0 p3=p2 p4=p3 p5=p2 p6=p3 p7=p4 p8=1 p9=0 p10=0", kSelf},
  {100, "CEffectHaikeiYure", 14, "p1=20 p2=20 p3=0 p4=25 p5=25 p6..p14=0", kSelfWhenP6Zero,
   {.finish = kReturnToIdle}},
  {101, "CEffectMoveMaskWipe", 10, "p1=20 p2=12 p4..p8=0 p9=100 p10=0", kSelf,
   {.finish = kCounterToTotal, .required = 3}},
  {102, "CEffectRain4", 9, "p1=20 p2=2 p3=500 p4=20 p5=-20 p6=W/2 p7=H/2 p8=0 p9=60", kSelf},
  {103, "CEffectTarget1", 16, "p1=20 p2=W/4 p3=H/4 p4=W/2 p5=H/2 p6=1 p7=255 p8=255 p9=255 p10..p13=0 p14=50",
   kPlain},
  {104, "CEffectKonoha", 16, "p2=32 p3=32 p4=1 p5=1 p6=100 p7=3 p8=7 p9=15 p10=0 p11=1000 p12=0 p13=W/2 p14=H/2",
   kSelf, {.total = kLongTotal}},
  {105, "CEffectMovieWarp", 16,
   "p1=20 p2=W/2 p3=H/2 p4=180 p5..p7=0 p8=100 p9=p8 p10=0 p11=0 p12=100 p13=p12 p14=0 p15=0", kSelf},
  {106, "CEffectNoise", 16, "p1=20 p2=2 p3=32 p4=2 p5=40 p6=50 p7=50 p8=0 p9=0 p10=100 p11=p10 p12=0 p13=0", kSelf},
  {107, "CEffectCharaRaster", 16, "p1=20 p2=32 p3=10 p4=100 p5=0 p6=0 p7=100 p8=p7 p9=0 p10=0", kSelf},
  {108, "CEffectHae", 16, "p2=32 p3=32 p4=1 p4<=16 p5=0 p6=1 p7=1 p8=1 p9=30 p10=0 p11=10", kSelf,
   {.total = kLongTotal}},
  // p17 and p18 (words 45 and 46): the lamp state and its countdown.
  {109, "CEffectOldLamp", 16, "p2=20 p3=0 p4=40 p5=1 p6=1 p7=0 p17:=0 p18:=0", kSelf, {.total = kLongTotal}},
  {110, "CEffectCharaGhost", 16, "p1=20 p2=200 p3=0 p4=100 p5=-100 p6=0 p7=0", kSelf},
  {111, "CEffectFish", 16,
   "p2=1 p2<=40 p3=32 p4=32 p5=0 p6=0 p7=W p8=H p9=1 p10=1 p11=1 p12=1 p13=3 p13>=p12 p14=100", kSelf,
   {.total = kLongTotal}},
  {112, "CEffectCharaMetal", 16, "p1=20 p2=0 p3=64 p4=25 p5=0 p6=0 p7=255 p8=p7 p9=p8", kSelf},
  {113, "CEffectLupin", 4, "p1=20 p2=0 p3=p2 p4=p3", kSelf, {.total = kShortSceneTotal}},
  {114, "CEffectGeoBox", 24,
   "p1=20 p2=0 p3=0 p4=100 p5=100 p6=p4 p7=p5 p8=128 p9=128 p10=128 p11=p8 p12=p9 p13=p10 p14=W/2 p15=H/2 "
   "p16=p14 p17=p15",
   kPlain},
  {115, "CEffectGeoCircleAdd", 25,
   "p1=20 p2=W/2 p3=H/2 p4=100 p5=100 p6=128 p7=128 p8=128 p9=100 p10=p2 p11=p3 p12=0 p13=0 p14=p4 p15=p5 "
   "p16=0 p17=0 p18=p6 p19=p7 p20=p8 p21=0 p22=0 p23=p9 p24=0 p25=0",
   kPlain},
  {116, "CEffectGeoTorusAdd", 33,
   "p1=20 p2=W/2 p3=H/2 p4=100 p5=100 p6=W/2 p7=H/2 p8=50 p9=50 p10=128 p11=128 p12=128 p13=100 p14=p2 p15=p3 "
   "p16=p6 p17=p7 p18=0 p19=0 p20=p4 p21=p5 p22=p8 p23=p9 p24=0 p25=0 p26=p10 p27=p11 p28=p12 p29=0 p30=0 "
   "p31=p13 p32=0 p33=0",
   kPlain},
  {117, "CEffectGeoPolygonAdd", 3, "p1=0 p2=p1 p3=p2", kPlain, {.total = kShortSceneTotal}},
  {118, "CEffectGeoBoxAdd", 24,
   "p1=20 p2=0 p3=0 p4=100 p5=100 p6=p4 p7=p5 p8=128 p9=128 p10=128 p11=p8 p12=p9 p13=p10 p14=W/2 p15=H/2 "
   "p16=p14 p17=p15",
   kPlain},
  {119, "CEffectBSpline2", 9, "p1=1 p2=0 p3=0 p4=200 p5=-200 p6=400 p7=100 p8=0 p9=0", kSelf},
  {120, "CEffectColorBalance", 14, "p1=20 p2=0 p3=p2 p4=p3 p5=p2 p6=p3 p7=p4 p8=1 p9..p14=0", kSelf},
  {121, "CEffectDualMask", 12, "p1=20 p2=13 p3=100 p4=p3 p5..p9=0 p10=255 p11=255 p12=255", kSelf},
  {122, "CEffectClipZoomIn", 20,
   "p1=20 p2=W/4 p3=H/4 p4=W/2 p5=H/2 p6=0 p7=0 p8=100 p9=0 p10=p2+p4/2 p11=p3+p5/2 p12=-60 p13=-40 p14=0 "
   "p15=p10 p16=p11 p17=p12 p18=p13 p19=0 p20=0",
   kSelf},
  {123, "CEffectCharaMaskAppear", 8, "p1=20 p3=1 p4=0 p5=0 p6=0 p7=100 p8=0", kSelf,
   {.finish = kCounterToTotal, .required = 2}},
};
// clang-format on

constexpr size_t kRowCount = std::size(kSources);
// BuildIndex maps ids through these rows, so the count also sizes kRows.
static_assert(kRowCount == 104, "the effect table has 104 ids");

// Not constexpr: a compile-time read that reaches it stops the build with `why` in the message.
[[noreturn]] void RejectStartText(const char* why) {
  (void)why;
  // Every caller is consteval, so at run time this is never reached.
  std::abort();
}

// A cursor over one start text. Tokens are matched greedily with no backtracking, and spaces are
// skipped only in AtEnd, between rules.
class RuleReader {
 public:
  consteval explicit RuleReader(std::string_view text) : text_(text) {}

  consteval bool AtEnd() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    return pos_ >= text_.size();
  }
  consteval bool Take(std::string_view token) {
    // At the end of the text substr gives an empty view, so any non-empty token fails; pos_ moves
    // only on a match.
    if (text_.substr(pos_, token.size()) != token) return false;
    pos_ += token.size();
    return true;
  }
  consteval bool PeekDigit() const { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
  consteval int Number() {
    if (!PeekDigit()) RejectStartText("a number is expected");
    int64_t n = 0;
    while (PeekDigit()) {
      // The check after each digit keeps n at most INT32_MAX before the next multiply by 10, so
      // the int64 never overflows.
      n = n * 10 + (text_[pos_++] - '0');
      if (n > std::numeric_limits<int32_t>::max()) RejectStartText("a number is too large");
    }
    return static_cast<int>(n);
  }
  consteval int Parameter() {
    if (!Take("p")) RejectStartText("a parameter pN is expected");
    const int n = Number();
    // Parameters are 1-based: p1 is the first value a script passes.
    if (n < 1 || n > kMaxEffectParameters) RejectStartText("a parameter number is outside 1 .. 224");
    return n;
  }
  // An integer, W, H, R or pN, times or divided by integers.
  consteval void Term(int sign, start_rule::Value* value) {
    start_rule::Term term;
    int64_t factor = 1;
    // A leading number without "*" is a plain constant: "p6=p5+4" gives one p5 term plus a
    // constant 4, and constants take no term slot.
    if (PeekDigit()) {
      factor = Number();
      if (!Take("*")) {
        value->constant += static_cast<int32_t>(sign * factor);
        return;
      }
    }
    if (Take("W")) {
      term.source = start_rule::Source::kWidth;
    } else if (Take("H")) {
      term.source = start_rule::Source::kHeight;
    } else if (Take("R")) {
      term.source = start_rule::Source::kCoverRadius;
    } else {
      term.source = start_rule::Source::kParameter;
      // A term with no W, H or R must be pN; anything else stops the build in Parameter.
      term.parameter = static_cast<uint8_t>(Parameter());
    }
    int64_t div = 1;
    while (true) {
      if (Take("*")) {
        // A term is evaluated once as v x mul / div, so "p2/2*3" would be computed as p2 x 3 / 2
        // instead of in the order written.
        if (div != 1) RejectStartText("a product after a quotient is ambiguous");
        factor *= Number();
      } else if (Take("/")) {
        div *= Number();
      } else {
        break;
      }
    }
    // The bounds keep mul and div within int16 and rule out division by zero. "H*3/4" gives mul 3
    // and div 4; "W-2*p2" gives a W term and a p2 term with mul -2.
    if (factor > 1000 || div < 1 || div > 1000) RejectStartText("a factor is outside 1 .. 1000");
    term.mul = static_cast<int16_t>(sign * factor);
    term.div = static_cast<int16_t>(div);
    // Only the term array's slots can be filled; a value needing more stops the build.
    if (value->termCount >= value->terms.size()) RejectStartText("a value has more than two terms");
    value->terms[value->termCount++] = term;
  }
  consteval start_rule::Value Value() {
    start_rule::Value value;
    // A leading minus signs the first term: "-100" becomes a constant of -100.
    int sign = Take("-") ? -1 : 1;
    Term(sign, &value);
    while (true) {
      if (Take("+")) {
        Term(1, &value);
      } else if (Take("-")) {
        Term(-1, &value);
      } else {
        break;
      }
    }
    // A value must end at the text's end or at a space, so "p1=20x" is rejected.
    if (pos_ < text_.size() && text_[pos_] != ' ') RejectStartText("a value is followed by stray text");
    return value;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Rules are parsed in text order and applied in that order by Take. A default that reads an
// earlier parameter therefore sees that parameter's settled value, and a clamp after a default
// bounds it: in row 27, "p4=1 p4<=16" caps a given or default p4 at 16.
consteval EffectCatalogueRow BuildRow(const RowSource& source) {
  EffectCatalogueRow row;
  row.id = source.id;
  row.className = source.className;
  row.max = source.max;
  row.startText = source.start;
  row.picture = source.picture;
  row.finish = source.more.finish;
  row.finishParameter = source.more.finishParameter;
  row.required = source.more.required;
  row.forcedTotal = source.more.total;
  row.groupFrom = source.more.groupFrom;
  // lastStored grows only through ":=" rules, which may name state words above the limit: row 98
  // has limit 13 and p14:=0 p15:=0, so it stores up to p15.
  row.lastStored = source.max;
  if (row.max < 0 || row.max > kMaxEffectParameters) RejectStartText("the parameter limit is outside 0 .. 224");
  if (row.required > row.max || row.groupFrom > row.max) RejectStartText("a count lies beyond the limit");
  RuleReader reader(source.start);
  while (!reader.AtEnd()) {
    const int first = reader.Parameter();
    // A range expands to one rule per parameter, all with the same value: "p5..p8=0" gives four
    // defaults.
    const int last = reader.Take("..") ? reader.Parameter() : first;
    start_rule::Kind kind = start_rule::Kind::kDefault;
    if (reader.Take(">=")) {
      kind = start_rule::Kind::kAtLeast;
    } else if (reader.Take("<=")) {
      kind = start_rule::Kind::kAtMost;
    } else if (reader.Take(":=")) {
      kind = start_rule::Kind::kSet;
    } else if (reader.Take("=")) {
      kind = start_rule::Kind::kDefault;
    } else {
      RejectStartText("=, >=, <= or := is expected");
    }
    const start_rule::Value value = reader.Value();
    if (last < first) RejectStartText("a parameter range runs backwards");
    for (int n = first; n <= last; ++n) {
      if (kind == start_rule::Kind::kSet) {
        // Only ":=" may reach past the limit, because it sets state words the script never passes.
        row.lastStored = std::max(row.lastStored, n);
      } else if (n > row.max) {
        RejectStartText("a rule names a parameter beyond the row's limit");
      }
      if (kind == start_rule::Kind::kDefault) {
        // A default reads parameters that already hold their own defaults.
        for (int t = 0; t < value.termCount; ++t) {
          const start_rule::Term& term = value.terms[static_cast<size_t>(t)];
          // A default may not read itself or any later parameter, since those have not been
          // settled yet when it runs. In row 9, "p11=p7" reads an earlier parameter and is
          // accepted.
          if (term.source == start_rule::Source::kParameter && term.parameter >= n) {
            RejectStartText("a default reads a later parameter");
          }
        }
      }
      if (row.ruleCount >= start_rule::kMaxRules) RejectStartText("a row has too many rules");
      // One rule per parameter, so a range of four uses four of the row's kMaxRules slots.
      row.rules[static_cast<size_t>(row.ruleCount++)] = {kind, static_cast<uint8_t>(n), value};
    }
  }
  return row;
}

consteval std::array<EffectCatalogueRow, kRowCount> BuildRows() {
  std::array<EffectCatalogueRow, kRowCount> rows{};
  for (size_t i = 0; i < kRowCount; ++i) {
    if (kSources[i].id < 0 || kSources[i].id >= kEffectTableSize) RejectStartText("an id is outside 0 .. 255");
    // Strictly increasing ids rule out duplicates, so every id has at most one row in BuildIndex.
    if (i > 0 && kSources[i].id <= kSources[i - 1].id) RejectStartText("the rows are not in increasing id order");
    rows[i] = BuildRow(kSources[i]);
  }
  return rows;
}

// Built during constant evaluation: any RejectStartText reached on any row makes this initialiser
// ill-formed and stops the build.
constexpr std::array<EffectCatalogueRow, kRowCount> kRows = BuildRows();

consteval std::array<int16_t, kEffectTableSize> BuildIndex() {
  std::array<int16_t, kEffectTableSize> index{};
  // -1 marks an id with no row, such as 3 .. 7 or 16.
  index.fill(-1);
  for (size_t i = 0; i < kRowCount; ++i) index[static_cast<size_t>(kRows[i].id)] = static_cast<int16_t>(i);
  return index;
}

constexpr std::array<int16_t, kEffectTableSize> kIndex = BuildIndex();

// Saturates instead of wrapping: any value above INT32_MAX becomes INT32_MAX.
int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// The rows in increasing id order.
std::span<const EffectCatalogueRow> GetEffectCatalogue() { return kRows; }

const EffectCatalogueRow* FindEffectRow(int id) {
  // Negative, too large and unlisted ids all give null; CCommonEffect replaces null with its own
  // unlisted row.
  if (id < 0 || id >= kEffectTableSize) return nullptr;
  const int i = kIndex[static_cast<size_t>(id)];
  return i < 0 ? nullptr : &kRows[static_cast<size_t>(i)];
}

int CoverRadius(ScreenSize screen) {
  const int64_t w = screen.width, h = screen.height;
  // The radius is the largest r with r x r <= w^2 + (h^2 / 4, rounded down). On 640 x 480 that
  // square is 409600 + 57600 = 467200; 683^2 = 466489 fits and 684^2 = 467856 does not, so the
  // radius is 683.
  const int64_t square = w * w + h * h / 4;
  if (square <= 0) return 0;
  // The two loops after this correct any rounding in the double square root, so r is the exact
  // integer floor. A square of 0 or less gives 0.
  int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(square)));
  while (r * r > square) --r;
  while ((r + 1) * (r + 1) <= square) ++r;
  return ToInt32(r);
}

int32_t EffectParameters::Evaluate(const start_rule::Value& value, ScreenSize screen) const {
  // 64 bits: parameters from scripts may be anywhere in the int range, and W - 2 * p2 must not wrap.
  int64_t sum = value.constant;
  for (int t = 0; t < value.termCount; ++t) {
    const start_rule::Term& term = value.terms[static_cast<size_t>(t)];
    int64_t v = 0;
    switch (term.source) {
      case start_rule::Source::kWidth:
        v = screen.width;
        break;
      case start_rule::Source::kHeight:
        v = screen.height;
        break;
      case start_rule::Source::kCoverRadius:
        v = CoverRadius(screen);
        break;
      case start_rule::Source::kParameter:
        // Reads the current value: given, already defaulted, or 0 if neither.
        v = (*this)[term.parameter];
        break;
    }
    // v fits in 32 bits and |mul| is at most 1000, so the product stays well inside 64 bits.
    sum += v * term.mul / term.div;
  }
  return ToInt32(sum);
}

bool EffectParameters::Take(const EffectCatalogueRow& row, int count, const int32_t* values, ScreenSize screen) {
  // A null array counts as no parameters given, whatever count says.
  const int given = values == nullptr ? 0 : std::clamp(count, 0, kMaxEffectParameters);
  // Fails before p_ is touched, so a failed Take leaves the object as it was.
  if (given < row.required) return false;
  // Parameters neither given nor named by a rule read 0.
  p_.fill(0);
  // Values past the row's limit are dropped.
  given_ = std::min(given, row.max);
  // Row 43 has limit 7 and groupFrom 4: with 5 values given only p1..p3 are kept and p4..p7 take
  // their defaults 0, 0, W, H; with all 7 given every value is kept.
  if (row.groupFrom > 0 && given_ < row.max) given_ = std::min(given_, row.groupFrom - 1);
  // values[0] is p1; slot 0 of p_ is not written here.
  for (int n = 1; n <= given_; ++n) p_[static_cast<size_t>(n)] = values[n - 1];
  for (int i = 0; i < row.ruleCount; ++i) {
    const start_rule::Rule& rule = row.rules[static_cast<size_t>(i)];
    int32_t& p = p_[static_cast<size_t>(rule.parameter)];
    switch (rule.kind) {
      case start_rule::Kind::kDefault:
        // A default applies only when Given says the script did not pass this parameter.
        if (!Given(rule.parameter)) p = Evaluate(rule.value, screen);
        break;
      case start_rule::Kind::kAtLeast:
        // Clamps apply to given and defaulted values alike. In row 76, a given p5 of 300 becomes
        // 255; p6 then defaults to p5 + 4 = 259 and is held at least that high.
        p = std::max(p, Evaluate(rule.value, screen));
        break;
      case start_rule::Kind::kAtMost:
        p = std::min(p, Evaluate(rule.value, screen));
        break;
      case start_rule::Kind::kSet:
        // Overwrites even a value the script gave.
        p = Evaluate(rule.value, screen);
        break;
    }
  }
  // Set only when Take succeeds; StoreStart writes p1 up to this.
  lastStored_ = row.lastStored;
  return true;
}

}  // namespace qvx
