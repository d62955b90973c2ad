// A window's title as the WM_NAME property holds it for a window manager. Pure text, no display.
#pragma once
#include <string>

namespace standin_x11 {

// ICCCM's text property: Latin-1 text as STRING, any other text as COMPOUND_TEXT in one UTF-8
// segment, which window managers decode whatever their locale. Invalid UTF-8 keeps its valid
// characters.
struct TitleProperty {
  std::string bytes;
  bool compound = false;  // COMPOUND_TEXT, else STRING
};
TitleProperty TitlePropertyOf(const std::string& utf8);

}  // namespace standin_x11
