// What the views around the sheet view share (rulers, their corner, the status bar): the class
// registers once as a custom view class, a view of it is a click target over its whole bounds,
// draws a placard as its background, and is bound to the window's sheet view. Self names the
// class (kClassID) and the failure text of its registration (kRegisterFailed), and installs its
// own handlers in InstallEventHandlers.
#pragma once

#include "PPXA/iPPXA_CustomView.h"

#include <HIToolbox/Appearance.h>
#include <PPx/PPxView.h>
#include <PPx/PPxViewDoers.h>

#include <memory>

class MKRX_SheetView;

template <class Self>
class iMKRX_SheetAccessoryView : public PPx::View,
                                 public PPx::ControlDrawDoer,
                                 public PPx::ControlHitTestDoer {
public:
  static constexpr const char* kGetInstanceFailed = "GetEventParameter() - failed";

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
  void InitializeHIObject() { static_cast<Self*>(this)->InstallEventHandlers(); }

  MKRX_SheetView* GetView() const { return m_View; }
  void Refresh() { SetNeedsDisplay(); }
  const char* ClassName() const override { return Self::kClassID; }

protected:
  // The whole view is one part.
  OSStatus DoControlHitTest(PPx::SysCarbonEvent&, ControlRef, HIPoint where,
                            ControlPartCode& part) override {
    part = CGRectContainsPoint(Bounds(), where) ? PPXA::kiPPXA_WholeViewPart : 0;
    return noErr;
  }

  HIRect Bounds() const {
    HIRect bounds = CGRectMake(0, 0, 0, 0);
    HIViewGetBounds(GetSysView(), &bounds);
    return bounds;
  }

  void DrawPlacard() const {
    HIRect const bounds = Bounds();
    const Rect placard = {0, 0, static_cast<short>(bounds.size.height),
                          static_cast<short>(bounds.size.width)};
    DrawThemePlacard(&placard, IsActive() ? kThemeStateActive : kThemeStateInactive);
  }

  MKRX_SheetView* m_View = nullptr;

private:
  static OSStatus HIObjectEventHandler(EventHandlerCallRef, EventRef event, void* userData) {
    return PPXA::iPPXA_HandleCustomViewEvent(event, static_cast<Self*>(userData));
  }

  static inline HIObjectClassRef sm_ClassRef = nullptr;
};
