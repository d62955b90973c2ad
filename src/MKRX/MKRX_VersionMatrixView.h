// The scrolled picture at the centre of the version information dialog: one row per separation
// of a sheet and one column per entry of its version names (the common entry first), or the
// transpose. A cell holds a dot in the separation's ink colour when the separation belongs to the
// version; a separation common to all versions shows one bar along its row. Whenever the image
// moves, the header and shoulder label views are told the new origin. Main thread only.
#pragma once

#include "PPXA/PPXA_ScrollableView.h"

#include <QD/QuickDraw.h>

#include <vector>

class IMPN_Separation;
class IMPN_Sheet;
class MKRX_DrawContext;

class MKRX_VersionMatrixView : public PPXA::ScrollableView {
public:
  static constexpr long kCellSize = 21;
  // The command the label views hear when the image moved, with its origin ('orgn').
  static constexpr UInt32 kMatrixViewChanged = 0x766D5664;  // 'vmVd'
  // The cells' (and the labels' strips') grey and the lines between them.
  static constexpr RGBColor kCellColor = {0xDDDD, 0xDDDD, 0xDDDD};
  static constexpr RGBColor kLineColor = {0xFFFF, 0xFFFF, 0xFFFF};
  static constexpr UInt16 kOpaque = 0xFFFF;
  // The label strips are as long as the matrix wants, up to the largest view.
  static constexpr CGFloat kLargestExtent = 32767;

  MKRX_VersionMatrixView() = default;

  void SetEventTargets(EventTargetRef header, EventTargetRef shoulder);
  // The sheet is not kept alive: the dialog holds it while the matrix shows it.
  void SetSheet(IMPN_Sheet* sheet, bool byVersion);
  // Rows are separations, columns the version entries.
  void ListBySeparation();
  // Rows are the version entries, columns separations.
  void ListByVersion();

  bool IsByVersion() const { return m_ByVersion; }
  long GetVersionCount() const { return m_VersionCount; }
  long GetSeparationCount() const { return m_SeparationCount; }

  const char* ClassName() const override { return "MKRX_VersionMatrixView"; }

protected:
  OSStatus DoScrollableScrollTo(PPx::SysCarbonEvent& event, const CGPoint& origin) override;
  OSStatus DoControlDraw(RgnHandle region, CGContextRef context) override;

private:
  void SendVersionMatrixViewChangedEvent();
  void DrawMatrix(MKRX_DrawContext& context);
  void DrawMatrixForSurface(MKRX_DrawContext& context,
                            std::vector<IMPN_Separation*> const& separations, CGRect cell,
                            CGRect const& bar, CGRect dot);
  void DrawGridCell(MKRX_DrawContext& context, CGRect const& cell) const;

  IMPN_Sheet* m_Sheet = nullptr;
  EventTargetRef m_HeaderTarget = nullptr;
  EventTargetRef m_ShoulderTarget = nullptr;
  bool m_ByVersion = true;
  long m_VersionCount = 0;
  long m_SeparationCount = 0;
};
