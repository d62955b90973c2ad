/*
 * Keeps one surface's separation panels in a scrollable column, owns their objects and stacks them
 * top to bottom with a one-point gap, each placed relative to the scroll origin. SetSeparations
 * builds the panels and wires two message paths. The panels' pivot and state messages come to this
 * view, which applies the pivot rule across all panels. The view then broadcasts profile, density
 * and text messages to the sheet panel and the new lay-down order to the sheet view. During a
 * drag, DoDragWithin only moves panels on screen; DoDragReceive then sorts m_Panels by position,
 * so the on-screen order becomes the stored one.
 */
#include "MKRX/MKRX_SeparationPanelView.h"

#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_SeparationPanel.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetView.h"
#include "PPXA/PPXA_ViewUtils.h"

#include <algorithm>

namespace {

constexpr OSErr kDragNotAccepted = -1857;
constexpr HIViewFeatures kEmbedding = 2;

// Orders panels by where they stand, top first.
struct iMKRX_SeparationPanelYPosition {
  // Strict less-than on the frame's top edge, so panels at the same y keep their relative order
  // under stable_sort.
  bool operator()(MKRX_SeparationPanel const* a, MKRX_SeparationPanel const* b) const {
    return a->GetFrame().origin.y < b->GetFrame().origin.y;
  }
};

void PlaceAt(MKRX_SeparationPanel* panel, CGFloat y) {
  HIViewPlaceInSuperviewAt(panel->GetSysView(), 0, y);
}

}  // namespace

MKRX_SeparationPanelView::~MKRX_SeparationPanelView() {
  // The panels are subviews: they go with the view, their objects with this one.
  for (MKRX_SeparationPanel* panel : m_Panels)
    delete panel;
  // The listeners keep the dispatcher otherwise.
  GLIB_MessageDispatcher::UnregisterAll();
}

// Panels keep the order of the given separations, which ArrangePanels turns into top to bottom.
void MKRX_SeparationPanelView::SetSeparations(std::vector<IMPN_Separation*> const& separations,
                                              bool isFront, MKRX_SheetView* view,
                                              MKRX_SheetPanel* sheetPanel) {
  m_Front = isFront;
  if (sheetPanel)
    RegisterMessageCallbacks(sheetPanel);
  if (view)
    RegisterMessageCallbacks(view);
  for (IMPN_Separation* separation : separations) {
    // A panel without a view is freed by the unique_ptr at the end of the iteration; only panels
    // with a view go to m_Panels, which then owns them until the destructor.
    auto panel = std::make_unique<MKRX_SeparationPanel>();
    // Without its nib view a panel has nothing to show and nothing to act on.
    if (!panel->HasView())
      continue;
    HIViewAddSubview(GetSysView(), panel->GetSysView());
    panel->SetSeparation(separation);
    if (view)
      panel->RegisterMessageCallbacks(view);
    // Each panel's pivot, text and state messages come back to this view, which applies them
    // across all its panels.
    panel->Register(
        new GLIB_Callback<MKRX_SeparationPanelView, MKRX_SeparationStateOppositeToPivotMessage>(
            this, &MKRX_SeparationPanelView::DoSeparationStateOppositeToPivot));
    panel->Register(
        new GLIB_Callback<MKRX_SeparationPanelView, MKRX_SeparationStateEqualToPivotMessage>(
            this, &MKRX_SeparationPanelView::DoSeparationStateEqualToPivot));
    panel->Register(
        new GLIB_Callback<MKRX_SeparationPanelView, MKRX_SeparationTextEqualToPivotMessage>(
            this, &MKRX_SeparationPanelView::DoSeparationTextEqualToPivot));
    panel->Register(new GLIB_Callback<MKRX_SeparationPanelView, MKRX_SeparationStateChangedMessage>(
        this, &MKRX_SeparationPanelView::DoSeparationStateChanged));
    m_Panels.push_back(panel.release());
  }
  if (!m_Panels.empty()) {
    // The content size assumes every panel is as tall as the first, with a one-point gap between
    // rows: three 22-point panels give 3*22 + 2 = 68, and one scroll line is a row plus its gap,
    // 23.
    HIRect const first = m_Panels.front()->GetFrame();
    float const n = static_cast<float>(m_Panels.size());
    SetImageSize(static_cast<float>(first.size.width),
                 n * static_cast<float>(first.size.height) + (n - 1), false);
    SetLineSize(0, static_cast<float>(first.size.height) + 1);
  }
  ArrangePanels();
}

// Ties this view's broadcasts to the sheet panel: BroadcastStateRelay and
// DoSeparationTextEqualToPivot reach it through these callbacks.
void MKRX_SeparationPanelView::RegisterMessageCallbacks(MKRX_SheetPanel* sheetPanel) {
  Register(new GLIB_Callback<MKRX_SheetPanel, MKRX_CheckForMatchingVersionProfileMessage>(
      sheetPanel, &MKRX_SheetPanel::DoCheckForMatchingVersionProfile));
  Register(new GLIB_Callback<MKRX_SheetPanel, MKRX_RefreshInkDensityDisplayMessage>(
      sheetPanel, &MKRX_SheetPanel::DoRefreshInkDensityDisplay));
  Register(new GLIB_Callback<MKRX_SheetPanel, MKRX_SeparationTextEqualToPivotMessage>(
      sheetPanel, &MKRX_SheetPanel::DoSeparationTextEqualToPivot));
}

void MKRX_SeparationPanelView::RegisterMessageCallbacks(MKRX_SheetView* view) {
  Register(new GLIB_Callback<MKRX_SheetView, MKRX_SeparationLayDownOrderChangedMessage>(
      view, &MKRX_SheetView::DoSeparationLayDownOrderChanged));
}

void MKRX_SeparationPanelView::SetTextIndex(long index) {
  for (MKRX_SeparationPanel* panel : m_Panels)
    panel->SetTextIndex(index);
}

void MKRX_SeparationPanelView::RefreshDefaultInks() {
  for (MKRX_SeparationPanel* panel : m_Panels)
    panel->RefreshDefaultInk();
}

void MKRX_SeparationPanelView::SetInfoModeEnabled(bool enabled) {
  for (MKRX_SeparationPanel* panel : m_Panels)
    panel->SetInfoModeEnabled(enabled);
}

void MKRX_SeparationPanelView::RefreshInkDensities() {
  for (MKRX_SeparationPanel* panel : m_Panels)
    panel->RefreshInkDensity();
}

void MKRX_SeparationPanelView::RefreshInkDensities(IMPN_RectT<long> const& rect) {
  for (MKRX_SeparationPanel* panel : m_Panels)
    panel->RefreshInkDensity(rect);
}

float MKRX_SeparationPanelView::GetInkDensity() const {
  float sum = 0;
  for (MKRX_SeparationPanel const* panel : m_Panels)
    sum += panel->GetInkDensity();
  return sum;
}

long MKRX_SeparationPanelView::GetPanelHeight() const {
  return m_Panels.empty() ? kDefaultPanelHeight
                          : static_cast<long>(m_Panels.front()->GetFrame().size.height);
}

MKRX_SeparationPanel* MKRX_SeparationPanelView::FindPanel(HIViewRef view) const {
  for (MKRX_SeparationPanel* panel : m_Panels)
    if (panel->GetSysView() == view)
      return panel;
  return nullptr;
}

// A pivot that is not one of this view's panels changes nothing. The pivot follows its own check
// box; every other panel is shown when on equals equal, so a checked pivot with equal false hides
// all the others and an unchecked one shows them.
void MKRX_SeparationPanelView::ToggleSeparations(MKRX_SeparationPanel const* pivot, bool equal) {
  auto found = std::find(m_Panels.begin(), m_Panels.end(), pivot);
  if (found == m_Panels.end())
    return;
  bool const on = (*found)->GetCheckBoxValue() == 1;
  if (on)
    (*found)->ShowSeparation();
  else
    (*found)->HideSeparation();
  for (MKRX_SeparationPanel* panel : m_Panels) {
    if (panel == pivot)
      continue;
    if (on == equal)
      panel->ShowSeparation();
    else
      panel->HideSeparation();
  }
}

void MKRX_SeparationPanelView::ShowVersionSeparations(MKRX_VersionSet const& versions) {
  for (MKRX_SeparationPanel* panel : m_Panels) {
    // Shown if the separation shares at least one version with the set, else hidden.
    if ((panel->GetSeparation()->GetVersionMask() & versions).any())
      panel->ShowSeparation();
    else
      panel->HideSeparation();
  }
}

// With a profile of {A,B}, a visible separation masked {A,B} and a hidden one masked {B}, only A
// remains.
void MKRX_SeparationPanelView::CalcProfileIntersection(MKRX_VersionSet& profile) const {
  for (MKRX_SeparationPanel const* panel : m_Panels) {
    IMPN_Separation const* separation = panel->GetSeparation();
    if (separation->IsVisible())
      profile &= separation->GetVersionMask();
    else
      profile &= ~separation->GetVersionMask();
  }
}

void MKRX_SeparationPanelView::ArrangePanels() {
  // Starting at minus the scroll origin keeps the column in step with scrolling: scrolled down 30,
  // the first panel sits at -30.
  CGFloat y = -ImageOrigin().y;
  for (MKRX_SeparationPanel* panel : m_Panels) {
    PlaceAt(panel, y);
    y += panel->GetFrame().size.height + 1;
  }
}

void MKRX_SeparationPanelView::ArrangePanelsDuringDrag(MKRX_SeparationPanel* dragged,
                                                       CGPoint const& point) {
  // The dragged panel takes the slot whose span contains point.y, measured by the height of the
  // panel already in that slot, and the others close up around it with its old slot skipped. Above
  // the first slot it goes first, below the last it goes last. With 22-point panels, no scroll and
  // point.y 30, the first panel other than the dragged one stays at 0 and the dragged one lands at
  // 23.
  CGFloat y = -ImageOrigin().y;
  CGFloat const draggedHeight = dragged->GetFrame().size.height;
  if (y > point.y) {
    PlaceAt(dragged, y);
    y += draggedHeight + 1;
  }
  for (MKRX_SeparationPanel* panel : m_Panels) {
    CGFloat const height = panel->GetFrame().size.height;
    if (point.y >= y && y + height >= point.y) {
      PlaceAt(dragged, y);
      y += height + 1;
    }
    if (panel != dragged) {
      PlaceAt(panel, y);
      y += height + 1;
    }
  }
  if (point.y > y)
    PlaceAt(dragged, y);
  SetNeedsDisplay();
}

// Both go to the sheet panel's callbacks registered in RegisterMessageCallbacks.
void MKRX_SeparationPanelView::BroadcastStateRelay() {
  BroadcastMessage(MKRX_CheckForMatchingVersionProfileMessage());
  BroadcastMessage(MKRX_RefreshInkDensityDisplayMessage());
}

void MKRX_SeparationPanelView::DoSeparationStateChanged(MKRX_SeparationStateChangedMessage const&) {
  BroadcastStateRelay();
}

void MKRX_SeparationPanelView::DoSeparationStateEqualToPivot(
    MKRX_SeparationStateEqualToPivotMessage const& message) {
  ToggleSeparations(message.GetPivot(), true);
  // Densities are refreshed because visibility has just changed and a hidden panel reports 0.
  RefreshInkDensities();
  BroadcastStateRelay();
}

void MKRX_SeparationPanelView::DoSeparationStateOppositeToPivot(
    MKRX_SeparationStateOppositeToPivotMessage const& message) {
  ToggleSeparations(message.GetPivot(), false);
  RefreshInkDensities();
  BroadcastStateRelay();
}

void MKRX_SeparationPanelView::DoSeparationTextEqualToPivot(
    MKRX_SeparationTextEqualToPivotMessage const& message) {
  // Passed on unchanged to the sheet panel.
  BroadcastMessage(message);
}

OSErr MKRX_SeparationPanelView::DoDragEnter(DragRef drag) {
  UInt16 count = 0;
  if (OSErr err = CountDragItems(drag, &count))
    return err;
  // Drag items are numbered from 1; the drag is accepted only if every item carries the panel
  // flavor, so a mixed drag is refused.
  for (UInt16 index = 1; index <= count; ++index) {
    DragItemRef item = 0;
    if (OSErr err = GetDragItemReferenceNumber(drag, index, &item))
      return err;
    FlavorFlags flags = 0;
    if (GetFlavorFlags(drag, item, MKRX_SeparationPanel::kDragFlavor, &flags) != noErr)
      return kDragNotAccepted;
  }
  return noErr;
}

OSErr MKRX_SeparationPanelView::DoDragWithin(DragRef drag) {
  // Only the first item is read; its data is the dragged panel's view reference, and a payload of
  // another size leaves the panels as they are.
  DragItemRef item = 0;
  if (OSErr err = GetDragItemReferenceNumber(drag, 1, &item))
    return err;
  FlavorFlags flags = 0;
  if (OSErr err = GetFlavorFlags(drag, item, MKRX_SeparationPanel::kDragFlavor, &flags))
    return err;
  HIViewRef dragged = nullptr;
  Size size = sizeof dragged;
  if (OSErr err = GetFlavorData(drag, item, MKRX_SeparationPanel::kDragFlavor, &dragged, &size, 0))
    return err;
  if (size != static_cast<Size>(sizeof dragged))
    return noErr;
  Point mouse{0, 0};
  Point pinned{0, 0};
  if (OSErr err = GetDragMouse(drag, &mouse, &pinned))
    return err;
  // The drag mouse is in global coordinates; the arrangement works in this view's coordinates.
  CGPoint point = CGPointMake(mouse.h, mouse.v);
  PPXA::ViewUtils::GlobalToHIViewPoint(GetSysView(), point, &point);
  // Only this view's own panels: the payload of a drag from elsewhere is no panel of ours.
  if (MKRX_SeparationPanel* panel = FindPanel(dragged))
    ArrangePanelsDuringDrag(panel, point);
  return noErr;
}

OSErr MKRX_SeparationPanelView::DoDragLeave(DragRef) {
  // Puts every panel back at its slot in m_Panels, undoing the drag preview.
  ArrangePanels();
  SetNeedsDisplay();
  return noErr;
}

OSErr MKRX_SeparationPanelView::DoDragReceive(DragRef) {
  // The preview left the panels in their new places; sorting by y makes m_Panels match what the
  // user sees before they are stacked again.
  std::stable_sort(m_Panels.begin(), m_Panels.end(), iMKRX_SeparationPanelYPosition());
  ArrangePanels();
  SetNeedsDisplay();
  IMPN_LayDownOrder order;
  order.front = m_Front ? 1 : 0;
  for (MKRX_SeparationPanel const* panel : m_Panels)
    order.separations.push_back(panel->GetSeparation());
  BroadcastMessage(MKRX_SeparationLayDownOrderChangedMessage(order));
  return noErr;
}

HIViewFeatures MKRX_SeparationPanelView::GetFeatureFlags() const {
  return PPXA::ScrollableView::GetFeatureFlags() | kEmbedding;
}

OSStatus MKRX_SeparationPanelView::DoScrollableScrollTo(PPx::SysCarbonEvent& event,
                                                        CGPoint const& origin) {
  // The base moves the image origin first, and ArrangePanels then reads it.
  PPXA::ScrollableView::DoScrollableScrollTo(event, origin);
  ArrangePanels();
  return noErr;
}

// Draws nothing of its own; the panels are separate subviews.
OSStatus MKRX_SeparationPanelView::DoControlDraw(RgnHandle, CGContextRef) {
  return noErr;
}
