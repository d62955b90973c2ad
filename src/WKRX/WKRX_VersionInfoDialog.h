// Which separation of a sheet belongs to which plate version: a matrix with one row per
// separation in its ink's colour and one column per version entry, a dot where the separation
// belongs to the version and a bar across a separation common to all. Slanted column labels and
// row labels scroll with it; a button swaps rows and columns.
#pragma once

#include "CKRX/CKRX_VersionLabelView.h"
#include "IMPN/IMPN_SheetReference.h"
#include "WTLU/WTLU_ScrollView.h"

#include <windows.h>

#include <atlbase.h>
#include <atlframe_dlgresize.h>
#include <atlwin.h>

// The matrix to its label views: lParam points at the new scroll offset (x, y).
enum : UINT {
  WKRX_WM_MATRIXSCROLLED = WM_APP + 56
};

// A label view over a static control of the dialog: it follows the matrix's offset and measures
// its longest label in the labels' font.
class WKRX_VersionLabelWindow : public ATL::CWindowImpl<WKRX_VersionLabelWindow>,
                                public CKRX_VersionLabelView {
public:
  static constexpr int kCell = 20;

  BEGIN_MSG_MAP(WKRX_VersionLabelWindow)
  MESSAGE_HANDLER(WKRX_WM_MATRIXSCROLLED, OnMatrixScrolled)
  MESSAGE_HANDLER(WM_PAINT, OnPaint)
  MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
  END_MSG_MAP()

  WKRX_VersionLabelWindow();
  ~WKRX_VersionLabelWindow() override;

  POINT Offset() const { return m_Offset; }
  long LongestLabel() const { return m_MaximumLabelLength; }
  const USTR_StringVector& Labels() const { return m_Labels; }
  virtual SIZE MinimumSize() const = 0;
  virtual SIZE PreferredSize() const = 0;
  // Draws the labels into dc over the client area.
  virtual void Draw(HDC dc, const RECT& client) = 0;

protected:
  void RefreshView() override;
  void UpdateMaximumLabelLength() override;
  // One label box with its edges and its text, in the dc's current transform.
  void DrawLabel(HDC dc, const RECT& box, const USTR_String& label, int textShift) const;

  HFONT m_Font = nullptr;
  POINT m_Offset = {0, 0};

private:
  LRESULT OnMatrixScrolled(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
};

// The column labels, slanted at 45 degrees over their columns.
class WKRX_VersionHeaderView : public WKRX_VersionLabelWindow {
public:
  SIZE MinimumSize() const override { return {150, 45}; }
  SIZE PreferredSize() const override;
  void Draw(HDC dc, const RECT& client) override;
};

// The row labels, one 20-pixel row each.
class WKRX_VersionShoulderView : public WKRX_VersionLabelWindow {
public:
  SIZE MinimumSize() const override { return {45, 90}; }
  SIZE PreferredSize() const override;
  void Draw(HDC dc, const RECT& client) override;
};

class WKRX_VersionMatrixView : public WTLU_ScrollView<WKRX_VersionMatrixView> {
public:
  DECLARE_WND_CLASS_EX(L"WKRX_VersionMatrixView", 0, COLOR_BTNFACE)

  BEGIN_MSG_MAP(WKRX_VersionMatrixView)
  CHAIN_MSG_MAP(WTLU_ScrollView<WKRX_VersionMatrixView>)
  END_MSG_MAP()

  void SetSheet(IMPN_Sheet* sheet, bool transposed, HWND header, HWND shoulder);
  void SetTransposed(bool transposed);
  int Columns() const { return m_Columns; }
  int Rows() const { return m_Rows; }

  // Every offset the view takes reaches both label views.
  void SetScrollOffset(int x, int y, BOOL bRedraw = TRUE) override;
  int SetScrollInfo(int bar, LPSCROLLINFO info, BOOL bRedraw = TRUE) override;
  void DoPaint(WTL::CDCHandle dc) override;

private:
  void NotifyLabels();

  IMPN_Sheet* m_Sheet = nullptr;
  bool m_Transposed = false;
  int m_Columns = 0;
  int m_Rows = 0;
  HWND m_Header = nullptr;
  HWND m_Shoulder = nullptr;
};

class WKRX_VersionInfoDialog : public ATL::CDialogImpl<WKRX_VersionInfoDialog>,
                               public WTL::CDialogResize<WKRX_VersionInfoDialog> {
public:
  enum {
    IDD = 8100
  };
  static constexpr int kSwapButton = 8101;
  static constexpr int kHeaderPlace = 8111;
  static constexpr int kShoulderPlace = 8112;
  static constexpr int kMatrixPlace = 8113;
  static constexpr int kMatrixId = 8144;

  BEGIN_MSG_MAP(WKRX_VersionInfoDialog)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
  MESSAGE_HANDLER(WM_CLOSE, OnClose)
  COMMAND_ID_HANDLER(IDOK, OnOk)
  COMMAND_ID_HANDLER(kSwapButton, OnSwap)
  MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
  MESSAGE_HANDLER(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
  MESSAGE_HANDLER(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
  CHAIN_MSG_MAP(WTL::CDialogResize<WKRX_VersionInfoDialog>)
  END_MSG_MAP()

  BEGIN_DLGRESIZE_MAP(WKRX_VersionInfoDialog)
  DLGRESIZE_CONTROL(IDOK, WTL::DLSZ_MOVE_X | WTL::DLSZ_MOVE_Y)
  END_DLGRESIZE_MAP()

  WKRX_VersionInfoDialog() = default;
  WKRX_VersionInfoDialog(const WKRX_VersionInfoDialog&) = delete;
  WKRX_VersionInfoDialog& operator=(const WKRX_VersionInfoDialog&) = delete;

  // Before the dialog runs; the dialog keeps the sheet while it shows it.
  void SetSheet(IMPN_Sheet* sheet) { m_Sheet = IMPN_SheetReference(sheet); }
  void Swap();
  bool IsTransposed() const { return m_Transposed; }

  WKRX_VersionHeaderView& Header() { return m_Header; }
  WKRX_VersionShoulderView& Shoulder() { return m_Shoulder; }
  WKRX_VersionMatrixView& Matrix() { return m_Matrix; }

private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  // The swap button's picture goes with the dialog.
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnOk(WORD, WORD, HWND, BOOL&);
  LRESULT OnSwap(WORD, WORD, HWND, BOOL&);
  LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
  LRESULT OnWindowPosChanging(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
  LRESULT OnWindowPosChanged(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
  // Moves and sizes the views by the changes of the header's height and width, and of the
  // shoulder's; the matrix and the swap button follow.
  void MoveViews(int headerHeight, int headerWidth, int shoulderHeight, int shoulderWidth);
  void End(int result);

  IMPN_SheetReference m_Sheet;
  ATL::CWindow m_SwapButton;
  HICON m_SwapIcon = nullptr;
  WKRX_VersionHeaderView m_Header;
  WKRX_VersionShoulderView m_Shoulder;
  WKRX_VersionMatrixView m_Matrix;
  bool m_Transposed = false;
  RECT m_Before = {0, 0, 0, 0};
};

// The frame's Versioning Info command over its sheet.
INT_PTR WKRX_ShowVersionInfo(HWND frame, IMPN_Sheet* sheet);
