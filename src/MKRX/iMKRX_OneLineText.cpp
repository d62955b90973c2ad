/*
 * Sets a static text control to a single line with middle truncation through two control data
 * tags. The results of the set calls are not checked.
 */
#include "MKRX/iMKRX_OneLineText.h"

#include <HIToolbox/Appearance.h>
#include <HIToolbox/Controls.h>

void iMKRX_ShowOnOneLineCutInTheMiddle(HIViewRef text) {
  Boolean const multiline = false;
  SetControlData(text, kControlEntireControl, kControlStaticTextIsMultilineTag, sizeof multiline,
                 &multiline);
  TruncCode const truncation = truncMiddle;
  SetControlData(text, kControlEntireControl, kControlStaticTextTruncTag, sizeof truncation,
                 &truncation);
}
