// The labels above the plate-version matrix, one per column, written up and to the right at the
// label angle in strips that start at the columns' feet and follow the matrix's horizontal
// scrolling.
#pragma once

#include "MKRX/iMKRX_VersionLabelView.h"

class MKRX_VersionHeaderView : public iMKRX_VersionLabelViewClass<MKRX_VersionHeaderView> {
public:
  static constexpr const char* kClassID = "com.nolt.MKRX.VersionHeaderView";
  static constexpr const char* kRegisterFailed =
      "HIObjectRegisterSubclass( MKRX_VersionHeaderView ) - failed";
  static constexpr CGFloat kMinimumWidth = 200;
  static constexpr CGFloat kMinimumHeight = 100;

  // The part of the strip's length from its foot to the label's start, then the rest up to the
  // view's top edge.
  void UpdateLabelLength() override;
  void GetSizeInfo(HISize& current, HISize& minimum, HISize& maximum) const override;

  float GetLabelAngle() const { return m_LabelAngle; }

protected:
  CGFloat AxisOf(HIPoint const& origin) const override { return origin.x; }
  void DrawLabels(CKRX_Context& context) override;

private:
  float m_LabelAngle = 45;
};
