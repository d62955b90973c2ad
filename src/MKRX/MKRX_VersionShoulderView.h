// The labels beside the plate-version matrix, one per row, written across in strips as high as
// the matrix's rows and following its vertical scrolling.
#pragma once

#include "MKRX/iMKRX_VersionLabelView.h"

class MKRX_VersionShoulderView : public iMKRX_VersionLabelViewClass<MKRX_VersionShoulderView> {
public:
  static constexpr const char* kClassID = "com.nolt.MKRX.VersionShoulderView";
  static constexpr const char* kRegisterFailed =
      "HIObjectRegisterSubclass( MKRX_VersionShoulderView ) - failed";
  static constexpr CGFloat kMinimumWidth = 100;
  static constexpr CGFloat kMinimumHeight = 150;
  // The room left and right of a label.
  static constexpr long kTextMargin = 12;

  // The view's width less the margins on both sides.
  void UpdateLabelLength() override;
  void GetSizeInfo(HISize& current, HISize& minimum, HISize& maximum) const override;

protected:
  CGFloat AxisOf(HIPoint const& origin) const override { return origin.y; }
  void DrawLabels(CKRX_Context& context) override;
};
