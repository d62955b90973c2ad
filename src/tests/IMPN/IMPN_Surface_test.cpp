/*
 * Tests of IMPN_Surface, fed with plates that the JobTreeFiles fixture writes as small files and
 * opens back as separations. AddPlates writes one file per Plate and hands each to Add or to
 * Append. Selected and JobTreeFiles::InkNames then read the separations back in lay-down order.
 * The cases check ordering by print order or by colour, the ink summary string, choosing the
 * newest plate of each print order, and page geometry taken from the first appended file and
 * clamped into long. They also check stamps after a reorder, tiles kept over a second Init,
 * selection and comparison, and waiting for a background build.
 */
#include "GLIB/GLIB_Math.h"
#include "IMPN/IMPN_BackgroundBuild.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_TiledImage.h"

#include "JobTreeFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace PreviewFixture;

namespace {
// One plate's job fields; a null printTime leaves the file's print time as SmallFile made it, and
// an empty printOrder leaves the file with none.
struct Plate {
  char const* ink;
  std::uint16_t color;
  std::optional<std::uint16_t> printOrder;
  char const* printTime;
};

// Adds one file per plate, in the order given.
void AddPlates(IMPN_Surface& surface, std::vector<Plate> const& plates, bool append = false) {
  // n restarts at 0 on each call, so a second call in one test writes plate0.tif, plate1.tif and
  // so on again.
  int n = 0;
  for (Plate const& p : plates) {
    PreviewFile file = JobTreeFiles::SmallFile("Job", 0, p.ink, p.color);
    file.job.printOrder = p.printOrder;
    if (p.printTime)
      file.job.printTime = std::string(p.printTime);
    // The flag chooses Append over Add; TakesPageGeometryFromTheFirstFile shows that only appended
    // files bring type-safety boxes.
    auto krx = JobTreeFiles::WriteAndOpen("plate" + std::to_string(n++) + ".tif", file);
    if (append)
      surface.Append(*krx);
    else
      surface.Add(*krx);
  }
}

// Each selected plate shows as its ink name, "@" and the two characters at offset 11 of its print
// time, the hour: kOld gives "10" and kNew "11", so "M@11" is the magenta plate printed at 11:00.
std::vector<std::string> Selected(IMPN_Surface const& surface) {
  std::vector<std::string> inks;
  for (IMPN_Separation const* s : surface.GetSeparations())
    if (s->GetSelectedState() == kIMPN_ButtonOn)
      inks.push_back(s->GetInkName() + "@" + s->GetPrintTime().substr(11, 2));
  return inks;
}

// kNew is one day and one hour after kOld, 90000 seconds, the print-time difference
// SelectionAndComparison expects.
char const* const kOld = "2005:01:01 10:00:00";
char const* const kNew = "2005:01:02 11:00:00";

// Edges read as top, left, bottom, right; the page is 100 long and 200 wide with inclusive edges,
// top 100 giving the rows 100 to 199.
Page TestPage(std::uint16_t number, std::uint32_t top) {
  Page page;
  page.number = number;
  page.orientation = 2;
  page.position = {top, 100, top + 99, 299};
  // Bleed reaches 10 past the position on every side, the largest bleed 20, and type safety lies 5
  // inside.
  page.bleed = {top - 10, 90, top + 109, 309};
  page.maxBleed = {top - 20, 80, top + 119, 319};
  page.typeSafety = Edges{top + 5, 105, top + 94, 294};
  return page;
}
}  // namespace

// Sorted by print order, plates of equal order keep the order they were added in: B and D both
// have 2, and B came first.
TEST(Surface, LayDownOrder) {
  IMPN_Surface byPrintOrder(true);
  AddPlates(
      byPrintOrder,
      {{"B", 4, 2, nullptr}, {"A", 1, 1, nullptr}, {"C", 2, 3, nullptr}, {"D", 3, 2, nullptr}});
  EXPECT_EQ(JobTreeFiles::InkNames(byPrintOrder), (std::vector<std::string>{"A", "B", "D", "C"}));

  // Sorted by colour instead, the codes 1, 2 and 4 come first in that order and the code-0 spot
  // plate comes last.
  IMPN_Surface byColour(false);
  AddPlates(byColour, {{"Black", 4, {}, nullptr},
                       {"Cyan", 1, {}, nullptr},
                       {"Spot", 0, {}, nullptr},
                       {"Magenta", 2, {}, nullptr}});
  EXPECT_EQ(JobTreeFiles::InkNames(byColour),
            (std::vector<std::string>{"Cyan", "Magenta", "Black", "Spot"}));
  // Every separation is parented to the surface it was added to.
  EXPECT_EQ(byColour.ToString(), "CMK1");
  for (IMPN_Separation const* s : byColour.GetSeparations())
    EXPECT_EQ(s->GetParent(), &byColour);
}

// The summary follows the sorted colours, not the order of adding: Black was added before Cyan and
// still comes second.
TEST(Surface, DescribesItsInks) {
  IMPN_Surface surface(true);
  AddPlates(surface, {{"Black", 4, {}, nullptr}, {"Cyan", 1, {}, nullptr}});
  EXPECT_EQ(surface.ToString(), "CK");
  AddPlates(surface, {{"Yellow", 3, {}, nullptr},
                      {"Magenta", 2, {}, nullptr},
                      {"S1", 0, {}, nullptr},
                      {"S2", 0, {}, nullptr},
                      {"Red", 5, {}, nullptr}});
  EXPECT_EQ(surface.ToString(), "CMYK12");
}

// Each case adds its plates, selects the most recent, and checks which plates are selected, the
// surface's own state, and that SelectRecent left the lay-down order alone.
TEST(Surface, SelectsTheNewestPlateOfEveryPrintOrder) {
  struct Case {
    char const* name;
    std::vector<Plate> plates;
    std::vector<std::string> selected;  // in lay-down order
    IMPN_ButtonState state;
  } const cases[] = {
      {"two runs of CMYK",
       {{"C", 1, 1, kOld},
        {"M", 2, 2, kOld},
        {"Y", 3, 3, kOld},
        {"K", 4, 4, kOld},
        {"C", 1, 1, kNew},
        {"M", 2, 2, kNew},
        {"Y", 3, 3, kNew},
        {"K", 4, 4, kNew}},
       {"C@11", "M@11", "Y@11", "K@11"},
       kIMPN_ButtonMixed},
      // One plate output again: the other plates of the first run stay selected.
      {"one plate re-output",
       {{"C", 1, 1, kOld},
        {"M", 2, 2, kOld},
        {"Y", 3, 3, kOld},
        {"K", 4, 4, kOld},
        {"M", 2, 2, kNew}},
       {"C@10", "M@11", "Y@10", "K@10"},
       kIMPN_ButtonMixed},
      {"distinct inks without print order",
       {{"C", 1, {}, kOld}, {"M", 2, {}, kNew}, {"S", 0, {}, kOld}},
       {"C@10", "M@11", "S@10"},
       kIMPN_ButtonOn},
      {"spot re-output without print order",
       {{"S", 0, {}, kOld}, {"K", 4, {}, kOld}, {"S", 0, {}, kNew}},
       {"K@10", "S@11"},
       kIMPN_ButtonMixed},
      {"nameless plates cannot be told apart",
       {{"", 0, {}, kNew}, {"", 0, {}, kOld}},
       {"@11", "@10"},
       kIMPN_ButtonOn},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    IMPN_Surface surface(true);
    AddPlates(surface, c.plates);
    // Taken before SelectRecent so that the final check can show it changed selection only.
    std::vector<std::string> const before = JobTreeFiles::InkNames(surface);
    surface.SelectRecent();
    EXPECT_EQ(Selected(surface), c.selected);
    EXPECT_EQ(surface.GetSelectedState(), c.state);
    EXPECT_EQ(JobTreeFiles::InkNames(surface), before);
  }
  // Set to On first, so the Off that follows can only come from SelectRecent on a surface with no
  // plates.
  IMPN_Surface empty(true);
  empty.SetSelectedState(kIMPN_ButtonOn);
  empty.SelectRecent();
  EXPECT_EQ(empty.GetSelectedState(), kIMPN_ButtonOff);
}

TEST(Surface, TakesPageGeometryFromTheFirstFile) {
  PreviewFile file = JobTreeFiles::SmallFile();
  // The press sheet's rectangle, given as top, left, width, length, uses exclusive edges: 520 − 20
  // = 500 wide and 410 − 10 = 400 long.
  file.job.pressSheet = Edges{10, 20, 410, 520};
  file.job.pages = {TestPage(1, 100), TestPage(2, 300)};
  file.job.pages[0].clipPaths = {{{5, 50}, {-3, 60}, {40, 7}}, {}};
  file.job.pages[1].clipPaths = {{{1, 1}}};
  auto krx = JobTreeFiles::WriteAndOpen("pages.tif", file);

  IMPN_Surface appended(true);
  appended.Append(*krx);
  EXPECT_EQ(appended.GetPressSheetRect(), IMPN_RectT<long>(10, 20, 500, 400));
  ASSERT_EQ(appended.GetPageEdges().size(), 2u);
  EXPECT_EQ(appended.GetPageEdges()[1].pageNumber, 2);
  EXPECT_EQ(appended.GetPageEdges()[1].orientation, 2);
  // Pages use inclusive edges: 299 − 100 + 1 = 200 wide and 399 − 300 + 1 = 100 long for the page
  // at top 300.
  EXPECT_EQ(appended.GetPageEdges()[1].rect, IMPN_RectT<long>(300, 100, 200, 100));
  EXPECT_EQ(appended.GetBleedRects()[0], IMPN_RectT<long>(90, 90, 220, 120));
  EXPECT_EQ(appended.GetMaxBleedRects()[0], IMPN_RectT<long>(80, 80, 240, 140));
  ASSERT_TRUE(appended.HasClipPaths());
  ASSERT_EQ(appended.GetClipPaths().size(), 2u);
  ASSERT_EQ(appended.GetClipPaths()[0].size(), 1u);  // the empty path is left out
  // Points are x then y, so the top is the least y, 7, and the left the least x, −3; the width 40
  // − (−3) = 43 and the length 60 − 7 = 53 take no +1, unlike the pages.
  EXPECT_EQ(appended.GetClipPaths()[0][0].bounds, IMPN_RectT<long>(7, -3, 43, 53));
  EXPECT_EQ(appended.GetClipPaths()[0][0].points.size(), 3u);
  // A single point gives bounds of zero width and length at that point.
  EXPECT_EQ(appended.GetClipPaths()[1][0].bounds, IMPN_RectT<long>(1, 1, 0, 0));
  ASSERT_TRUE(appended.HasTypeSafetyBoxes());
  EXPECT_EQ(appended.GetTypeSafetyRects()[0], IMPN_RectT<long>(105, 105, 190, 90));

  // Files sorted by the job tree carry no type-safety boxes.
  IMPN_Surface added(true);
  added.Add(*krx);
  EXPECT_FALSE(added.HasTypeSafetyBoxes());
  EXPECT_TRUE(added.GetTypeSafetyRects().empty());

  // A later file does not change the geometry.
  PreviewFile other = JobTreeFiles::SmallFile();
  other.job.pressSheet = Edges{0, 0, 5, 5};
  auto second = JobTreeFiles::WriteAndOpen("pages2.tif", other);
  // The press sheet of this second file is 5 × 5; it shows only after Clear.
  appended.Append(*second);
  EXPECT_EQ(appended.GetPressSheetRect(), IMPN_RectT<long>(10, 20, 500, 400));
  EXPECT_EQ(appended.GetPageEdges().size(), 2u);

  // Cleared, the surface forgets all of it; the next first file sets it afresh.
  appended.Clear();
  EXPECT_FALSE(appended.HasSeparations());
  EXPECT_EQ(appended.GetPressSheetRect(), IMPN_RectT<long>());
  EXPECT_TRUE(appended.GetPageEdges().empty());
  EXPECT_TRUE(appended.GetBleedRects().empty());
  EXPECT_TRUE(appended.GetMaxBleedRects().empty());
  EXPECT_TRUE(appended.GetClipPaths().empty());
  EXPECT_TRUE(appended.GetTypeSafetyRects().empty());
  EXPECT_FALSE(appended.HasClipPaths());
  EXPECT_FALSE(appended.HasTypeSafetyBoxes());
  // With the geometry forgotten, this file is now the first, so its sheet is taken and, having no
  // pages, it leaves the page list empty.
  appended.Append(*second);
  EXPECT_EQ(appended.GetPressSheetRect(), IMPN_RectT<long>(0, 0, 5, 5));
  EXPECT_TRUE(appended.GetPageEdges().empty());
}

// far is the largest 32-bit value, so differences leave the 32-bit range; the press sheet's width
// 0 − far = −4294967295 stays as it is where long has 64 bits and becomes the least long where it
// has 32.
TEST(Surface, EdgesOfAnySizeGiveRectanglesWithinLong) {
  // Computed in 64 bits; where long has 32 (Windows) the ends of its range stand in.
  auto within = [](std::int64_t v) {
    return static_cast<long>(MATH_Clamp<std::int64_t>(v, std::numeric_limits<long>::min(),
                                                      std::numeric_limits<long>::max()));
  };
  std::uint32_t const far = 0xFFFFFFFF;
  std::int32_t const low = std::numeric_limits<std::int32_t>::min();
  std::int32_t const high = std::numeric_limits<std::int32_t>::max();
  PreviewFile file = JobTreeFiles::SmallFile();
  file.job.pressSheet = Edges{0, far, far, 0};
  file.job.pages = {TestPage(1, 100)};
  file.job.pages[0].position = Edges{far, 0, 0, far};
  file.job.pages[0].clipPaths = {{{low, low}, {high, high}}};
  auto krx = JobTreeFiles::WriteAndOpen("far-edges.tif", file);
  IMPN_Surface surface(true);
  surface.Append(*krx);
  EXPECT_EQ(surface.GetPressSheetRect(),
            IMPN_RectT<long>(0, within(far), within(-std::int64_t{far}), within(far)));
  EXPECT_EQ(surface.GetPageEdges()[0].rect,
            IMPN_RectT<long>(within(far), 0, within(std::int64_t{far} + 1),
                             within(1 - std::int64_t{far})));
  EXPECT_EQ(surface.GetClipPaths()[0][0].bounds,
            IMPN_RectT<long>(low, low, within(std::int64_t{high} - low),
                             within(std::int64_t{high} - low)));
}

// The stamp is 0 until Init, and the surface's print time is the mean, in seconds, of its
// separations' print times.
TEST(Surface, LayDownOrderChangesStampEverySeparation) {
  IMPN_Surface surface(true);
  EXPECT_EQ(surface.GetTimeStamp(), 0u);
  AddPlates(surface, {{"Cyan", 1, {}, kOld}, {"Black", 4, {}, kNew}});
  surface.Init();
  std::uint32_t const initialised = surface.GetTimeStamp();
  EXPECT_GT(initialised, 0u);
  EXPECT_EQ(surface.GetPrintTimeSeconds(), (surface.GetSeparations()[0]->GetPrintTimeSeconds() +
                                            surface.GetSeparations()[1]->GetPrintTimeSeconds()) /
                                               2);

  // A reversed copy of the separation pointers, handed over as the new lay-down order.
  std::vector<IMPN_Separation*> order(surface.GetSeparations().rbegin(),
                                      surface.GetSeparations().rend());
  surface.ResetLayDownOrder(order);
  EXPECT_EQ(JobTreeFiles::InkNames(surface), (std::vector<std::string>{"Black", "Cyan"}));
  EXPECT_EQ(order.size(), 2u);  // the caller holds the old order
  for (IMPN_Separation const* s : surface.GetSeparations())
    EXPECT_GT(s->GetTimeStamp(), initialised);
}

// Init is called twice on one surface; the tile it gives must not differ from that of a tiled
// image built afresh from the same separations.
TEST(Surface, ASecondInitGivesTheTilesOfAFreshSurface) {
  // A plate inked all over: its 1:2 tile is one colour, kept and recoloured from the tile states.
  PreviewFile file = JobTreeFiles::SmallFile("Job", 0, "Black", 4);
  file.image.bits = [](std::uint32_t, std::uint32_t) { return true; };
  auto krx = JobTreeFiles::WriteAndOpen("inked.tif", file);
  IMPN_Surface surface(true);
  surface.Add(*krx);
  surface.Init();
  IMPN_TiledImage* image = surface.GetTiledImage();
  ASSERT_NE(image, nullptr);
  // Asks for the top-left 1:2 tile at the surface's current stamp and copies the three colour
  // bytes of a uniform RGB tile.
  auto colourAt = [&](IMPN_TiledImage& tiles) {
    IMPN_BitMap const* tile =
        tiles.GetTile(0, 0, kIMPN_ZoomLevel1to2, static_cast<long>(surface.GetTimeStamp()));
    EXPECT_NE(tile, nullptr);
    EXPECT_EQ(tile ? tile->kind : 0, kIMPN_BitMapUniformRGB);
    IMPN_RGBColor8 colour;
    std::memcpy(&colour, tile->pixels, 3);
    return colour;
  };
  IMPN_RGBColor8 const inked = colourAt(*image);
  // A fully inked black plate gives a colour other than the surface's paper colour.
  EXPECT_NE(inked, surface.GetColor());
  // Bound a second time, as a shared sheet is: the tiled image stays, the states go.
  surface.Init();
  EXPECT_EQ(surface.GetTiledImage(), image);
  EXPECT_EQ(colourAt(*image), inked);
  std::vector<IMPN_Separation*> separations = surface.GetSeparations();
  IMPN_RGBColor8 colour = surface.GetColor();
  IMPN_TiledImage fresh(separations, colour);
  EXPECT_EQ(colourAt(fresh), inked);
}

TEST(Surface, SelectionAndComparison) {
  IMPN_Surface front(true), back(false);
  AddPlates(front, {{"Cyan", 1, {}, kNew}, {"Black", 4, {}, kNew}});
  AddPlates(back, {{"Cyan", 1, {}, kOld}});
  front.SelectChildren(kIMPN_ButtonOn);
  front.GetSeparations()[0]->SetSelectedState(kIMPN_ButtonOff);
  // Mixed given to SelectChildren leaves the children's states as they are.
  front.SelectChildren(kIMPN_ButtonMixed);  // changes nothing
  // One child off and one on: updating from the child leaves the surface Mixed.
  front.GetSeparations()[0]->UpdateParentSelections();
  EXPECT_EQ(front.GetSelectedState(), kIMPN_ButtonMixed);
  front.SelectChildren(kIMPN_ButtonOn);
  front.UpdateParentSelections();
  EXPECT_EQ(front.GetSelectedState(), kIMPN_ButtonOn);

  // front was made with true and back with false; identity order puts front first.
  EXPECT_EQ(front.CompareTo(&back, IMPN_Node::kIdentityOrder), -1);
  EXPECT_EQ(back.CompareTo(&front, IMPN_Node::kIdentityOrder), 1);
  // Both surfaces give the same result under kCountOrPrintOrder, so it returns 0.
  EXPECT_EQ(front.CompareTo(&back, IMPN_Node::kCountOrPrintOrder), 0);
  EXPECT_EQ(front.CompareTo(&back, IMPN_Node::kPrintTime), 90000);
  // Compared with nothing, every order gives 0.
  EXPECT_EQ(front.CompareTo(nullptr, IMPN_Node::kIdentityOrder), 0);
}

// Only a surface's own tiled image builds from its plates: a surface never shown (as the
// sheets of a file list that is let go) is filled and freed without waiting for a build of
// another, and one that was shown waits for the build under way.
TEST(Surface, WaitsForABackgroundBuildOnlyOnceItHasATiledImage) {
  // The first job waits on open, under this mutex, for up to 30 seconds.
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  IMPN_BackgroundBuild& build = IMPN_BackgroundBuild::Instance();
  // Held until the surface is gone; let go after a while all the same, so that a surface that
  // waits fails the test rather than stopping it.
  build.Start([&] {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(30), [&] { return open; });
  });
  {
    // Filled and destroyed within the braces while the first job still runs; it never has a tiled
    // image, as Init is never called.
    IMPN_Surface unshown(true);
    AddPlates(unshown, {{"Cyan", 1, 1, kOld}, {"Black", 4, 2, kOld}});
    unshown.SetColor(IMPN_RGBColor8(1, 2, 3));
  }
  // Still busy, so destroying the unshown surface returned without waiting for the held job.
  EXPECT_TRUE(build.IsBusy());
  {
    // open is set under the mutex before notifying, so the waiting job sees it and ends.
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
  }
  changed.notify_all();
  // Init gives this surface a tiled image, so clearing it has to wait for a build under way.
  IMPN_Surface shown(true);
  AddPlates(shown, {{"Cyan", 1, 1, kOld}});
  shown.Init();
  // Start is called only after the first job has been released; the new 20 ms job is the build
  // that Clear meets.
  build.Start([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
  // Clear returns only once that build has ended, so the build is idle by the next line.
  shown.Clear();
  EXPECT_FALSE(build.IsBusy());
}
