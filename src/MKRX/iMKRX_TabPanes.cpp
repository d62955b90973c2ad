/*
 * Shows only the pane of the tab view's current tab: the 1-based tab index counts subviews
 * backwards from the last.
 */
#include "MKRX/iMKRX_TabPanes.h"

void iMKRX_ShowCurrentTabPane(PPx::View const& tabView) {
  SInt32 const index = tabView.GetValue() - tabView.GetMinValue() + 1;
  SInt32 number = 1;
  for (HIViewRef pane = HIViewGetLastSubview(tabView.GetSysView()); pane != nullptr;
       pane = HIViewGetPreviousView(pane), ++number)
    HIViewSetVisible(pane, number == index);
}
