/*
 * Owns the three floating palettes as static state and keeps them arranged. CreatePalettes builds
 * them once and starts them concealed, with per-palette flags seeded from the preferences;
 * RevealPalettes and ConcealPalettes then swap between those flags and the windows' own
 * visibility. Layout runs through StructureBounds and Overlap: StackColumn stacks the shown
 * palettes down the screen's right side, while KeepClearOf and StepAside push overlapping palettes
 * apart through MoveClearOf. The remaining calls forward to a palette after checking it exists, so
 * callers may use them before creation.
 */
#include "MKRX/MKRX_PaletteManager.h"

#include "MKRX/MKRX_MeasurementWindow.h"
#include "MKRX/MKRX_NavigationWindow.h"
#include "MKRX/MKRX_Preferences.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/iMKRX_PalettePlacement.h"
#include "MKRX/iMKRX_SheetWindowBand.h"

#include <QD/QuickDraw.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

// Guards every function that dereferences the palette pointers without a null check.
bool MKRX_PaletteManager::sm_Inited = false;
MKRX_NavigationWindow* MKRX_PaletteManager::sm_NavigationWindow = nullptr;
MKRX_SeparationWindow* MKRX_PaletteManager::sm_SeparationWindow = nullptr;
MKRX_MeasurementWindow* MKRX_PaletteManager::sm_MeasurementWindow = nullptr;
// While this is set, each per-palette flag below means that the palette is to be shown at the next
// reveal, not that it is hidden.
bool MKRX_PaletteManager::sm_PalettesConcealed = false;
bool MKRX_PaletteManager::sm_NavigationWindowConcealed = false;
bool MKRX_PaletteManager::sm_SeparationWindowConcealed = false;
bool MKRX_PaletteManager::sm_MeasurementWindowConcealed = false;
// Set when the preferences stored no palette places; RevealPalettes consumes it once.
bool MKRX_PaletteManager::sm_PlaceNewUsersPalettes = false;

namespace {

IMPN_RectT<long> ContentBounds(PPXA::Window* palette) {
  Rect content{0, 0, 0, 0};
  GetWindowBounds(palette->GetSysWindow(), kWindowContentRgn, &content);
  return IMPN_RectT<long>(content.top, content.left, content.right - content.left,
                          content.bottom - content.top);
}

// Returns an all-zero rectangle for a null palette, which is what the Get...Bounds calls give
// before creation.
Rect StructureBounds(PPXA::Window* palette) {
  Rect bounds{0, 0, 0, 0};
  if (palette)
    GetWindowBounds(palette->GetSysWindow(), kWindowStructureRgn, &bounds);
  return bounds;
}

bool IsShown(PPXA::Window* palette) {
  return palette && palette->IsVisible();
}

// Strict comparisons, so rectangles that only touch do not overlap: a.right 100 and b.left 100
// give false. MoveClearOf therefore only needs a one-pixel gap.
bool Overlap(Rect const& a, Rect const& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

void MKRX_PaletteManager::ShowInFront(PPXA::Window* palette) {
  if (palette == nullptr)
    return;
  palette->Show();
  palette->Select();
  // StepAside acts only on a shown palette, so it must follow Show.
  StepAside(palette);
}

void MKRX_PaletteManager::Toggle(PPXA::Window* palette) {
  if (palette == nullptr)
    return;
  if (palette->IsVisible())
    palette->Hide();
  else
    ShowInFront(palette);
}

void MKRX_PaletteManager::MoveClearOf(PPXA::Window* palette, Rect const& other) {
  // Under the other palette or to its left, whichever moves it less; under it only where the
  // screen has the room, which the separations palette makes by giving up rows.
  Rect screen{0, 0, 0, 0};
  GetAvailableWindowPositioningBounds(GetMainDevice(), &screen);
  Rect const bounds = StructureBounds(palette);
  long const width = bounds.right - bounds.left;
  long const height = bounds.bottom - bounds.top;
  // down and left are how far each move would shift the palette. Example: bounds 800..1000 by
  // 100..300 and other.left 900, other.bottom 250 give down 151 and left 101. The move to the left
  // is smaller, so the palette goes to x 699, unless that would cross screen.left or there is no
  // room below.
  long const down = other.bottom + 1 - bounds.top;
  long const left = bounds.right - (other.left - 1);
  // For the separations palette, the room test uses its height less the rows it can give up;
  // FitAbove then shrinks it to that room.
  long const least =
      height - (palette == sm_SeparationWindow ? sm_SeparationWindow->ShrinkableHeight() : 0);
  bool const roomBelow = other.bottom + 1 + least <= screen.bottom;
  if (roomBelow && (down <= left || other.left - 1 - width < screen.left)) {
    MoveWindowStructure(palette->GetSysWindow(), bounds.left, static_cast<short>(other.bottom + 1));
    if (palette == sm_SeparationWindow)
      sm_SeparationWindow->FitAbove(screen.bottom);
    return;
  }
  MoveWindowStructure(palette->GetSysWindow(), static_cast<short>(other.left - 1 - width),
                      bounds.top);
}

void MKRX_PaletteManager::KeepClearOf(PPXA::Window* changed) {
  // A palette that grew or moved takes its place; those it would cover move out of its way, and
  // those they would cover in turn, each once.
  if (!sm_Inited || !IsShown(changed))
    return;
  PPXA::Window* const palettes[] = {sm_NavigationWindow, sm_SeparationWindow, sm_MeasurementWindow};
  std::vector<PPXA::Window*> placed{changed};
  // placed works as a queue: each palette that gets moved is checked in turn against the rest. A
  // palette already in placed, the changed one included, is never moved, so each palette moves at
  // most once and the loop ends within three entries.
  for (std::size_t next = 0; next < placed.size(); ++next) {
    Rect const fixed = StructureBounds(placed[next]);
    for (PPXA::Window* palette : palettes) {
      if (!IsShown(palette) || std::find(placed.begin(), placed.end(), palette) != placed.end() ||
          !Overlap(StructureBounds(palette), fixed))
        continue;
      MoveClearOf(palette, fixed);
      placed.push_back(palette);
    }
  }
}

void MKRX_PaletteManager::StepAside(PPXA::Window* shown) {
  // A palette shown where another stands moves clear of it, leaving the others where they are.
  if (!sm_Inited || !IsShown(shown))
    return;
  PPXA::Window* const palettes[] = {sm_NavigationWindow, sm_SeparationWindow, sm_MeasurementWindow};
  // Only the shown palette ever moves, at most three times, each time clear of the first
  // overlapping shown palette in the list order.
  for (int tries = 0; tries < 3; ++tries) {
    PPXA::Window* const* covered =
        std::find_if(std::begin(palettes), std::end(palettes), [shown](PPXA::Window* palette) {
          return palette != shown && IsShown(palette) &&
                 Overlap(StructureBounds(palette), StructureBounds(shown));
        });
    if (covered == std::end(palettes))
      return;
    MoveClearOf(shown, StructureBounds(*covered));
  }
}

void MKRX_PaletteManager::CreatePalettes() {
  if (sm_Inited)
    return;
  // All three are made before any is kept, so a palette that fails leaves none half-made.
  auto navigation = std::make_unique<MKRX_NavigationWindow>();
  auto separations = std::make_unique<MKRX_SeparationWindow>();
  auto measurement = std::make_unique<MKRX_MeasurementWindow>();
  iMKRX_PalettePlacement::Place(navigation->GetSysWindow(),
                                MKRX_Preferences::sm_NavigationWindowBounds);
  iMKRX_PalettePlacement::Place(separations->GetSysWindow(),
                                MKRX_Preferences::sm_SeparationWindowBounds);
  iMKRX_PalettePlacement::Place(measurement->GetSysWindow(),
                                MKRX_Preferences::sm_MeasurementWindowBounds);
  sm_NavigationWindow = navigation.release();
  sm_SeparationWindow = separations.release();
  sm_MeasurementWindow = measurement.release();
  // The concealed flags are seeded from the saved visibility, so the first RevealPalettes shows
  // what was shown before. The measurement palette always starts hidden.
  sm_NavigationWindowConcealed = MKRX_Preferences::sm_NavigationWindowVisible;
  sm_SeparationWindowConcealed = MKRX_Preferences::sm_SeparationWindowVisible;
  sm_MeasurementWindowConcealed = false;
  sm_PalettesConcealed = true;
  sm_PlaceNewUsersPalettes = !MKRX_Preferences::sm_PalettePlacesStored;
  sm_Inited = true;
}

void MKRX_PaletteManager::ConcealPalettes() {
  // Returns when already concealed, so a second call cannot overwrite the flags with the hidden
  // state.
  if (!sm_Inited || sm_PalettesConcealed)
    return;
  sm_NavigationWindowConcealed = sm_NavigationWindow->IsVisible();
  sm_NavigationWindow->Hide();
  sm_SeparationWindowConcealed = sm_SeparationWindow->IsVisible();
  sm_SeparationWindow->Hide();
  sm_MeasurementWindowConcealed = sm_MeasurementWindow->IsVisible();
  sm_MeasurementWindow->Hide();
  sm_PalettesConcealed = true;
}

void MKRX_PaletteManager::RevealPalettes() {
  if (!sm_Inited || !sm_PalettesConcealed)
    return;
  // New users' palettes are placed before any are shown, using the concealed flags as the set that
  // is about to appear.
  if (sm_PlaceNewUsersPalettes) {
    sm_PlaceNewUsersPalettes = false;
    PlaceNewUsersPalettes();
  }
  if (sm_NavigationWindowConcealed)
    sm_NavigationWindow->Show();
  if (sm_SeparationWindowConcealed)
    sm_SeparationWindow->Show();
  if (sm_MeasurementWindowConcealed)
    sm_MeasurementWindow->Show();
  // Once shown, the palettes' own visibility is what counts.
  sm_NavigationWindowConcealed = false;
  sm_SeparationWindowConcealed = false;
  sm_MeasurementWindowConcealed = false;
  sm_PalettesConcealed = false;
}

void MKRX_PaletteManager::SavePaletteStates() {
  // The preferences are saved even before the palettes exist, with whatever bounds they already
  // hold.
  if (sm_Inited) {
    MKRX_Preferences::sm_NavigationWindowBounds = ContentBounds(sm_NavigationWindow);
    MKRX_Preferences::sm_SeparationWindowBounds = ContentBounds(sm_SeparationWindow);
    MKRX_Preferences::sm_MeasurementWindowBounds = ContentBounds(sm_MeasurementWindow);
    // While concealed every palette is hidden: the remembered flags say which were shown.
    MKRX_Preferences::sm_NavigationWindowVisible =
        sm_PalettesConcealed ? sm_NavigationWindowConcealed : sm_NavigationWindow->IsVisible();
    MKRX_Preferences::sm_SeparationWindowVisible =
        sm_PalettesConcealed ? sm_SeparationWindowConcealed : sm_SeparationWindow->IsVisible();
  }
  MKRX_Preferences::SavePreferences();
}

void MKRX_PaletteManager::ArrangePalettes() {
  if (!sm_Inited)
    return;
  bool const shown[3] = {sm_NavigationWindow->IsVisible(), sm_SeparationWindow->IsVisible(),
                         sm_MeasurementWindow->IsVisible()};
  StackColumn(shown);
}

void MKRX_PaletteManager::StackColumn(bool const shown[3]) {
  Rect screen{0, 0, 0, 0};
  GetAvailableWindowPositioningBounds(GetMainDevice(), &screen);
  // The column starts under the toolbar of a sheet window zoomed to the screen.
  long top = screen.top + iMKRX_SheetWindowBand::Height();
  PPXA::Window* const palettes[] = {sm_NavigationWindow, sm_SeparationWindow, sm_MeasurementWindow};
  // Room the column needs below each palette for the shown palettes after it.
  long below[3] = {0, 0, 0};
  // Runs from the end backwards, so each entry adds to the one after it.
  for (int i = 1; i >= 0; --i) {
    below[i] = below[i + 1];
    if (shown[i + 1]) {
      Rect const structure = StructureBounds(palettes[i + 1]);
      below[i] += (structure.bottom - structure.top) + 1;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (!shown[i])
      continue;
    PPXA::Window* const palette = palettes[i];
    Rect structure = StructureBounds(palette);
    long const width = structure.right - structure.left;
    // Each shown palette is flush with the screen's right edge, and the next one starts a pixel
    // below it.
    MoveWindowStructure(palette->GetSysWindow(), static_cast<short>(screen.right - width),
                        static_cast<short>(top));
    // The separations palette gives up rows, which its lists scroll, so that the palettes under
    // it still fit above the screen's foot.
    if (palette == sm_SeparationWindow)
      sm_SeparationWindow->FitAbove(screen.bottom - below[i]);
    // A column that still runs past the screen's foot keeps its last palettes on the screen.
    ConstrainWindowToScreen(palette->GetSysWindow(), kWindowStructureRgn,
                            kWindowConstrainMoveRegardlessOfFit, &screen, nullptr);
    // Re-read because FitAbove and the constraint may have changed this palette's height or place.
    structure = StructureBounds(palette);
    top = structure.bottom + 1;
  }
}

void MKRX_PaletteManager::PlaceNewUsersPalettes() {
  bool const shown[3] = {sm_NavigationWindowConcealed, sm_SeparationWindowConcealed,
                         sm_MeasurementWindowConcealed};
  StackColumn(shown);
  // Only when the navigation palette shows and the measurement palette does not. The measurement
  // window is still placed so that a later show finds it beside the column.
  if (shown[2] || !shown[0])
    return;
  // The measurement palette, shown later, stands at the column's top to the left of it.
  Rect const navigation = StructureBounds(sm_NavigationWindow);
  short left = navigation.left;
  if (shown[1])
    left = std::min(left, StructureBounds(sm_SeparationWindow).left);
  Rect const measurement = StructureBounds(sm_MeasurementWindow);
  MoveWindowStructure(sm_MeasurementWindow->GetSysWindow(),
                      static_cast<short>(left - (measurement.right - measurement.left)),
                      navigation.top);
}

void MKRX_PaletteManager::ToggleNavigationPalette() {
  Toggle(sm_NavigationWindow);
}

void MKRX_PaletteManager::ToggleSeparationPalette() {
  Toggle(sm_SeparationWindow);
}

void MKRX_PaletteManager::ToggleMeasurementPalette() {
  Toggle(sm_MeasurementWindow);
}

void MKRX_PaletteManager::ShowNavigationPalette() {
  ShowInFront(sm_NavigationWindow);
}

void MKRX_PaletteManager::ShowSeparationPalette() {
  ShowInFront(sm_SeparationWindow);
}

void MKRX_PaletteManager::ShowMeasurementPalette() {
  ShowInFront(sm_MeasurementWindow);
}

bool MKRX_PaletteManager::NavigationPaletteVisible() {
  return IsShown(sm_NavigationWindow);
}

bool MKRX_PaletteManager::SeparationPaletteVisible() {
  return IsShown(sm_SeparationWindow);
}

bool MKRX_PaletteManager::MeasurementPaletteVisible() {
  return IsShown(sm_MeasurementWindow);
}

Rect MKRX_PaletteManager::GetNavigationPaletteBounds() {
  return StructureBounds(sm_NavigationWindow);
}

Rect MKRX_PaletteManager::GetSeparationPaletteBounds() {
  return StructureBounds(sm_SeparationWindow);
}

Rect MKRX_PaletteManager::GetMeasurementPaletteBounds() {
  return StructureBounds(sm_MeasurementWindow);
}

void MKRX_PaletteManager::SetView(MKRX_SheetView* view) {
  if (sm_NavigationWindow == nullptr)
    return;
  sm_NavigationWindow->SetView(view);
  // The palette takes the sheet's thumbnail size, which a turn or another sheet changes.
  KeepClearOf(sm_NavigationWindow);
}

void MKRX_PaletteManager::RemoveView(MKRX_SheetView* view) {
  if (sm_NavigationWindow)
    sm_NavigationWindow->RemoveView(view);
}

void MKRX_PaletteManager::SetPanel(MKRX_SheetPanel* panel) {
  if (sm_SeparationWindow == nullptr)
    return;
  sm_SeparationWindow->SwitchToPanel(panel);
  // The palette grows with the sheet's plates.
  KeepClearOf(sm_SeparationWindow);
}

void MKRX_PaletteManager::RemovePanel(MKRX_SheetPanel* panel) {
  if (sm_SeparationWindow)
    sm_SeparationWindow->RemovePanel(panel);
}

void MKRX_PaletteManager::ArrangePanels(bool animate) {
  if (sm_SeparationWindow)
    sm_SeparationWindow->ArrangePanels(animate);
}

void MKRX_PaletteManager::RefreshDefaultInks() {
  if (sm_SeparationWindow)
    sm_SeparationWindow->RefreshDefaultInks();
}

void MKRX_PaletteManager::SetInfoModeEnabled(bool enabled) {
  if (sm_SeparationWindow)
    sm_SeparationWindow->SetInfoModeEnabled(enabled);
}

void MKRX_PaletteManager::RefreshInkDensities(IMPN_RectT<long> const& frame) {
  if (sm_SeparationWindow)
    sm_SeparationWindow->RefreshInkDensities(frame);
}

void MKRX_PaletteManager::SetDeltaText(double x, double y, IMPN_Units units) {
  if (sm_MeasurementWindow)
    sm_MeasurementWindow->SetDeltaText(x, y, units);
}

void MKRX_PaletteManager::SetPositionText(double x, double y, IMPN_Units units) {
  if (sm_MeasurementWindow)
    sm_MeasurementWindow->SetPositionText(x, y, units);
}
