// The panes of a nib window's tab view are its subviews, counted from the last: the first tab
// shows the last pane.
#pragma once

#include <PPx/PPxView.h>

// Shows the pane of the tab view's current tab and hides the others.
void iMKRX_ShowCurrentTabPane(PPx::View const& tabView);
