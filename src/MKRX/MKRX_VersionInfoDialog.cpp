/*
 * Builds and runs the version information dialog. The constructor loads the window, installs the
 * command and bounds handlers, and finds the header, shoulder, scroll and swap views, which it
 * then places itself. SetSheet titles the window and gives the sheet to the matrix and both label
 * views, with the header listing the other axis from the shoulder. Swap flips that axis in all
 * three, and AdjustBounds then hands any label view's excess over its maximum to the matrix. A
 * window resize is split between the label views and the matrix by ShareGrowth and ShareShrink,
 * and MoveViews applies the resulting deltas to the four views.
 */
#include "MKRX/MKRX_VersionInfoDialog.h"

#include "CKRX/CKRX_VersionLabelView.h"
#include "GLIB/GLIB_String.h"
#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_Signatures.h"
#include "MKRX/MKRX_VersionHeaderView.h"
#include "MKRX/MKRX_VersionShoulderView.h"
#include "MKRX/iMKRX_CountText.h"
#include "MKRX/iMKRX_WindowOwner.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "UMAC/UMAC_PlatformDetector.h"
#include "USTR/USTR_LocalizedString.h"
#include "USTR/USTR_String.h"

#include <HIServices/Icons.h>
#include <HIToolbox/ControlDefinitions.h>
#include <HIToolbox/HIView.h>

#include <algorithm>
#include <string>

namespace {

// The window property tag under which InstallHandlersOnWindow stores the dialog and FromWindow
// reads it back.
constexpr PropertyTag kVersionInfoDialogTag = 0x56724944;  // 'VrID'
constexpr OSType kSwapIcon = 0x53776170;                   // 'Swap'

constexpr UInt32 kSwapCommand = 0x53776170;  // 'Swap'
constexpr UInt32 kOKCommand = 0x6F6B2020;    // 'ok  '

constexpr ControlID kSwapButtonID = {0x53776170, 0};    // 'Swap'
constexpr ControlID kHeaderViewID = {0x48647256, 0};    // 'HdrV'
constexpr ControlID kShoulderViewID = {0x53696456, 0};  // 'SidV'
constexpr ControlID kScrollViewID = {0x5363726C, 0};    // 'Scrl'
constexpr ControlID kMatrixViewID = {0x496D6167, 0};    // 'Imag'

constexpr SInt32 kTiger = 0x1040;
constexpr HISize kMinimumSize = {350, 300};
constexpr HISize kMaximumSize = {32767, 32767};

// The object of a label view of the class, or a failure naming the view.
template <class View>
View* FindLabelView(PPXA::Window const& window, ControlID const& id) {
  // A null result throws, so the dialog is never built around an unusable label view.
  View* view = View::FromView(window.FindViewByID(id));
  if (view == nullptr)
    throw PPx::OSError(errUnknownControl, "The view is no version label view");
  return view;
}

// Adds dx and dy to the frame's origin and dw and dh to its size; negative values move the view
// left or up, or shrink it.
void MoveBy(HIViewRef view, CGFloat dx, CGFloat dy, CGFloat dw, CGFloat dh) {
  HIRect frame = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(view, &frame);
  frame.origin.x += dx;
  frame.origin.y += dy;
  frame.size.width += dw;
  frame.size.height += dh;
  HIViewSetFrame(view, &frame);
}

// The share of a growth that the label view takes, up to the room below its maximum: all of it
// when the view is at its maximum goes to the matrix; none when it is beyond.
void ShareGrowth(long grow, CGFloat size, CGFloat maximum, long& labelShare, long& matrixShare) {
  // Example: a growth of 50 with size 80 and maximum 100 leaves room 20, so the label view takes
  // 20 and the matrix takes 30. With size 80 and maximum 80, the matrix takes all 50.
  labelShare = 0;
  matrixShare = 0;
  if (maximum == size) {
    matrixShare = grow;
  } else if (maximum > size) {
    long const room = static_cast<long>(maximum - size);
    labelShare = std::min(grow, room);
    matrixShare = grow - labelShare;
  }
}

// The share of a shrink (a negative change) that the view with the slack takes, down to its
// minimum; the rest goes to the other view. Nothing when the view is below its minimum.
void ShareShrink(long shrink, CGFloat size, CGFloat minimum, long& slackShare, long& otherShare) {
  // Example: a shrink of −50 with size 120 and minimum 100 leaves slack 20. max(−50, −20) gives
  // the view −20, and the other view takes −30.
  slackShare = 0;
  otherShare = 0;
  if (minimum == size) {
    otherShare = shrink;
  } else if (minimum < size) {
    long const slack = static_cast<long>(size - minimum);
    slackShare = std::max(shrink, -slack);
    otherShare = shrink - slackShare;
  }
}

}  // namespace

// Views are looked up only after the window has loaded, and the palettes are concealed last, once
// nothing further can throw.
MKRX_VersionInfoDialog::MKRX_VersionInfoDialog() {
  // A failed load shows in the views' look-up, which throws.
  Initialize(CFSTR("MKRX_Localized"), CFSTR("Version Info Dialog"));
  InstallHandlersOnWindow();
  InitWindow();
  MKRX_PaletteManager::ConcealPalettes();
}

MKRX_VersionInfoDialog::~MKRX_VersionInfoDialog() {
  // The label views go with the window, after the sheet: they keep no pointer to it.
  if (m_HeaderView != nullptr)
    m_HeaderView->SetSheet(nullptr, true);
  if (m_ShoulderView != nullptr)
    m_ShoulderView->SetSheet(nullptr, false);
}

MKRX_VersionInfoDialog* MKRX_VersionInfoDialog::FromWindow(WindowRef window) {
  // Finds the dialog pointer that InstallHandlersOnWindow stored under the creator and tag.
  return iMKRX_WindowOwner<MKRX_VersionInfoDialog>(window, kMKRX_Creator, kVersionInfoDialogTag);
}

void MKRX_VersionInfoDialog::InstallHandlersOnWindow() {
  EventTargetRef const target = SysEventTarget();
  PPx::CommandProcessDoer::Install(target);
  PPx::CommandUpdateStatusDoer::Install(target);
  PPx::WindowBoundsChangedDoer::Install(target);
  // Storing the pointer in the window is what lets FromWindow find the dialog; if the store fails,
  // construction throws.
  PPx::ThrowIfOSStatus(
      iMKRX_SetWindowOwner(GetSysWindow(), kMKRX_Creator, kVersionInfoDialogTag, this),
      "SetWindowProperty failed");
}

void MKRX_VersionInfoDialog::InitWindow() {
  // Resize limits are set in code only on systems older than kTiger.
  if (UMAC_PlatformDetector::SystemVersion() < kTiger)
    SetWindowResizeLimits(GetSysWindow(), &kMinimumSize, &kMaximumSize);
  // The dialog places these views itself.
  m_SwapButton.Attach(FindViewByID(kSwapButtonID));
  // Suspending layout keeps the nib's layout rules from moving these views, since MoveViews sets
  // their frames directly.
  HIViewSuspendLayout(m_SwapButton.GetSysView());
  m_ScrollView.Attach(FindViewByID(kScrollViewID));
  HIViewSuspendLayout(m_ScrollView.GetSysView());
  m_ShoulderView = FindLabelView<MKRX_VersionShoulderView>(*this, kShoulderViewID);
  HIViewSuspendLayout(m_ShoulderView->GetSysView());
  m_HeaderView = FindLabelView<MKRX_VersionHeaderView>(*this, kHeaderViewID);
  HIViewSuspendLayout(m_HeaderView->GetSysView());
  m_ScrollView.SetView(&m_MatrixView, kMatrixViewID);

  IconRef icon = nullptr;
  // If the icon cannot be loaded, the button keeps its nib content. On success, m_SwapIcon holds
  // the reference the button borrows.
  if (GetIconRef(kOnSystemDisk, kMKRX_Creator, kSwapIcon, &icon) == noErr && icon != nullptr) {
    m_SwapIcon.Reset(icon);
    ControlButtonContentInfo content{};
    content.contentType = kControlContentIconRef;
    content.u.iconRef = icon;
    SetControlData(m_SwapButton.GetSysView(), kControlEntireControl, kControlBevelButtonContentTag,
                   sizeof content, &content);
  }
  HIViewRef growBox = nullptr;
  if (HIViewFindByID(HIViewGetRoot(GetSysWindow()), kHIViewWindowGrowBoxID, &growBox) == noErr &&
      growBox != nullptr)
    HIGrowBoxViewSetTransparent(growBox, true);
  // Scrolling the matrix scrolls the labels.
  m_MatrixView.SetEventTargets(m_HeaderView->SysEventTarget(), m_ShoulderView->SysEventTarget());
}

void MKRX_VersionInfoDialog::SetSheet(IMPN_Sheet* sheet) {
  // m_SheetReference keeps the sheet alive while the matrix and label views hold only raw
  // pointers. A null sheet clears everything and leaves zero counts in the title.
  m_Sheet = IMPN_SheetReference(sheet);
  SetWindowTitle(sheet);
  m_MatrixView.SetSheet(sheet, m_ByVersion);
  // Naming the class sends the call to CKRX_VersionLabelView's SetSheet. The shoulder lists along
  // m_ByVersion and the header along its opposite, so the two label views always show different
  // axes.
  m_ShoulderView->CKRX_VersionLabelView::SetSheet(sheet, m_ByVersion);
  m_HeaderView->CKRX_VersionLabelView::SetSheet(sheet, !m_ByVersion);
}

void MKRX_VersionInfoDialog::SetWindowTitle(IMPN_Sheet* sheet) {
  // With no sheet, both counts stay 0 and the title is only the localized suffix.
  long versions = 0;
  long separations = 0;
  USTR_String title;
  if (sheet != nullptr) {
    title = USTR_WStringToUString(GLIB_NToWString(sheet->GetTitle().c_str()));
    // Entry 0 of the version names is the common entry, so it is not counted: 4 names give 3
    // versions. An empty list gives 0 rather than −1.
    versions = std::max(0L, static_cast<long>(sheet->GetVersionNames().size()) - 1);
    separations = static_cast<long>(CKRX_VersionRows(*sheet).size());
  }
  // Each count with its word, for one or for several.
  USTR_StringVector parameters;
  for (CFStringRef count :
       {iMKRX_NewCountText(versions, CFSTR("CKRX_Version"), CFSTR("CKRX_Versions")),
        iMKRX_NewCountText(separations, CFSTR("CKRX_Separation"), CFSTR("CKRX_Separations"))}) {
    // The holder releases each created string once it has been converted.
    PPXA::iPPXA_CFHolder<CFStringRef> const held(count);
    parameters.push_back(USTR_CFStringToUString(held.Get()));
  }
  // The localized pattern, filled with the two count texts, is appended to the sheet's title.
  title += USTR_InstantiateParameters(
      iUSTR_GetLocalizedString(CFSTR("CKRX_VersionDialogTitleInfo")), parameters);
  PPXA::iPPXA_CFHolder<CFStringRef> const text(USTR_UStringToCFString(title));
  SetTitle(text.Get());
}

OSStatus MKRX_VersionInfoDialog::DoCommandProcess(PPx::SysCarbonEvent&, HICommand& command, UInt32,
                                                  UInt32) {
  // Commands other than Swap and OK return eventNotHandledErr, so they pass on to other handlers.
  switch (command.commandID) {
    case kSwapCommand:
      Swap();
      return noErr;
    case kOKCommand:
      Close();
      return noErr;
    default:
      return eventNotHandledErr;
  }
}

OSStatus MKRX_VersionInfoDialog::DoCommandUpdateStatus(PPx::SysCarbonEvent&, HICommand& command,
                                                       UInt32) {
  // Every command's status is set to enabled only when it is kMKRX_AboutCommand.
  PPx::EventUtils::SetMenuCommandStatus(command, command.commandID == kMKRX_AboutCommand);
  return noErr;
}

void MKRX_VersionInfoDialog::Swap() {
  // The matrix and shoulder follow the new orientation and the header takes the opposite one, the
  // same pairing that SetSheet uses.
  m_ByVersion = !m_ByVersion;
  if (m_ByVersion) {
    m_MatrixView.ListByVersion();
    m_ShoulderView->ListByVersion();
    m_HeaderView->ListBySeparation();
  } else {
    m_MatrixView.ListBySeparation();
    m_ShoulderView->ListBySeparation();
    m_HeaderView->ListByVersion();
  }
  // Runs after relisting, because the label views' maximum sizes depend on the labels they now
  // show.
  AdjustBounds();
}

void MKRX_VersionInfoDialog::AdjustBounds() {
  HISize current;
  HISize minimum;
  HISize maximum;
  m_HeaderView->GetSizeInfo(current, minimum, maximum);
  // How far the header is taller than its maximum. For example, a current height of 150 with a
  // maximum of 120 gives 30. MoveViews(−30, 30, …) then shrinks the header by 30 and moves the
  // shoulder and matrix up by 30 while growing them by 30.
  long const headerExcess = std::max(0L, static_cast<long>(current.height - maximum.height));
  m_ShoulderView->GetSizeInfo(current, minimum, maximum);
  long const shoulderExcess = std::max(0L, static_cast<long>(current.width - maximum.width));
  CGFloat const dy = static_cast<CGFloat>(headerExcess);
  CGFloat const dx = static_cast<CGFloat>(shoulderExcess);
  MoveViews(-dy, dy, -dx, dx);
}

OSStatus MKRX_VersionInfoDialog::DoWindowBoundsChanged(PPx::SysCarbonEvent&, WindowRef,
                                                       UInt32 attributes, const Rect&,
                                                       const Rect& previousBounds,
                                                       const Rect& currentBounds) {
  // A pure move of the window changes nothing inside it.
  if ((attributes & kWindowBoundsChangeSizeChanged) == 0)
    return noErr;
  // The change in window size: widening from 300 to 340 gives dw 40.
  long const dw =
      (currentBounds.right - currentBounds.left) - (previousBounds.right - previousBounds.left);
  long const dh =
      (currentBounds.bottom - currentBounds.top) - (previousBounds.bottom - previousBounds.top);
  HISize header;
  HISize headerMinimum;
  HISize headerMaximum;
  m_HeaderView->GetSizeInfo(header, headerMinimum, headerMaximum);
  HISize shoulder;
  HISize shoulderMinimum;
  HISize shoulderMaximum;
  m_ShoulderView->GetSizeInfo(shoulder, shoulderMinimum, shoulderMaximum);

  // Taller: the header grows to its maximum first; shorter: shoulder and matrix give way first.
  long headerHeight = 0;
  long lowerHeight = 0;
  // A dh of 0 leaves both shares at 0.
  if (dh > 0)
    ShareGrowth(dh, header.height, headerMaximum.height, headerHeight, lowerHeight);
  else if (dh < 0)
    ShareShrink(dh, shoulder.height, shoulderMinimum.height, lowerHeight, headerHeight);
  // Wider: the shoulder grows to its maximum first; narrower: header and matrix give way first.
  long shoulderWidth = 0;
  long rightWidth = 0;
  if (dw > 0)
    ShareGrowth(dw, shoulder.width, shoulderMaximum.width, shoulderWidth, rightWidth);
  else if (dw < 0)
    ShareShrink(dw, header.width, headerMinimum.width, rightWidth, shoulderWidth);
  MoveViews(static_cast<CGFloat>(headerHeight), static_cast<CGFloat>(lowerHeight),
            static_cast<CGFloat>(shoulderWidth), static_cast<CGFloat>(rightWidth));
  return noErr;
}

void MKRX_VersionInfoDialog::MoveViews(CGFloat headerHeight, CGFloat lowerHeight,
                                       CGFloat shoulderWidth, CGFloat rightWidth) {
  // The header slides right by the shoulder's change and widens by the right share. The shoulder
  // slides down by the header's change. The scroll view does both. The swap button only follows
  // the corner and keeps its size.
  MoveBy(m_HeaderView->GetSysView(), shoulderWidth, 0, rightWidth, headerHeight);
  MoveBy(m_ShoulderView->GetSysView(), 0, headerHeight, shoulderWidth, lowerHeight);
  MoveBy(m_ScrollView.GetSysView(), shoulderWidth, headerHeight, rightWidth, lowerHeight);
  MoveBy(m_SwapButton.GetSysView(), shoulderWidth, headerHeight, 0, 0);
  // Frames have changed, so all four views are redrawn.
  m_HeaderView->RefreshView();
  m_ShoulderView->RefreshView();
  m_ScrollView.SetNeedsDisplay();
  m_SwapButton.SetNeedsDisplay();
}
