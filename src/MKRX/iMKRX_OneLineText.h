// Static texts that show a path or a name of any length on one line: what does not fit is cut
// out of the middle, so that both ends stay readable.
#pragma once

#include <HIToolbox/HIView.h>

void iMKRX_ShowOnOneLineCutInTheMiddle(HIViewRef text);
