#include "WTLU/WTLU_ColorButton.h"

#include <atlsyslib.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kTextBorder = 3;
constexpr int kTextMargin = 2;
constexpr int kCellBorder = 2;
constexpr wchar_t kPickerClass[] = L"ColorPicker";
constexpr UINT kPickerClassStyle = CS_VREDRAW | CS_HREDRAW | CS_CLASSDC | CS_SAVEBITS;

bool IsText(int entry) {
  return entry == WTLU_ColorPickerLayout::kAutomatic ||
         entry == WTLU_ColorPickerLayout::kMoreColors;
}

void FillSolid(HDC dc, const RECT& rc, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(dc, &rc, brush);
  ::DeleteObject(brush);
}

void FrameSolid(HDC dc, const RECT& rc, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FrameRect(dc, &rc, brush);
  ::DeleteObject(brush);
}

// A failing call means the system has no flat menus.
bool FlatMenus() {
  BOOL flat = FALSE;
  return ::SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0) && flat;
}

// A function looked up at run time, as its own type.
template <class Fn>
Fn ProcAddress(HMODULE module, const char* name) {
  const FARPROC proc = ::GetProcAddress(module, name);
  Fn fn = nullptr;
  static_assert(sizeof(fn) == sizeof(proc));
  std::memcpy(&fn, &proc, sizeof(fn));
  return fn;
}

}  // namespace

const WTLU_ColorPickerLayout::Entry WTLU_ColorPickerLayout::sm_Colors[kColorCount] = {
    {0x000000, L"Black"},
    {0x002AA5, L"Brown"},
    {0x404000, L"Dark Olive Green"},
    {0x005500, L"Dark Green"},
    {0x5E0000, L"Dark Teal"},
    {0x8B0000, L"Dark blue"},
    {0x82004B, L"Indigo"},
    {0x282828, L"Dark grey"},
    {0x00008B, L"Dark red"},
    {0x2068FF, L"Orange"},
    {0x008B8B, L"Dark yellow"},
    {0x009300, L"Green"},
    {0x8E8E38, L"Teal"},
    {0xFF0000, L"Blue"},
    {0xC07B7B, L"Blue-grey"},
    {0x666666, L"Grey - 40"},
    {0x0000FF, L"Red"},
    {0x5BADFF, L"Light orange"},
    {0x32CD32, L"Lime"},
    {0x71B33C, L"Sea green"},
    {0xD4FF7F, L"Aqua"},
    {0xC09E7D, L"Light blue"},
    {0x800080, L"Violet"},
    {0x7F7F7F, L"Grey - 50"},
    {0xCBC0FF, L"Pink"},
    {0x00D7FF, L"Gold"},
    {0x00FFFF, L"Yellow"},
    {0x00FF00, L"Bright green"},
    {0xD0E040, L"Turquoise"},
    {0xFFFFC0, L"Skyblue"},
    {0x480048, L"Plum"},
    {0xC0C0C0, L"Light grey"},
    {0xE1E4FF, L"Rose"},
    {0x8CB4D2, L"Tan"},
    {0xE0FFFF, L"Light yellow"},
    {0x98FB98, L"Pale green "},
    {0xEEEEAF, L"Pale turquoise"},
    {0x8B8368, L"Pale blue"},
    {0xFAE6E6, L"Lavender"},
    {0xFFFFFF, L"White"},
};

// Stacks three bands from the top margin down: the automatic row, the colour grid, the custom row.
// A row that is absent gets zero height, so the bands below move up. Every band shares the width
// of the widest part, and the grid is centred within it. For example, with text 80 by 16, each row
// is 80 + 2 * (3 + 2) = 90 wide and 26 high. Against a grid 80 wide, the grid starts (90 - 80) / 2
// = 5 pixels in.
void WTLU_ColorPickerLayout::Layout(bool hasDefault, bool hasCustom, SIZE textSize, SIZE margins) {
  m_HasDefault = hasDefault;
  m_HasCustom = hasCustom;
  const int textWidth = static_cast<int>(textSize.cx) + 2 * (kTextBorder + kTextMargin);
  const int textHeight = static_cast<int>(textSize.cy) + 2 * (kTextBorder + kTextMargin);
  const int gridWidth = kColumns * kCellSize;
  // Text width counts only when at least one text row exists. Otherwise the grid alone sets the
  // width.
  const int width = std::max(gridWidth, hasDefault || hasCustom ? textWidth : 0);
  const int left = static_cast<int>(margins.cx);
  int y = static_cast<int>(margins.cy);
  m_DefaultRect = {left, y, left + width, y + (hasDefault ? textHeight : 0)};
  y = m_DefaultRect.bottom;
  const int gridLeft = left + (width - gridWidth) / 2;
  m_Grid = {gridLeft, y, gridLeft + gridWidth, y + kRows * kCellSize};
  y = m_Grid.bottom;
  m_CustomRect = {left, y, left + width, y + (hasCustom ? textHeight : 0)};
  y = m_CustomRect.bottom;
  // The window adds the margin on both sides horizontally. Vertically, y already includes the top
  // margin, so only the bottom one is added.
  m_WindowSize = {width + 2 * margins.cx, y + margins.cy};
}

// The text rows are tested before the grid, and only when present: an absent row's zero-height
// rectangle never matches anyway.
int WTLU_ColorPickerLayout::HitTest(POINT point) const {
  if (m_HasCustom && ::PtInRect(&m_CustomRect, point)) {
    return kMoreColors;
  }
  if (m_HasDefault && ::PtInRect(&m_DefaultRect, point)) {
    return kAutomatic;
  }
  // The capture delivers points outside the window: a negative offset must not round into the
  // first row or column.
  if (point.x < m_Grid.left || point.y < m_Grid.top) {
    return kNone;
  }
  // Integer division maps a pixel offset to a cell. The checks below reject points past the last
  // column or row, and indexes past the last colour when the last row is short.
  const int row = static_cast<int>(point.y - m_Grid.top) / kCellSize;
  const int column = static_cast<int>(point.x - m_Grid.left) / kCellSize;
  const int index = row * kColumns + column;
  if (row < kRows && column < kColumns && index < kColorCount) {
    return index;
  }
  return kNone;
}

// Moves off the automatic or custom row when that row is absent, in the direction of travel. Two
// passes are needed because one hop can land on the other absent row. For example, going forward
// from a missing custom row gives kAutomatic, and if that is missing too, the second pass gives 0.
int WTLU_ColorPickerLayout::Skip(int entry, int direction) const {
  for (int i = 0; i < 2; ++i) {
    if (entry == kAutomatic && !m_HasDefault) {
      entry = direction > 0 ? 0 : kMoreColors;
    } else if (entry == kMoreColors && !m_HasCustom) {
      entry = direction > 0 ? kAutomatic : kColorCount - 1;
    }
  }
  return entry;
}

// The order of travel is automatic row, colours 0 to kColorCount - 1, then custom row, wrapping at
// both ends. Up and down arrive here as a delta of one row of cells.
int WTLU_ColorPickerLayout::Step(int from, int delta) const {
  const bool forward = delta > 0;
  int next;
  if (from == kNone) {
    next = forward ? kAutomatic : kMoreColors;
  } else if (from == kAutomatic) {
    next = forward ? 0 : kMoreColors;
  } else if (from == kMoreColors) {
    next = forward ? kAutomatic : kColorCount - 1;
  } else {
    // Stepping off either end of the grid lands on the adjacent text row. For example, pressing up
    // from entry 3, with 3 less than kColumns, gives a negative index and so kAutomatic.
    const int n = from + delta;
    next = n < 0 ? kAutomatic : n >= kColorCount ? kMoreColors : n;
  }
  return Skip(next, forward ? 1 : -1);
}

// Finds the entry to mark as chosen when the palette opens. A colour outside the table marks the
// custom row, when there is one.
int WTLU_ColorPickerLayout::ChosenFor(COLORREF color) const {
  if (color == kColorButtonAutomatic && m_HasDefault) {
    return kAutomatic;
  }
  for (int i = 0; i < kColorCount; ++i) {
    if (sm_Colors[i].m_Color == color) {
      return i;
    }
  }
  return m_HasCustom ? kMoreColors : kNone;
}

// Gives a zero rectangle for kNone or any other index outside the table. AddPickerToolTips and
// DrawPickerCell rely on it after Layout has run.
RECT WTLU_ColorPickerLayout::EntryRect(int entry) const {
  if (entry == kAutomatic) {
    return m_DefaultRect;
  }
  if (entry == kMoreColors) {
    return m_CustomRect;
  }
  if (entry < 0 || entry >= kColorCount) {
    return RECT{};
  }
  const int left = static_cast<int>(m_Grid.left) + (entry % kColumns) * kCellSize;
  const int top = static_cast<int>(m_Grid.top) + (entry / kColumns) * kCellSize;
  return RECT{left, top, left + kCellSize, top + kCellSize};
}

// Keeps the popup inside the work area horizontally. When the popup overflows the bottom, it is
// flipped above the button. For example, a popup at top 700, 150 high, under a button 24 high with
// a work bottom of 768, moves by -(150 + 24) to 526..676, ending at the button's top.
RECT WTLU_PlaceColorPicker(RECT picker, const RECT& button, const RECT& workArea) {
  if (picker.right > workArea.right) {
    ::OffsetRect(&picker, workArea.right - picker.right, 0);
  }
  if (picker.left < workArea.left) {
    ::OffsetRect(&picker, workArea.left - picker.left, 0);
  }
  if (picker.bottom > workArea.bottom) {
    ::OffsetRect(&picker, 0, -((picker.bottom - picker.top) + (button.bottom - button.top)));
  }
  return picker;
}

// The sixteen custom colours the system dialog shows and edits. They are shared by every colour
// button and kept between openings.
COLORREF CColorButton::sm_CustomColors[16] = {
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
};

// Looked up once on first use. A function the system lacks stays null, and LayoutPicker then falls
// back to the whole primary screen.
CColorButton::Hooks& CColorButton::SystemHooks() {
  static Hooks hooks = [] {
    HMODULE user = ::GetModuleHandleW(L"USER32.DLL");
    Hooks h{WTL::CCommonDialogLibrary::ChooseColorW, nullptr, nullptr};
    if (user != nullptr) {
      h.m_MonitorFromWindow = ProcAddress<MonitorFromWindowFn>(user, "MonitorFromWindow");
      h.m_GetMonitorInfo = ProcAddress<GetMonitorInfoFn>(user, "GetMonitorInfoA");
    }
    return h;
  }();
  return hooks;
}

CColorButton::CColorButton() : m_DefaultColor(::GetSysColor(COLOR_APPWORKSPACE)) {}

// The button is subclassed first. Owner draw is added so the system asks for its face through
// WM_DRAWITEM, which OnDrawItem answers with DrawFace.
BOOL CColorButton::AttachToButton(HWND hWnd) {
  if (!SubclassWindow(hWnd)) {
    return FALSE;
  }
  const LONG_PTR style = ::GetWindowLongPtrW(hWnd, GWL_STYLE);
  if ((style & BS_OWNERDRAW) != BS_OWNERDRAW) {
    ::SetWindowLongPtrW(hWnd, GWL_STYLE, style | BS_OWNERDRAW);
  }
  return TRUE;
}

void CColorButton::SetColor(COLORREF color) {
  m_Color = color;
  if (m_hWnd != nullptr) {
    Invalidate();
  }
}

// Draws the push frame, then the focus rectangle, then the drop arrow, an etched divider and the
// colour swatch from right to left. While the palette is open, the face is drawn shifted and
// focused like a pressed button.
void CColorButton::DrawFace(HDC dc, RECT rc, UINT state) {
  const bool selected = (state & ODS_SELECTED) != 0;
  const bool disabled = (state & ODS_DISABLED) != 0;
  const bool focused = (state & ODS_FOCUS) != 0;
  UINT frame = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
  if (selected) {
    frame |= DFCS_PUSHED;
  }
  if (disabled) {
    frame |= DFCS_INACTIVE;
  }
  ::DrawFrameControl(dc, &rc, DFC_BUTTON, frame);
  if (selected || m_PopupActive) {
    ::OffsetRect(&rc, 1, 1);
  }
  if (focused || m_PopupActive) {
    RECT focus = rc;
    focus.right -= 1;
    ::DrawFocusRect(dc, &focus);
  }
  const int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
  ::InflateRect(&rc, -cxEdge, -::GetSystemMetrics(SM_CYEDGE));

  // Worked through with an edge of 2: a right edge of 100 becomes 98 after the inset, and the
  // arrow spans x 94..98. The divider ends at 98 - 1 - 4 = 93, and the swatch ends at 93 - (2 * 2
  // + 1) = 88.
  const int r = static_cast<int>(rc.right) - cxEdge / 2;
  const int m = static_cast<int>(rc.top + rc.bottom) / 2;
  const POINT arrow[3] = {{r - 4, m - 1}, {r, m - 1}, {r - 2, m + 1}};
  const COLORREF arrowColor = disabled ? ::GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0);
  HBRUSH arrowBrush = ::CreateSolidBrush(arrowColor);
  HPEN arrowPen = ::CreatePen(PS_SOLID, 1, arrowColor);
  HGDIOBJ oldBrush = ::SelectObject(dc, arrowBrush);
  HGDIOBJ oldPen = ::SelectObject(dc, arrowPen);
  ::Polygon(dc, arrow, 3);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(arrowPen);
  ::DeleteObject(arrowBrush);

  RECT line = rc;
  line.right = r - cxEdge / 2 - 4;
  ::DrawEdge(dc, &line, EDGE_ETCHED, BF_RIGHT);
  RECT swatch = rc;
  swatch.right = line.right - (2 * cxEdge + 1);
  if (!disabled) {
    // The automatic value is drawn as the default colour. A disabled button shows no swatch.
    FillSolid(dc, swatch, m_Color == kColorButtonAutomatic ? m_DefaultColor : m_Color);
    ::FrameRect(dc, &swatch, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  }
}

LRESULT CColorButton::OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL&) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  DrawFace(item->hDC, item->rcItem, item->itemState);
  return TRUE;
}

LRESULT CColorButton::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  if (HIWORD(wParam) != BN_CLICKED) {
    bHandled = FALSE;
    return 0;
  }
  OnClicked();
  return 0;
}

// TrackMouseEvent is armed only on entry, so WM_MOUSELEAVE arrives once. OnMouseLeave clears the
// flag, so the next move arms it again. Both handlers leave the message to default processing.
LRESULT CColorButton::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  if (!m_MouseOver) {
    m_MouseOver = true;
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    Invalidate();
  }
  bHandled = FALSE;
  return 0;
}

LRESULT CColorButton::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  if (m_MouseOver) {
    m_MouseOver = false;
    Invalidate();
  }
  bHandled = FALSE;
  return 0;
}

// Sends the code, the colour and its validity to the parent as WM_NOTIFY, identified by this
// control's ID.
void CColorButton::Notify(UINT code, COLORREF color, BOOL valid) {
  const int id = GetDlgCtrlID();
  NMCOLORBUTTON nm{};
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(id);
  nm.hdr.code = code;
  nm.clr = color;
  nm.fColorValid = valid;
  ::SendMessageW(GetParent(), WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&nm));
}

// What one opening of the palette holds: the font, the logical palette, the class registration,
// the palette window and its tool tip. Every road out of the opening
// frees them, a fatal exception out of the palette's loop too.
class CColorButton::PickerResources {
public:
  explicit PickerResources(CColorButton& button) : m_Button(button) {}
  PickerResources(const PickerResources&) = delete;
  PickerResources& operator=(const PickerResources&) = delete;
  // The windows go first: the class can only be unregistered once no window of it remains. The
  // font and palette follow once the popup that used them is gone.
  ~PickerResources() {
    CloseWindows();
    DeleteObjectOf(m_Button.m_Font);
    DeleteObjectOf(m_Button.m_Palette);
    if (m_ClassRegistered) {
      ::UnregisterClassW(kPickerClass, ::GetModuleHandleW(nullptr));
    }
  }

  void ClassRegistered(bool registered) { m_ClassRegistered = registered; }

  // The palette closes before the system colour dialog opens.
  void CloseWindows() {
    // Capture is released only when the popup holds it, so capture held by another window is left
    // alone.
    if (m_Button.m_Picker != nullptr && ::GetCapture() == m_Button.m_Picker) {
      ::ReleaseCapture();
    }
    DestroyWindowOf(m_Button.m_ToolTip);
    DestroyWindowOf(m_Button.m_Picker);
  }

private:
  // Both helpers null the handle, so the destructor's second pass after an explicit CloseWindows
  // does nothing.
  static void DestroyWindowOf(HWND& hWnd) {
    if (hWnd != nullptr) {
      ::DestroyWindow(hWnd);
      hWnd = nullptr;
    }
  }
  template <class Handle>
  static void DeleteObjectOf(Handle& object) {
    if (object != nullptr) {
      ::DeleteObject(object);
      object = nullptr;
    }
  }

  CColorButton& m_Button;
  bool m_ClassRegistered = false;
};

// Notifications run in this order: drop-down, then a change if the colour moved, then close-up,
// then OK or cancel.
void CColorButton::OnClicked() {
  // Cleared on every road, a fatal exception out of the palette's loop too.
  struct ActiveFlag {
    bool& m_Flag;
    ~ActiveFlag() { m_Flag = false; }
  } active{m_PopupActive};
  m_PopupActive = true;
  Invalidate();
  Notify(kColorButtonDropDown, m_Color);
  const COLORREF before = m_Color;
  const bool ok = ShowPicker();
  m_PopupActive = false;
  if (ok) {
    if (m_Color != before) {
      Notify(kColorButtonSelChange, m_Color);
    }
    Notify(kColorButtonCloseUp, m_Color);
    Notify(kColorButtonSelEndOK, m_Color);
  } else {
    // With tracking on, hovering wrote m_Color. A cancel puts back the colour from before the
    // opening and reports that change.
    if (m_TrackSelection && m_Color != before) {
      m_Color = before;
      Notify(kColorButtonSelChange, m_Color);
    }
    Notify(kColorButtonCloseUp, m_Color);
    Notify(kColorButtonSelEndCancel, m_Color);
  }
  Invalidate();
}

// Returns whether a colour was committed. m_Picked follows the hovered entry during the loop and
// is copied to m_Color only when the popup closes with m_PickerOK set. The custom row instead
// opens the system dialog.
bool CColorButton::ShowPicker() {
  m_FlatMenus = FlatMenus();
  const COLORREF menu = ::GetSysColor(COLOR_MENU);
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  // Mixes one byte of each colour as 207 and 48 parts of 256. For example, a menu channel of 240
  // and a highlight channel of 0 give 240 * 207 >> 8 = 194.
  auto blend = [](COLORREF a, COLORREF b, int shift) {
    return static_cast<BYTE>(((((a >> shift) & 0xFF) * 207) + (((b >> shift) & 0xFF) * 48)) >> 8);
  };
  m_Colors = {
      menu,
      highlight,
      ::GetSysColor(m_FlatMenus ? COLOR_MENUHILIGHT : COLOR_HIGHLIGHT),
      ::GetSysColor(COLOR_HIGHLIGHTTEXT),
      ::GetSysColor(COLOR_MENUTEXT),
      RGB(blend(menu, highlight, 0), blend(menu, highlight, 8), blend(menu, highlight, 16))};
  m_Hot = WTLU_ColorPickerLayout::kNone;
  m_Chosen = WTLU_ColorPickerLayout::kNone;
  m_Picked = m_Color;
  m_PickerOK = false;
  PickerResources resources(*this);

  // The structure size the message font is asked with (the system's own, without the padding
  // newer headers add).
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = 500;
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &metrics, 0)) {
    m_Font = ::CreateFontIndirectW(&metrics.lfMessageFont);
  }
  // LOGPALETTE holds one entry inline, so the buffer is sized for the header plus one PALETTEENTRY
  // per colour.
  std::vector<BYTE> paletteMemory(sizeof(LOGPALETTE) +
                                  sizeof(PALETTEENTRY) * WTLU_ColorPickerLayout::kColorCount);
  auto* logPalette = reinterpret_cast<LOGPALETTE*>(paletteMemory.data());
  logPalette->palVersion = 0x300;
  logPalette->palNumEntries = WTLU_ColorPickerLayout::kColorCount;
  for (int i = 0; i < WTLU_ColorPickerLayout::kColorCount; ++i) {
    const COLORREF c = WTLU_ColorPickerLayout::sm_Colors[i].m_Color;
    logPalette->palPalEntry[i] = {GetRValue(c), GetGValue(c), GetBValue(c), 0};
  }
  m_Palette = ::CreatePalette(logPalette);

  // The class is registered for each opening and unregistered by the resources' destructor. When
  // registration fails, the destructor leaves the class alone.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = kPickerClassStyle;
  BOOL shadow = FALSE;
  if (m_FlatMenus && ::SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadow, 0) && shadow) {
    wc.style |= CS_DROPSHADOW;
  }
  wc.lpfnWndProc = PickerWindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
  wc.lpszClassName = kPickerClass;
  resources.ClassRegistered(::RegisterClassExW(&wc) != 0);

  RECT button{};
  GetWindowRect(&button);
  // The button object travels as the create parameter. PickerWindowProc stores it on WM_NCCREATE
  // to route painting back here. The size given is provisional: LayoutPicker sets the real one.
  m_Picker = ::CreateWindowExW(0, kPickerClass, L"", WS_POPUP, button.left, button.bottom, 100, 100,
                               GetParent(), nullptr, wc.hInstance, this);
  if (m_Picker != nullptr) {
    // Layout must come before the tool tips, since their rectangles come from EntryRect. The
    // chosen entry is computed from the colour on opening.
    LayoutPicker();
    AddPickerToolTips();
    m_Chosen = m_Layout.ChosenFor(m_Color);
    ::ShowWindow(m_Picker, SW_SHOWNA);
    ::UpdateWindow(m_Picker);
    ::SetCapture(m_Picker);
    RunPickerLoop();
  }
  // The popup must be gone before the colour dialog below opens.
  resources.CloseWindows();

  bool ok = m_PickerOK;
  if (ok) {
    // m_Hot is still the entry the popup closed on, so the custom row leads to the system dialog
    // instead of m_Picked.
    if (m_Hot == WTLU_ColorPickerLayout::kMoreColors) {
      ok = ChooseCustomColor();
    } else {
      m_Color = m_Picked;
    }
  }
  return ok;
}

// Measures both texts in the message font. Each dimension keeps the larger of the two, so an empty
// text adds nothing. The picker is then sized, placed under the button and fitted into the
// button's monitor work area.
void CColorButton::LayoutPicker() {
  SIZE text{0, 0};
  HDC dc = ::GetDC(m_Picker);
  HGDIOBJ old = m_Font ? ::SelectObject(dc, m_Font) : nullptr;
  for (const std::wstring* t : {&m_DefaultText, &m_CustomText}) {
    SIZE size{0, 0};
    if (!t->empty() &&
        ::GetTextExtentPoint32W(dc, t->c_str(), static_cast<int>(t->size()), &size)) {
      text.cx = std::max(text.cx, size.cx);
      text.cy = std::max(text.cy, size.cy);
    }
  }
  if (old != nullptr) {
    ::SelectObject(dc, old);
  }
  ::ReleaseDC(m_Picker, dc);
  m_Layout.Layout(!m_DefaultText.empty(), !m_CustomText.empty(), text,
                  SIZE{::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE)});

  RECT button{};
  GetWindowRect(&button);
  const SIZE size = m_Layout.WindowSize();
  const RECT picker{button.left, button.bottom, button.left + size.cx, button.bottom + size.cy};
  RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  const Hooks& hooks = SystemHooks();
  // Both functions are needed. Without either one, or when the monitor lookup fails, the whole
  // primary screen is the work area.
  if (hooks.m_MonitorFromWindow != nullptr && hooks.m_GetMonitorInfo != nullptr) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    HMONITOR monitor = hooks.m_MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST);
    if (monitor != nullptr && hooks.m_GetMonitorInfo(monitor, &info)) {
      work = info.rcWork;
    }
  }
  const RECT placed = WTLU_PlaceColorPicker(picker, button, work);
  ::SetWindowPos(m_Picker, nullptr, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Adds one tool per colour cell, with IDs i + 1 for colour i. Without a tool tip window, the
// palette simply has no tips.
void CColorButton::AddPickerToolTips() {
  m_ToolTip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                m_Picker, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (m_ToolTip == nullptr) {
    return;
  }
  for (int i = 0; i < WTLU_ColorPickerLayout::kColorCount; ++i) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_Picker;
    tool.uId = static_cast<UINT_PTR>(i + 1);
    tool.rect = m_Layout.EntryRect(i);
    tool.lpszText = const_cast<LPWSTR>(WTLU_ColorPickerLayout::sm_Colors[i].m_Name);
    ::SendMessageW(m_ToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// Every message is relayed to the tool tip first. Each closing case releases the capture and sets
// m_PickerOK, which ShowPicker reads after the loop.
void CColorButton::RunPickerLoop() {
  ATL::AtlRunCaptureLoop(m_Picker, [&](MSG& msg) {
    if (m_ToolTip != nullptr) {
      ::SendMessageW(m_ToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    // Signed halves keep points left of or above the popup negative. HitTest turns such points
    // into kNone.
    const POINT point{static_cast<short>(LOWORD(msg.lParam)),
                      static_cast<short>(HIWORD(msg.lParam))};
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        const int hit = m_Layout.HitTest(point);
        if (hit != m_Hot) {
          SetHotCell(hit);
        }
        return true;
      }
      case WM_LBUTTONUP: {
        const int hit = m_Layout.HitTest(point);
        if (hit != m_Hot) {
          SetHotCell(hit);
        }
        ::ReleaseCapture();
        // Releasing the mouse outside every entry closes the popup without a choice.
        m_PickerOK = hit != WTLU_ColorPickerLayout::kNone;
        return true;
      }
      case WM_RBUTTONDOWN:
        ::ReleaseCapture();
        m_PickerOK = false;
        return true;
      case WM_KEYDOWN:
        OnPickerKey(msg.wParam);
        return true;
      case WM_KEYUP:
        return true;
      default:
        return false;
    }
  });
}

// Enter and Space close with the hot entry. With none hot, they close without a choice and
// m_Picked reset. Escape always cancels. The arrows move the hot entry through Step and leave the
// popup open.
bool CColorButton::OnPickerKey(WPARAM key) {
  switch (key) {
    case VK_RETURN:
    case VK_SPACE:
      if (m_Hot == WTLU_ColorPickerLayout::kNone) {
        m_Picked = m_Color;
      }
      ::ReleaseCapture();
      m_PickerOK = m_Hot != WTLU_ColorPickerLayout::kNone;
      return true;
    case VK_ESCAPE:
      m_Picked = m_Color;
      ::ReleaseCapture();
      m_PickerOK = false;
      return true;
    case VK_LEFT:
      SetHotCell(m_Layout.Step(m_Hot, -1));
      return false;
    case VK_RIGHT:
      SetHotCell(m_Layout.Step(m_Hot, 1));
      return false;
    case VK_UP:
      SetHotCell(m_Layout.Step(m_Hot, -WTLU_ColorPickerLayout::kColumns));
      return false;
    case VK_DOWN:
      SetHotCell(m_Layout.Step(m_Hot, WTLU_ColorPickerLayout::kColumns));
      return false;
    default:
      return false;
  }
}

// Redraws both the previous and the new hot entry, so a move costs two cells. kNone leaves
// m_Picked unchanged. With tracking, the button face and parent follow the hover. The custom row
// shows the default colour, and kNone is reported as an invalid colour.
void CColorButton::SetHotCell(int entry) {
  // An index past the table is treated as the custom row.
  if (entry >= WTLU_ColorPickerLayout::kColorCount) {
    entry = WTLU_ColorPickerLayout::kMoreColors;
  }
  const int old = m_Hot;
  m_Hot = entry;
  if (m_Picker != nullptr) {
    HDC dc = ::GetDC(m_Picker);
    DrawPickerCell(dc, old);
    DrawPickerCell(dc, entry);
    ::ReleaseDC(m_Picker, dc);
  }
  if (entry >= 0) {
    m_Picked = WTLU_ColorPickerLayout::sm_Colors[entry].m_Color;
  } else if (entry == WTLU_ColorPickerLayout::kAutomatic) {
    m_Picked = kColorButtonAutomatic;
  }
  if (m_TrackSelection) {
    if (entry >= 0) {
      m_Color = WTLU_ColorPickerLayout::sm_Colors[entry].m_Color;
    } else if (entry == WTLU_ColorPickerLayout::kAutomatic) {
      m_Color = kColorButtonAutomatic;
    } else if (entry == WTLU_ColorPickerLayout::kMoreColors) {
      m_Color = m_DefaultColor;
    }
    Invalidate();
    Notify(kColorButtonSelChange, m_Color, entry != WTLU_ColorPickerLayout::kNone);
  }
}

// Runs the system colour dialog through SystemHooks, starting fully open and showing the shared
// custom colours. Returns false when the dialog is cancelled, leaving m_Color unchanged.
bool CColorButton::ChooseCustomColor() {
  CHOOSECOLORW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = ::GetActiveWindow();
  // The automatic value is no colour: the dialog starts at the colour the face shows.
  dialog.rgbResult = m_Color == kColorButtonAutomatic ? m_DefaultColor : m_Color;
  dialog.lpCustColors = sm_CustomColors;
  dialog.Flags = CC_FULLOPEN | CC_ANYCOLOR;
  if (m_Color != 0) {
    dialog.Flags |= CC_RGBINIT;
  }
  ATL::CSystemLoopScope loop(ATL::CSystemLoopScope::kDialog);
  if (!loop.Returned(SystemHooks().m_ChooseColor(&dialog))) {
    return false;
  }
  m_Color = dialog.rgbResult;
  return true;
}

// Text rows are drawn only when their label exists. The hot entry gets the highlight fill and the
// chosen one the chosen fill, each inside a border. Text rows keep a margin of background around
// that border. Colour cells get a framed swatch inset from the cell edge.
void CColorButton::DrawPickerCell(HDC dc, int entry) {
  if (entry == WTLU_ColorPickerLayout::kNone) {
    return;
  }
  const bool text = IsText(entry);
  if ((entry == WTLU_ColorPickerLayout::kAutomatic && m_DefaultText.empty()) ||
      (entry == WTLU_ColorPickerLayout::kMoreColors && m_CustomText.empty())) {
    return;
  }
  const RECT rc = m_Layout.EntryRect(entry);
  const int margin = text ? kTextMargin : 0;
  COLORREF textColor = m_Colors.m_Text;
  if (entry == m_Hot || entry == m_Chosen) {
    if (margin != 0) {
      FillSolid(dc, rc, m_Colors.m_Background);
    }
    RECT inner = rc;
    ::InflateRect(&inner, -margin, -margin);
    FrameSolid(dc, inner, m_Colors.m_HighlightBorder);
    ::InflateRect(&inner, -1, -1);
    FillSolid(dc, inner, entry == m_Hot ? m_Colors.m_Highlight : m_Colors.m_Chosen);
    if (entry == m_Hot) {
      textColor = m_Colors.m_HighlightText;
    }
  } else {
    FillSolid(dc, rc, m_Colors.m_Background);
  }
  if (text) {
    const std::wstring& label =
        entry == WTLU_ColorPickerLayout::kAutomatic ? m_DefaultText : m_CustomText;
    RECT textRect = rc;
    HGDIOBJ oldFont = m_Font ? ::SelectObject(dc, m_Font) : nullptr;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(dc, textColor);
    ::DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &textRect,
                DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    if (oldFont != nullptr) {
      ::SelectObject(dc, oldFont);
    }
  } else {
    RECT box = rc;
    ::InflateRect(&box, -kCellBorder, -kCellBorder);
    FrameSolid(dc, box, ::GetSysColor(COLOR_BTNSHADOW));
    ::InflateRect(&box, -1, -1);
    FillSolid(dc, box, WTLU_ColorPickerLayout::sm_Colors[entry].m_Color);
  }
}

// The palette is selected only on palette devices. The edge is flat or raised to match the menus,
// and every entry is then drawn in layout order.
void CColorButton::OnPickerPaint(HDC dc) {
  HPALETTE oldPalette = nullptr;
  if (m_Palette != nullptr && (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0) {
    oldPalette = ::SelectPalette(dc, m_Palette, FALSE);
    ::RealizePalette(dc);
  }
  RECT client{};
  ::GetClientRect(m_Picker, &client);
  if (m_FlatMenus) {
    FrameSolid(dc, client, ::GetSysColor(COLOR_GRAYTEXT));
  } else {
    ::DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
  }
  DrawPickerCell(dc, WTLU_ColorPickerLayout::kAutomatic);
  for (int i = 0; i < WTLU_ColorPickerLayout::kColorCount; ++i) {
    DrawPickerCell(dc, i);
  }
  DrawPickerCell(dc, WTLU_ColorPickerLayout::kMoreColors);
  if (oldPalette != nullptr) {
    ::SelectPalette(dc, oldPalette, FALSE);
  }
}

// Only painting is handled here. Every other message also goes to default processing, including
// messages that arrive before WM_NCCREATE stores the button pointer.
LRESULT CALLBACK CColorButton::PickerWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam,
                                                LPARAM lParam) {
  LRESULT result = 0;
  bool handled = false;
  const bool done = ATL::AtlGuardedHook("CColorButton", "WTLU_ColorButton.h", [&] {
    if (uMsg == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CColorButton*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (self == nullptr) {
      return;
    }
    switch (uMsg) {
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(hWnd, &paint);
        self->OnPickerPaint(dc);
        ::EndPaint(hWnd, &paint);
        handled = true;
        break;
      }
      case WM_QUERYNEWPALETTE:
        ::InvalidateRect(hWnd, nullptr, FALSE);
        break;
      // The palette change this window caused itself is skipped.
      case WM_PALETTECHANGED:
        if (reinterpret_cast<HWND>(wParam) != hWnd) {
          ::InvalidateRect(hWnd, nullptr, FALSE);
        }
        break;
      default:
        break;
    }
  });
  // When the guarded call reports failure, the result comes from AtlFailedMessageResult instead of
  // default processing.
  if (!done) {
    return ATL::AtlFailedMessageResult(hWnd, uMsg);
  }
  return handled ? result : ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
