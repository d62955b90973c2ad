// The program with a generated sheet opened by an open-documents event: its window's activation
// shows the separations palette with the front first; the user's clicks in the palette hide a
// plate and give inks new colours, and the view's backing store and the user colour database
// show them.
#include "support/MKRX_Fixture.h"
#include "support/MKRX_ViewPixels.h"

#include "MacModalInput.h"

#include "IMPN/IMPN_ColorDBFile.h"
#include "IMPN/IMPN_ColorDatabase.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_InkSwatchControl.h"
#include "MKRX/MKRX_Main.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SeparationPanel.h"
#include "MKRX/MKRX_SeparationPanelView.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_SurfacePanel.h"
#include "PPXA/PPXA_ViewUtils.h"
#include "PreviewFileWriter.h"

#include <HIServices/ColorPicker.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/HIView.h>
#include <StandInTest/Script.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <StandInTest/Views.h>
#include <StandInTest/Dialogs.h>

namespace {

using MKRX_SeparationPaletteEndToEndTest = MKRX_Fixture;

// Plates of one 512 x 512 sheet, each inked over columns [left, right).
std::vector<std::string> WritePlates(std::filesystem::path const& folder) {
  struct Plate {
    const char* ink;
    std::uint16_t code;
    bool front;
    std::uint32_t left, right;
  };
  const Plate plates[] = {{"Cyan", 1, true, 0, 200},
                          {"Black", 4, true, 240, 400},
                          {"Mystery Spot", 0, true, 150, 250},
                          {"Black", 4, false, 0, 512}};
  std::vector<std::string> paths;
  int n = 0;
  for (Plate const& plate : plates) {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
    file.job.surface = plate.front ? 0 : 1;
    file.job.inkName = plate.ink;
    file.job.color = plate.code;
    std::uint32_t const left = plate.left, right = plate.right;
    file.image.bits = [left, right](std::uint32_t x, std::uint32_t) {
      return x >= left && x < right;
    };
    paths.push_back((folder / ("e2e" + std::to_string(++n) + ".krx")).string());
    PreviewFixture::Write(paths.back(), file);
  }
  return paths;
}

// A press and release at the middle of a view.
void ScriptClick(HIViewRef view) {
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(view, &bounds);
  CGPoint global = CGPointMake(0, 0);
  PPXA::ViewUtils::HIViewToGlobalPoint(
      view, CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)), &global);
  for (StandIn_InputKind kind : {StandIn_InputKind::MouseDown, StandIn_InputKind::MouseUp}) {
    StandIn_Input click;
    click.kind = kind;
    click.global = global;
    StandIn_ScriptInput(click);
  }
}

int Channel(std::uint32_t pixel, int shift) {
  return static_cast<int>((pixel >> shift) & 0xFF);
}

TEST_F(MKRX_SeparationPaletteEndToEndTest, WhatTheUserDoesInThePaletteShowsInTheView) {
  std::vector<std::string> const files = WritePlates(FilesFolder());
  std::vector<const char*> argv = {"HalvorenKRXMac"};
  for (std::string const& file : files)
    argv.push_back(file.c_str());

  int step = 0;
  MKRX_SheetWindow* sheetWindow = nullptr;
  MKRX_SheetPanel* panel = nullptr;
  // The view's pixel at an image point (1:1, no scroll) as the window shows it.
  auto shown = [&](long x, long y) {
    MKRX_SheetView& view = *sheetWindow->GetSheetView();
    EXPECT_EQ(noErr, StandIn_WindowRender(sheetWindow->GetSysWindow()));
    HIPoint p = CGPointMake(x - view.ImageOrigin().x, y - view.ImageOrigin().y);
    HIViewConvertPoint(&p, view.GetSysView(), nullptr);
    return StandIn_WindowPixel(sheetWindow->GetSysWindow(), static_cast<int>(p.x),
                               static_cast<int>(p.y)) &
           0xFFFFFFu;
  };
  auto row = [&](const char* ink) -> MKRX_SeparationPanel* {
    for (MKRX_SeparationPanel* r : panel->GetSeparationPanelView(true)->GetPanels())
      if (r->GetSeparation()->GetInkName() == ink)
        return r;
    return nullptr;
  };
  // Until the program gets where a step waits for, the script gives it a little more time.
  MKRX_Patience patience;
  // Columns that only one plate inks.
  long const cyanOnly = 50, spotOnly = 220, blackOnly = 300, y = 100;
  auto screenColour = [](const CMCMYKColor& recipe) {
    IMPN_CMYKColor16 cmyk(recipe.cyan, recipe.magenta, recipe.yellow, recipe.black);
    IMPN_RGBColor8 const rgb = IMPN_ColorDatabase::IMPNCMYKToRGB(cmyk);
    return static_cast<std::uint32_t>(rgb.red << 16 | rgb.green << 8 | rgb.blue);
  };
  std::uint32_t magenta = 0;
  // The picker's answer, typed after the click that opens it: the numbers of its fields (red,
  // green and blue, or cyan, magenta, yellow and black), Tab between them, then OK.
  auto scriptPick = [](std::initializer_list<const char*> numbers) {
    std::string keys;
    for (const char* number : numbers)
      keys += (keys.empty() ? "" : "\t") + std::string(number);
    keys += "\r";
    for (const char* c = keys.c_str(); *c; ++c) {
      const UInt32 code = *c == '\t' ? 48 : *c == '\r' ? 36 : StandIn_KeyCodeOf(UniChar(*c));
      for (const StandIn_Input& input : MacModalInput::KeyStroke(code, UniChar(*c), 0))
        StandIn_ScriptInput(input);
    }
  };

  MKRX_WatchedScript script([&] {
    // While the colour picker is up, the keys typed into it play on.
    if (GetFrontWindowOfClass(kMovableModalWindowClass, true) != nullptr)
      return;
    switch (step) {
      case 0: {
        WindowRef window = FrontNonFloatingWindow();
        sheetWindow = dynamic_cast<MKRX_SheetWindow*>(PPXA::Window::GetWindowObject(window));
        if (!patience.Arrived(sheetWindow != nullptr))
          return;  // not yet open
        step = 1;
        MKRX_SeparationWindow* palette = MKRX_PaletteManager::GetSeparationWindow();
        ASSERT_NE(nullptr, palette);
        EXPECT_TRUE(palette->IsVisible());
        panel = palette->GetPanel();
        ASSERT_EQ(sheetWindow->GetSheetPanel(), panel);
        // The window's plates, the front's header and column first.
        EXPECT_EQ(3u, panel->GetSeparationPanelView(true)->GetPanels().size());
        EXPECT_EQ(1u, panel->GetSeparationPanelView(false)->GetPanels().size());
        EXPECT_LT(panel->GetSurfacePanel(true)->GetFrame().origin.y,
                  panel->GetSurfacePanel(false)->GetFrame().origin.y);
        std::uint32_t const black = shown(blackOnly, y);
        EXPECT_LT(Channel(black, 16) + Channel(black, 8) + Channel(black, 0), 3 * 64)
            << std::hex << black;
        ScriptClick(row("Black")->CheckBox().GetView());
        return;
      }
      case 1: {
        if (!patience.Arrived(!row("Black")->GetSeparation()->IsVisible()))
          return;
        step = 2;
        EXPECT_FALSE(row("Black")->GetSeparation()->IsVisible());
        EXPECT_EQ(0, row("Black")->GetCheckBoxValue());
        EXPECT_TRUE(MKRX_SameColor(0xFFFFFFu, shown(blackOnly, y)))
            << std::hex << shown(blackOnly, y);
        // Cyan becomes magenta: a process ink keeps a CMYK recipe, picked in percent.
        ScriptClick(row("Cyan")->Swatch()->GetSysView());
        scriptPick({"0", "100", "0", "0"});
        return;
      }
      case 2: {
        MKRX_InkSwatchControl* swatch = row("Cyan")->Swatch();
        if (!patience.Arrived(swatch->GetCMYKRecipe().magenta > 0xC000))
          return;
        step = 3;
        EXPECT_EQ(0x434D594Bu, StandIn_LastPicker().sourceSpace);  // 'CMYK'
        EXPECT_GT(swatch->GetCMYKRecipe().magenta, 0xC000);
        EXPECT_LT(swatch->GetCMYKRecipe().cyan, 0x4000);
        magenta = screenColour(swatch->GetCMYKRecipe());
        EXPECT_TRUE(MKRX_SameColor(magenta, shown(cyanOnly, y)))
            << std::hex << magenta << " vs " << shown(cyanOnly, y);
        // The unknown ink becomes orange: an RGB recipe under its name.
        ScriptClick(row("Mystery Spot")->Swatch()->GetSysView());
        scriptPick({"255", "128", "0"});
        return;
      }
      case 3: {
        IMPN_Separation const& spot = *row("Mystery Spot")->GetSeparation();
        if (!patience.Arrived(spot.GetInk().GetInkColor() == IMPN_RGBColor8(255, 128, 0)))
          return;
        step = 4;
        EXPECT_EQ(0x52474220u, StandIn_LastPicker().sourceSpace);  // 'RGB '
        EXPECT_TRUE(spot.GetInk().GetInkColor() == IMPN_RGBColor8(255, 128, 0));
        EXPECT_TRUE(MKRX_SameColor(0xFF8000u, shown(spotOnly, y)))
            << std::hex << shown(spotOnly, y);
        EXPECT_TRUE(MKRX_SameColor(magenta, shown(cyanOnly, y)));
        MKRX_ScriptKey('q', cmdKey);
        return;
      }
      default:
        return;
    }
  });
  StandIn_ScriptPause(0);
  EXPECT_EQ(0, MKRX_Main(static_cast<int>(argv.size()), argv.data(), script));
  EXPECT_EQ(4, step);
  // The user colour database on disk holds the unknown ink's RGB recipe, and nothing of Cyan.
  IMPN_ColorMap saved;
  EXPECT_TRUE(IMPN_ColorDBFile(UserDatabase().string()).LoadColors(saved));
  EXPECT_EQ(1u, saved.size());
  ASSERT_EQ(1u, saved.count("Mystery Spot"));
  EXPECT_EQ(static_cast<std::uint32_t>(kIMPN_RecipeRGB), saved["Mystery Spot"].kind);
  EXPECT_TRUE(saved["Mystery Spot"].RGB() == IMPN_RGBColor8(255, 128, 0));
}

}  // namespace
