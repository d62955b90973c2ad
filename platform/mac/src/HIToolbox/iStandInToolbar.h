// The toolbar items the test library reads (HIToolbox/HIToolbar.h), and the window property
// that records automatic control drag tracking.
#pragma once
#include <HIToolbox/HIToolbar.h>

#include "iStandInToolbox.h"

namespace standin_tb {

// The window property that records automatic control drag tracking (the stand-in's own).
constexpr PropertyCreator kStandInCreator = 0x73746e64;  // 'stnd'
constexpr PropertyTag kDragTrackingTag = 0x61647267;     // 'adrg'

// A toolbar item: what it was given and, while shown, where.
class ToolbarItem final : public StandIn_HIObject {
public:
  ToolbarItem() : StandIn_HIObject(standin_tb::HIObjectTypeID()) {}

  // The base class's part of the initialise event: the identifier and attributes.
  OSStatus StandardHandler(EventRef event) override {
    if (GetEventClass(event) != kEventClassHIObject ||
        GetEventKind(event) != kEventHIObjectInitialize)
      return eventNotHandledErr;
    CFStringRef identifier = nullptr;
    if (standin_tb::Get(event, kEventParamToolbarItemIdentifier, typeCFStringRef, &identifier) &&
        identifier)
      m_Identifier.Reset(static_cast<CFStringRef>(CFRetain(identifier)));
    standin_tb::Get(event, kEventParamAttributes, typeUInt32, &m_Attributes);
    return noErr;
  }

  CFHeld<CFStringRef> m_Identifier;
  OptionBits m_Attributes = 0;
  CFHeld<CFStringRef> m_Label;
  CFHeld<CFStringRef> m_ShortHelp;
  CFHeld<CFStringRef> m_LongHelp;
  CFHeld<CGImageRef> m_Image;
  MenuCommand m_Command = 0;
  bool m_Enabled = true;
  CFHeld<MenuRef> m_Menu;
  CFHeld<HIViewRef> m_View;
  bool m_MenuOpened = false;
  StandIn_ViewImpl* m_ShownIn = nullptr;  // the toolbar view it shows in (not retained)
};

inline ToolbarItem* ItemOf(HIToolbarItemRef item) {
  return dynamic_cast<ToolbarItem*>(item);
}

}  // namespace standin_tb
