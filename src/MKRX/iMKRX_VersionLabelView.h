// What the version information dialog's two label views share: the labels of the portable list,
// measured and cut in the views' theme font, a placard behind them, and the matrix's scroll
// position along the view's axis, which the matrix sends as the command 'vmVd' with the image
// origin ('orgn'). The views are custom view classes that nibs name; Self gives the class id
// (kClassID), the failure text of its registration (kRegisterFailed) and the drawing.
// Main thread only.
#pragma once

#include "CKRX/CKRX_VersionLabelView.h"
#include "MKRX/MKRX_VersionMatrixView.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "PPXA/iPPXA_CustomView.h"
#include "UMAC/UMAC_CGThemeText.h"

#include <PPx/PPxCommandDoers.h>
#include <PPx/PPxView.h>
#include <PPx/PPxViewDoers.h>

#include <memory>

class CKRX_Context;

class iMKRX_VersionLabelView : public CKRX_VersionLabelView,
                               public PPx::View,
                               public PPx::ControlDrawDoer,
                               public PPx::CommandProcessDoer {
public:
  static constexpr const char* kGetInstanceFailed = "GetEventParameter() - failed";
  // The matrix's row and column pitch.
  static constexpr long kPitch = MKRX_VersionMatrixView::kCellSize;

  iMKRX_VersionLabelView();

  void InitializeHIObject();
  void InstallEventHandlers();

  // The label length follows the frame, then the view redraws.
  void RefreshView() override;
  // How long a label may be drawn, from the view's frame.
  virtual void UpdateLabelLength() = 0;
  // The frame's size and the smallest and largest sizes the dialog may give the view.
  virtual void GetSizeInfo(HISize& current, HISize& minimum, HISize& maximum) const = 0;

  long GetScrollOffset() const { return m_ScrollOffset; }
  long GetLabelLength() const { return m_LabelLength; }
  long GetMaximumLabelLength() const { return m_MaximumLabelLength; }
  USTR_StringVector const& GetLabels() const { return m_Labels; }

protected:
  // The widest label in the theme font (0 without labels).
  void UpdateMaximumLabelLength() override;
  OSStatus DoControlDraw(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                         RgnHandle region, CGContextRef context) override;
  OSStatus DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command, UInt32 keyModifiers,
                            UInt32 menuContext) override;

  // The coordinate of the image origin along the view's axis.
  virtual CGFloat AxisOf(HIPoint const& origin) const = 0;
  virtual void DrawLabels(CKRX_Context& context) = 0;

  HIRect Frame() const { return GetFrame(); }
  // Draws one label at the context's text position in the labels' font and colour, cut in the
  // middle to the label length.
  void DrawLabel(CGContextRef context, USTR_String const& label) const;
  // The labels' font's ascent plus descent, and its descent.
  void TextMetrics(long& height, long& descent) const;

  long m_ScrollOffset = 0;

private:
  // The labels' font; its colour follows the window's depth at each drawing.
  UMAC_CGThemeText m_Text;
};

// The class registration and HIObject protocol of one label view class.
template <class Self>
class iMKRX_VersionLabelViewClass : public iMKRX_VersionLabelView {
public:
  // Once per process; throws PPx::OSError.
  static void Register() {
    static const EventTypeSpec kEvents[3] = {{kEventClassHIObject, kEventHIObjectConstruct},
                                             {kEventClassHIObject, kEventHIObjectInitialize},
                                             {kEventClassHIObject, kEventHIObjectDestruct}};
    PPXA::iPPXA_RegisterCustomViewClass(Self::kClassID, HIObjectEventHandler, kEvents, nullptr,
                                        &sm_ClassRef, Self::kRegisterFailed);
  }
  static bool IsRegistered() { return sm_ClassRef != nullptr; }

  // The object of a view of this class; null for null and for other views.
  static Self* FromView(HIViewRef view) {
    if (view == nullptr)
      return nullptr;
    PPXA::iPPXA_CFHolder<CFStringRef> const id(
        CFStringCreateWithCString(nullptr, Self::kClassID, kCFStringEncodingUTF8));
    return static_cast<Self*>(HIObjectDynamicCast(reinterpret_cast<HIObjectRef>(view), id.Get()));
  }

  static std::unique_ptr<Self> MakeInstance() { return std::make_unique<Self>(); }
  const char* ClassName() const override { return Self::kClassID; }

private:
  static OSStatus HIObjectEventHandler(EventHandlerCallRef, EventRef event, void* userData) {
    return PPXA::iPPXA_HandleCustomViewEvent(event, static_cast<Self*>(userData));
  }

  static inline HIObjectClassRef sm_ClassRef = nullptr;
};
