// What the stand-in's icon plotting keeps of the last plot: the test library reads it.
#pragma once
#include <HIServices/Icons.h>

namespace standin_icons {

struct IconPlotted {
  IconRef icon = nullptr;
  CGRect drawn{{0, 0}, {0, 0}};  // after fitting and alignment
  IconTransformType transform = 0;
  long count = 0;  // plots since the process began
};
extern IconPlotted g_lastPlot;

}  // namespace standin_icons
