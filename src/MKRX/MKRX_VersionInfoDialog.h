// The dialog that shows which separations (plates) of one sheet belong to which versions: the
// version matrix in a scroll view, with the column labels above it (header) and the row labels
// at its left (shoulder), and a Swap button in the corner where they meet that exchanges rows
// and columns. A change of the window's size goes first to the label views, within their limits,
// then to the matrix. The dialog owns itself and the sheet it shows: it is destroyed when its
// window closes, and the sheet lives at least as long. Main thread only.
#pragma once

#include "IMPN/IMPN_SheetReference.h"
#include "MKRX/MKRX_VersionMatrixView.h"
#include "PPXA/PPXA_NibView.h"
#include "PPXA/PPXA_ScrollableView.h"
#include "PPXA/PPXA_Window.h"
#include "UMAC/UMAC_IconRef.h"

#include <PPx/PPxCommandDoers.h>
#include <PPx/PPxWindowDoers.h>

class IMPN_Sheet;
class MKRX_VersionHeaderView;
class MKRX_VersionShoulderView;

class MKRX_VersionInfoDialog : public PPXA::Window,
                               public PPx::CommandProcessDoer,
                               public PPx::CommandUpdateStatusDoer,
                               public PPx::WindowBoundsChangedDoer {
public:
  // Loads the window and hides the palettes; the caller sets the sheet and shows it. Throws
  // PPx::OSError when the window or one of its views is missing.
  MKRX_VersionInfoDialog();
  ~MKRX_VersionInfoDialog() override;

  // The dialog of a window; null for other windows.
  static MKRX_VersionInfoDialog* FromWindow(WindowRef window);

  // Titles the window and lists the sheet, which the dialog keeps alive while it shows it.
  void SetSheet(IMPN_Sheet* sheet);
  // After a swap: label views longer than their longest labels need give the room to the matrix.
  void AdjustBounds();

  bool IsByVersion() const { return m_ByVersion; }
  IMPN_Sheet* GetSheet() const { return m_Sheet.Get(); }
  MKRX_VersionHeaderView* GetHeaderView() const { return m_HeaderView; }
  MKRX_VersionShoulderView* GetShoulderView() const { return m_ShoulderView; }
  MKRX_VersionMatrixView& GetMatrixView() { return m_MatrixView; }
  HIViewRef GetScrollView() const { return m_ScrollView.GetSysView(); }
  HIViewRef GetSwapButton() const { return m_SwapButton.GetSysView(); }

  const char* ClassName() const override { return "MKRX_VersionInfoDialog"; }

protected:
  OSStatus DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command, UInt32 keyModifiers,
                            UInt32 menuContext) override;
  OSStatus DoCommandUpdateStatus(PPx::SysCarbonEvent& event, HICommand& command,
                                 UInt32 menuContext) override;
  OSStatus DoWindowBoundsChanged(PPx::SysCarbonEvent& event, WindowRef window, UInt32 attributes,
                                 const Rect& originalBounds, const Rect& previousBounds,
                                 const Rect& currentBounds) override;

private:
  void InstallHandlersOnWindow();
  void InitWindow();
  void SetWindowTitle(IMPN_Sheet* sheet);
  void Swap();
  // Moves and sizes the views by the changes of the header's height, of the shoulder's (and the
  // matrix's) height, of the shoulder's width and of the header's (and the matrix's) width; then
  // redraws them.
  void MoveViews(CGFloat headerHeight, CGFloat lowerHeight, CGFloat shoulderWidth,
                 CGFloat rightWidth);

  // Declared first, so that it is released after everything that shows the sheet.
  IMPN_SheetReference m_Sheet;
  UMAC_IconRef m_SwapIcon;  // outlives the button that borrows it
  PPXA::NibView<PPx::View, PPx::BevelButton> m_SwapButton;
  MKRX_VersionHeaderView* m_HeaderView = nullptr;      // the window's
  MKRX_VersionShoulderView* m_ShoulderView = nullptr;  // the window's
  MKRX_VersionMatrixView m_MatrixView;
  PPXA::ScrollView m_ScrollView;
  bool m_ByVersion = false;
};
