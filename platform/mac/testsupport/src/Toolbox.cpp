// Test hooks of the stand-in's windows, menus, nibs, HIObjects and text views (see
// StandInTest/Toolbox.h).
#include <StandInTest/Toolbox.h>

#include "HIToolbox/iStandInLiveCounts.h"
#include "HIToolbox/iStandInToolbox.h"

#include <CoreFoundation/CFArray.h>

using standin_tb::TheLiveCounts;

long StandIn_WindowLiveCount() {
  return TheLiveCounts().windows;
}

long StandIn_WindowDisposeCount() {
  return TheLiveCounts().windowsDisposed;
}

// Only the dispose counter is zeroed; the live count keeps tracking windows that still exist, so a
// test can count disposals from this point on.
void StandIn_WindowsResetCounts() {
  TheLiveCounts().windowsDisposed = 0;
}

long StandIn_WindowTransitionCount(WindowRef window) {
  const auto& transitions = TheLiveCounts().transitions;
  const auto found = transitions.find(window);
  // A window with no recorded transition reads 0, and using find means the lookup adds no entry
  // for it.
  return found == transitions.end() ? 0 : found->second;
}

long StandIn_MouseTrackingRegionLiveCount() {
  return static_cast<long>(standin_tb::TrackingRegions().size());
}

long StandIn_HIObjectLiveCount(CFStringRef classID) {
  const auto& live = standin_tb::TheObjectState().live;
  // Classes are keyed by their UTF-8 text, so two CFString objects with the same characters count
  // as one class.
  const auto found = live.find(standin_tb::Utf8(classID));
  return found == live.end() ? 0 : found->second;
}

bool StandIn_HIObjectClassRegistered(CFStringRef classID) {
  return standin_tb::TheObjectState().classes.count(standin_tb::Utf8(classID)) != 0;
}

long StandIn_NibLiveCount() {
  return TheLiveCounts().nibs;
}

CFArrayRef StandIn_CopyNibWindowNames(IBNibRef inNibRef) {
  // The array retains each appended string through kCFTypeArrayCallBacks. The result follows the
  // Copy naming rule, so the caller releases it; a nib with no windows gives an empty array.
  CFMutableArrayRef names = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  for (const std::string& window : standin_tb::NibWindowNames(inNibRef)) {
    CFHeld<CFStringRef> name(standin_tb::NewString(window));
    CFArrayAppendValue(names, name.Get());
  }
  return names;
}

long StandIn_MenuLiveCount() {
  return TheLiveCounts().menus;
}

OSStatus StandIn_ChooseMenuItem(MenuRef inMenu, MenuItemIndex inItem) {
  if (inMenu == nullptr || inItem < 1 || inItem > CountMenuItems(inMenu))
    return menuItemNotFoundErr;
  return standin_tb::ChooseMenuItem(inMenu, inItem);
}

OSStatus StandIn_OpenMenu(MenuRef inMenu) {
  if (inMenu == nullptr)
    return paramErr;
  return standin_tb::PrepareMenuToOpen(inMenu);
}

bool StandIn_TXNIsFocused(TXNObject object) {
  return object && object->focused;
}

UInt32 StandIn_TXNFontSizeAt(TXNObject object, TXNOffset offset) {
  if (object == nullptr)
    return 0;
  // Runs are searched from the last one back, so where runs overlap the later one wins. For
  // example, with {0,10,size 12} then {5,8,size 18}, offset 6 gives 18 and offset 9 gives 12. Ends
  // are exclusive, and an offset outside every run gives 0.
  for (auto run = object->sizes.rbegin(); run != object->sizes.rend(); ++run)
    if (offset >= run->start && offset < run->end)
      return run->size;
  return 0;
}
