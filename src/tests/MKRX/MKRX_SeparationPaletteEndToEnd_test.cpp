// The program with a generated sheet opened by an open-documents event: its window's activation
// shows the separations palette with the front first, and a plate the palette hides leaves the
// view's backing store.
#include "support/MKRX_Fixture.h"
#include "support/MKRX_ViewPixels.h"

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
#include "PreviewFileWriter.h"

#include <HIServices/ColorPicker.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/HIView.h>
#include <HIToolbox/StandInScript.h>

#include <filesystem>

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

// A move over the desk, so that the script has more to give.
void ScriptIdle() {
  StandIn_Input idle;
  idle.global = CGPointMake(1, 1);
  StandIn_ScriptInput(idle);
}

void ScriptQuit() {
  StandIn_Input quit;
  quit.kind = StandIn_InputKind::KeyDown;
  quit.modifiers = cmdKey;
  quit.character = 'q';
  quit.keyCode = StandIn_KeyCodeOf('q');
  StandIn_ScriptInput(quit);
  quit.kind = StandIn_InputKind::KeyUp;
  StandIn_ScriptInput(quit);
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
                               static_cast<int>(p.y));
  };
  auto row = [&](const char* ink) -> MKRX_SeparationPanel* {
    for (MKRX_SeparationPanel* r : panel->GetSeparationPanelView(true)->GetPanels())
      if (r->GetSeparation()->GetInkName() == ink)
        return r;
    return nullptr;
  };
  long const blackOnly = 300, y = 100;

  MKRX_WatchedScript script([&] {
    switch (step) {
      case 0: {
        WindowRef window = FrontNonFloatingWindow();
        sheetWindow = dynamic_cast<MKRX_SheetWindow*>(PPXA::Window::GetWindowObject(window));
        if (sheetWindow == nullptr) {
          ScriptIdle();  // not yet open
          return;
        }
        step = 1;
        MKRX_SeparationWindow* palette = MKRX_PaletteManager::GetSeparationWindow();
        ASSERT_NE(nullptr, palette);
        EXPECT_TRUE(palette->IsVisible());
        panel = palette->GetPanel();
        ASSERT_EQ(sheetWindow->GetSheetPanel(), panel);
        // The front's header and column come first.
        EXPECT_LT(panel->GetSurfacePanel(true)->GetFrame().origin.y,
                  panel->GetSurfacePanel(false)->GetFrame().origin.y);
        std::uint32_t const black = shown(blackOnly, y);
        EXPECT_LT(Channel(black, 16) + Channel(black, 8) + Channel(black, 0), 3 * 64)
            << std::hex << black;
        // The check box through the palette's own row (its click in the running program is
        // still to be made to reach the box).
        row("Black")->HideSeparation();
        sheetWindow->GetSheetView()->DoSeparationStateChanged(MKRX_SeparationStateChangedMessage());
        step = 2;
        EXPECT_FALSE(row("Black")->GetSeparation()->IsVisible());
        EXPECT_TRUE(MKRX_SameColor(0xFFFFFFu, shown(blackOnly, y) & 0xFFFFFFu))
            << std::hex << shown(blackOnly, y);
        ScriptQuit();
        return;
      }
      default:
        return;
    }
  });
  ScriptIdle();
  EXPECT_EQ(0, MKRX_Main(static_cast<int>(argv.size()), argv.data(), script));
  EXPECT_EQ(2, step);
}

}  // namespace
