// The colour types use names that windows.h makes macros of: they are read first.
#include "IMPN/IMPN_ColorDBFile.h"
#include "IMPN/IMPN_ColorDatabase.h"
#include "IMPN/IMPN_Separation.h"

#include "WKRX/WKRX_SeparationPanel.h"

#include "USTR/USTR_LocalizedString.h"
#include "WKRX/WKRX_CursorManager.h"
#include "WKRX/WKRX_MessageDialog.h"
#include "WKRX/WKRX_PanelSizing.h"
#include "WKRX/WKRX_System.h"
#include "WTLU/WTLU_ColorButton.h"

#include <algorithm>
#include <cwchar>

namespace {

// The child rectangles in the panel's client pixels. The opacity track bar and the density
// read-out share one slot (66 to 116 and 66 to 112); UpdateChildVisibility shows the track bar
// only outside info mode and the read-out only inside it, so the two never show at once.
constexpr RECT kSwatchRect{2, 2, 20, 20};
constexpr RECT kCheckBoxRect{25, 5, 40, 18};
constexpr RECT kInkTypeRect{45, 3, 61, 19};
constexpr RECT kOpacityRect{66, 2, 116, 20};
constexpr RECT kDensityRect{66, 3, 112, 19};
constexpr RECT kTextBoxRect{119, 3, 265, 19};
// The gap OnSize keeps between the text box's right edge and the panel's right edge.
constexpr int kRightMargin = 5;

// GetKeyState gives the key as it stood when the message now being handled was queued; the high
// bit is set while the key is down.
bool KeyDown(int key) {
  return (GetKeyState(key) & 0x8000) != 0;
}

// The user is told once per run that custom colours cannot be saved; the colour itself still
// applies.
void WarnCustomColorNotSaved() {
  // Held for the whole process, so a second failed save in the same run shows nothing.
  static bool sm_Warned = false;
  if (sm_Warned)
    return;
  sm_Warned = true;
  WKRX_MessageDialog::ShowWarningById(WKRX_Ids::kTextCustomColors,
                                      WKRX_Ids::kTextCustomColorNotSaved,
                                      WKRX_Ids::kTextCustomColorNotSavedDetail);
}

}  // namespace

// The colour dialog writes the user's custom colours back into this array, so each later dialog in
// the run starts with them.
COLORREF WKRX_SeparationPanel::sm_CustomColors[16] = {};

// The ink reports the 8-bit colour it shows, and RGB packs it for GDI and the swatch.
COLORREF WKRX_DisplayColor(const IMPN_Ink& ink) {
  IMPN_RGBColor8 shown;
  ink.GetColor(shown);
  return RGB(shown.red, shown.green, shown.blue);
}

// Colour, opacity, the unknown flag and the name must all match. RefreshDefaultInk uses this to
// tell whether the user had changed the current ink away from the default.
bool WKRX_SameInk(const IMPN_Ink& a, const IMPN_Ink& b) {
  return a.GetInkColor() == b.GetInkColor() && a.GetOpacity() == b.GetOpacity() &&
         a.IsUnknown() == b.IsUnknown() && a.GetName() == b.GetName();
}

// Example: 0.254 gives "  25.4 %", with the number padded to six characters; 1.0 gives " 100.0 %".
GLIB_WString WKRX_DensityText(float fraction) {
  wchar_t text[32] = {};
  std::swprintf(text, 32, L"%6.1f %%", static_cast<double>(fraction) * 100.0);
  return text;
}

// Example: "C %i M %i" with {10, 20} gives "C 10 M 20". A "%i" left over after the numbers run out
// is copied as it stands, extra numbers are ignored, and a lone trailing '%' is copied.
GLIB_WString WKRX_FillNumbers(const GLIB_WString& text, std::initializer_list<long> numbers) {
  GLIB_WString filled;
  auto next = numbers.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L'i' && next != numbers.end()) {
      filled += std::to_wstring(*next++);
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

// ATL's Create takes a non-const RECT, hence the copy. If creation fails, DeleteWithWindow is
// never called, so the caller still owns the object and must delete it, as AddPanels does.
HWND WKRX_SeparationPanel::Create(HWND parent, const RECT& rect) {
  RECT bounds = rect;
  const HWND made = ATL::CWindowImpl<WKRX_SeparationPanel>::Create(
      parent, bounds, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
      WS_EX_STATICEDGE | WS_EX_NOPARENTNOTIFY);
  // A window that went while it was being made leaves the object to the creator too.
  if (made == nullptr || !IsWindow())
    return nullptr;
  // From here on OnFinalMessage deletes the object.
  DeleteWithWindow();
  return made;
}

// Builds the children at their fixed rectangles. The check box and the read-out are plain system
// windows; the read-out is subclassed so SetControlText can set it. Without a separation the
// children stay blank, so SetSeparation must come before Create.
LRESULT WKRX_SeparationPanel::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const HINSTANCE instance = ATL::_AtlBaseModule.GetModuleInstance();
  m_Swatch.Create(m_hWnd, kSwatchRect, WKRX_Ids::kControlInkSwatch);
  m_CheckBox = CreateWindowExW(
      0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, kCheckBoxRect.left,
      kCheckBoxRect.top, kCheckBoxRect.right - kCheckBoxRect.left,
      kCheckBoxRect.bottom - kCheckBoxRect.top, m_hWnd,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(WKRX_Ids::kControlVisible)), instance, nullptr);
  m_InkType.Create(m_hWnd, kInkTypeRect, WKRX_Ids::kControlInkType);
  m_Opacity.Create(m_hWnd, kOpacityRect, WKRX_Ids::kControlOpacity);
  m_TextBox.Create(m_hWnd, kTextBoxRect, WKRX_Ids::kControlTextBox);
  m_TextBox.SetFont(font);
  // Made without WS_VISIBLE: the read-out stays hidden until UpdateChildVisibility shows it in
  // info mode.
  const HWND density = CreateWindowExW(
      0, L"STATIC", L"", WS_CHILD | SS_CENTER, kDensityRect.left, kDensityRect.top,
      kDensityRect.right - kDensityRect.left, kDensityRect.bottom - kDensityRect.top, m_hWnd,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(WKRX_Ids::kControlDensity)), instance, nullptr);
  m_Density.SubclassWindow(density);
  m_Density.SetFont(font);
  if (m_Separation == nullptr)
    return 0;

  ShowInks();
  ::SendMessageW(m_CheckBox, BM_SETCHECK, m_Separation->IsVisible() ? BST_CHECKED : BST_UNCHECKED,
                 0);
  m_InkType.SetState(m_Separation->IsTransparent());
  AddTexts();
  // Index 0 is always the ink's name, which AddTexts adds first.
  m_TextBox.SetTextIndex(0);
  return 0;
}

// Adds the texts in a fixed order: the name, the file's name, then the CMYK equivalent when the
// separation has one. Colour codes 1 to 7 take localized names from consecutive ids starting at
// kTextCyan; any other code uses the separation's own ink name.
void WKRX_SeparationPanel::AddTexts() {
  const IMPN_Separation& separation = *m_Separation;
  const unsigned code = separation.GetColorCode();
  if (code >= 1 && code <= 7)
    m_TextBox.AddText(iUSTR_GetLocalizedWString(WKRX_Ids::kTextCyan + code - 1));
  else
    m_TextBox.AddText(GLIB_NToWString(separation.GetInkName()));
  m_TextBox.AddText(separation.GetFileSpec().Name());
  if (separation.HasCMYKEquivalent()) {
    const IMPN_CMYKColor16& cmyk = separation.GetCMYKEquivalent();
    const auto percent = [](std::uint16_t value) {
      // Widened to 32 bits so the product cannot overflow. Example: 32768 gives 3276800 / 65535 =
      // 50, and 65535 gives 100.
      return static_cast<long>(static_cast<std::uint32_t>(value) * 100u / 65535u);
    };
    m_TextBox.AddText(WKRX_FillNumbers(
        iUSTR_GetLocalizedWString(WKRX_Ids::kTextCMYKEquivalent),
        {percent(cmyk.cyan), percent(cmyk.magenta), percent(cmyk.yellow), percent(cmyk.black)}));
  }
}

// The swatch's default colour changes only when the file ink is known; otherwise it keeps what it
// had. The opacity goes to the track bar only once its window exists.
void WKRX_SeparationPanel::ShowInks() {
  const IMPN_Ink& fileInk = m_Separation->GetFileInk();
  if (!fileInk.IsUnknown())
    m_Swatch.SetDefaultColor(WKRX_DisplayColor(fileInk));
  m_Swatch.SetCurrentColor(WKRX_DisplayColor(m_Separation->GetInk()));
  if (m_Opacity.IsWindow())
    m_Opacity.SetPos(static_cast<int>(m_Separation->GetInk().GetOpacity()));
}

LRESULT WKRX_SeparationPanel::OnEraseBackground(UINT, WPARAM wParam, LPARAM, BOOL&) {
  return WKRX_EraseToButtonFace(m_hWnd, reinterpret_cast<HDC>(wParam));
}

void WKRX_SeparationPanel::SetPanelWidth(long width) {
  WKRX_SetClientWidth(m_hWnd, width);
}

LRESULT WKRX_SeparationPanel::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // The new client width as a signed value, kept for UpdateChildVisibility.
  m_Width = static_cast<short>(LOWORD(lParam));
  if (m_TextBox.IsWindow()) {
    RECT box;
    m_TextBox.GetWindowRect(&box);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&box), 2);
    // Stretches the text box to the panel's right edge less the margin. Example: width 270 and
    // left 119 give 270 − 5 − 119 = 146. Widths too narrow for that are clamped to 0.
    m_TextBox.SetWindowPos(nullptr, 0, 0, std::max<long>(m_Width - kRightMargin - box.left, 0),
                           box.bottom - box.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateChildVisibility();
  return 0;
}

// Example: at width 130 the text box hides (below 153) and the track bar shows (at least 118),
// unless info mode is on.
void WKRX_SeparationPanel::UpdateChildVisibility() {
  if (!IsWindow())
    return;
  m_TextBox.ShowWindow(m_Width >= kTextBoxWidth ? SW_SHOWNA : SW_HIDE);
  m_Opacity.ShowWindow(m_Width >= kTrackBarWidth && !m_InfoMode ? SW_SHOWNA : SW_HIDE);
  m_Density.ShowWindow(m_InfoMode ? SW_SHOWNA : SW_HIDE);
}

void WKRX_SeparationPanel::SetInfoModeEnabled(bool enabled) {
  // The read-out shows "-" until the next RefreshInkDensity fills it in.
  m_InfoMode = enabled;
  m_Density.SetControlText(USTR_String(L"-"));
  UpdateChildVisibility();
}

void WKRX_SeparationPanel::RefreshInkDensity(const IMPN_RectT<long>& rect) {
  // The density is kept as a fraction from 0 to 1; ShowDensity turns it into text, or into "-"
  // while the separation is hidden.
  m_Density01 = m_Separation->CalculateInkDensity(rect);
  ShowDensity();
}

void WKRX_SeparationPanel::ShowDensity() {
  const GLIB_WString text = m_Separation->IsVisible() ? WKRX_DensityText(m_Density01) : L"-";
  m_Density.SetControlText(USTR_String(text));
}

float WKRX_SeparationPanel::GetInkDensity() const {
  // A hidden separation counts as 0, so the view's GetDensitySum adds up only the visible ones.
  return m_Separation->IsVisible() ? m_Density01 : 0.0f;
}

void WKRX_SeparationPanel::RefreshDefaultInk() {
  // The old inks and the transparency are read before InitInk derives them again, because
  // afterwards they are gone. If the current ink equalled the old default, the user had not
  // touched it, so it follows the new default.
  const IMPN_Ink previousDefault = m_Separation->GetFileInk();
  const IMPN_Ink previousCurrent = m_Separation->GetInk();
  const bool transparent = m_Separation->IsTransparent();
  m_Separation->InitInk();
  // The user's own ink and lay-down survive a change of the colour databases.
  if (!WKRX_SameInk(previousCurrent, previousDefault))
    m_Separation->SetInk(previousCurrent);
  else
    m_Separation->SetInk(m_Separation->GetFileInk());
  // Keeps the lay-down the user chose if InitInk changed it.
  if (m_Separation->IsTransparent() != transparent)
    m_Separation->SetTransparent(transparent);
  ShowInks();
}

void WKRX_SeparationPanel::SetVisibility(bool visible) {
  m_Separation->SetVisible(visible);
  ::SendMessageW(m_CheckBox, BM_SETCHECK, visible ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Draws the lower half of the insertion mark on the panel's last two pixel rows: a dark shadow
// line at the bottom with a black line above it, or button face on both to erase them. It paints
// through GetDC, outside WM_PAINT.
void WKRX_SeparationPanel::DrawBottomMark(bool on) {
  RECT client;
  GetClientRect(&client);
  const HDC dc = GetDC();
  RECT line{client.left, client.bottom - 1, client.right, client.bottom};
  FillRect(dc, &line, GetSysColorBrush(on ? COLOR_3DDKSHADOW : COLOR_BTNFACE));
  OffsetRect(&line, 0, -1);
  FillRect(dc, &line,
           on ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)) : GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(dc);
}

// The upper half of the mark: one black line on the top pixel row, or button face to erase it. It
// pairs with the bottom mark of the row above.
void WKRX_SeparationPanel::DrawTopMark(bool on) {
  RECT client;
  GetClientRect(&client);
  const HDC dc = GetDC();
  RECT line{client.left, client.top, client.right, client.top + 1};
  FillRect(dc, &line,
           on ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)) : GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(dc);
}

// Without a frame, nothing is sent.
void WKRX_SeparationPanel::SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (m_Frame != nullptr)
    ::SendMessageW(m_Frame, message, wParam, lParam);
}

void WKRX_SeparationPanel::SendToParent(UINT message, WPARAM wParam, LPARAM lParam) const {
  ::SendMessageW(GetParent(), message, wParam, lParam);
}

// Only the panel's own track bar is handled; other scroll sources go on to default handling. The
// line and page codes read the bar's position, and SB_THUMBPOSITION carries it in the high word.
// Every other code, including thumb tracking, returns without changing the ink.
LRESULT WKRX_SeparationPanel::OnHScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  if (reinterpret_cast<HWND>(lParam) != m_Opacity.m_hWnd) {
    handled = FALSE;
    return 0;
  }
  const int code = LOWORD(wParam);
  int position = 0;
  if (code >= SB_LINEUP && code <= SB_PAGEDOWN)
    position = m_Opacity.GetPos();
  else if (code == SB_THUMBPOSITION)
    position = static_cast<short>(HIWORD(wParam));
  else
    return 0;
  IMPN_Ink ink = m_Separation->GetInk();
  ink.SetOpacity(position);
  TakeInk(ink);
  return 0;
}

// The order matters: first the separation changes, then the controls show it, then the frame is
// told, with the separation in lParam.
void WKRX_SeparationPanel::TakeInk(const IMPN_Ink& ink) {
  m_Separation->SetInk(ink);
  ShowInks();
  SendToFrame(WKRX_WM_INKCHANGED, 0, reinterpret_cast<LPARAM>(m_Separation));
}

LRESULT WKRX_SeparationPanel::OnBeginPanelDrag(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // The panel's own handle travels in lParam, so the view can find this row with PanelOf.
  WKRX_CursorManager::SetClosedHandCursor();
  SendToParent(WKRX_WM_BEGINPANELDRAG, wParam, reinterpret_cast<LPARAM>(m_hWnd));
  return 0;
}

LRESULT WKRX_SeparationPanel::OnSwatchClicked(WORD, WORD, HWND, BOOL&) {
  // This reads the key's state at the time of the call. Ctrl-click puts the file's own ink back at
  // once, and no dialog opens.
  const bool control = (WKRX_System::Current().asyncKeyState(VK_CONTROL) & 0x8000) != 0;
  if (control) {
    TakeInk(m_Separation->GetFileInk());
    return 0;
  }
  // Posting rather than running the dialog here lets the swatch's click return first. The window
  // in front at the click rides along in wParam, to serve as the dialog's owner.
  PostMessage(ChooseColorRequest(), reinterpret_cast<WPARAM>(::GetForegroundWindow()));
  return 0;
}

UINT WKRX_SeparationPanel::ChooseColorRequest() {
  // The id is registered once per process and is the same for every panel, so the message map and
  // PostMessage agree on it.
  static const UINT sm_Message = ::RegisterWindowMessageW(L"WKRX_SeparationPanel.ChooseColor");
  return sm_Message;
}

LRESULT WKRX_SeparationPanel::OnChooseColor(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // The begin and end messages bracket the modal dialog for the frame. When the dialog hook is
  // missing or the user cancels, only the end message follows.
  SendToFrame(WKRX_WM_PALETTEDIALOGBEGIN, 0, 0);
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = DialogOwner(reinterpret_cast<HWND>(wParam));
  choose.rgbResult = m_Swatch.SecondColor();
  choose.lpCustColors = sm_CustomColors;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  const auto chooseColor = CColorButton::SystemHooks().m_ChooseColor;
  if (chooseColor != nullptr && chooseColor(&choose)) {
    // The row may lose its window while the dialog runs. The object still lives, because
    // self-deletion waits until no message is under way, and the separation still lives, because
    // the panel holds the sheet.
    const COLORREF chosen = choose.rgbResult;
    const IMPN_Ink& fileInk = m_Separation->GetFileInk();
    // The colour of an unknown ink is kept by the ink's name, for every plate of that ink, also
    // when this plate left the palette while the dialog was open.
    if (fileInk.IsUnknown()) {
      IMPN_RGBColor8 colour(GetRValue(chosen), GetGValue(chosen), GetBValue(chosen));
      // The colour is stored under the ink's name and saved at once. A failed save only warns,
      // once per run, and other plates then learn of it through the default-inks message.
      IMPN_ColorDatabase::InsertCustomColor(colour, fileInk.GetName());
      if (IMPN_ColorDatabase::SaveCustomColors() != kIMPN_ColorFileSaved)
        WarnCustomColorNotSaved();
      SendToFrame(WKRX_WM_DEFAULTINKSCHANGED, 0, reinterpret_cast<LPARAM>(m_Separation));
    }
    // A drop or Add Preview Files rebuilds the palette's rows while the dialog is open.
    if (IsWindow())
      ApplyChosenColor(chosen);
    else
      ApplyToRebuiltSheet(chosen, choose.hwndOwner);
  }
  SendToFrame(WKRX_WM_PALETTEDIALOGEND, 0, 0);
  return 0;
}

// Example: a click in the palette whose window still exists in this process is used as it is. A
// handle that is gone, or now belongs to another process, falls back to the frame, and to no owner
// if the frame is gone too.
HWND WKRX_SeparationPanel::DialogOwner(HWND atClick) const {
  // By the time the request runs, the window may have gone, or its handle may name a window of
  // another program, which the dialog would disable.
  DWORD process = 0;
  if (atClick != nullptr && ::IsWindow(atClick) &&
      ::GetWindowThreadProcessId(atClick, &process) != 0 && process == ::GetCurrentProcessId())
    return atClick;
  return m_Frame != nullptr && ::IsWindow(m_Frame) ? m_Frame : nullptr;
}

void WKRX_SeparationPanel::ApplyChosenColor(COLORREF chosen) {
  // Starts from the file ink so its other properties carry over. Only the colour changes, and the
  // unknown flag is cleared.
  IMPN_Ink ink = m_Separation->GetFileInk();
  IMPN_RGBColor8 colour(GetRValue(chosen), GetGValue(chosen), GetBValue(chosen));
  ink.SetInkColor(colour);
  // A new colour keeps the opacity the track bar shows.
  ink.SetOpacity(m_Separation->GetInk().GetOpacity());
  ink.SetUnknown(false);
  TakeInk(ink);
}

bool WKRX_SeparationPanel::OnFront() const {
  // Without a sheet, the separation's own flag decides. With one, any separation that is not in
  // the back surface's list counts as front.
  if (!m_Sheet)
    return m_Separation->IsFront();
  const auto& back = m_Sheet->GetBackSurface().GetSeparations();
  return std::find(back.begin(), back.end(), m_Separation) == back.end();
}

void WKRX_SeparationPanel::ApplyToRebuiltSheet(COLORREF chosen, HWND owner) const {
  // The pick lives on the stack. SendMessageW returns only after the frame has handled it, so the
  // pointer is valid for the whole call. A nonzero result means the frame found a matching plate
  // and applied the colour.
  const WKRX_ColorForFile pick{m_Separation->GetFileSpec(), OnFront(), chosen};
  const bool applied =
      m_Frame != nullptr && ::IsWindow(m_Frame) &&
      ::SendMessageW(m_Frame, WKRX_WM_COLORPICKEDFORFILE, 0, reinterpret_cast<LPARAM>(&pick)) != 0;
  if (applied)
    return;
  // The owner is checked again, because the window in front at the click may have gone during the
  // dialog.
  WKRX_MessageDialog::ShowWarning(
      m_Separation->GetFileSpec().Name(), iUSTR_GetLocalizedWString(WKRX_Ids::kTextColorNotApplied),
      iUSTR_GetLocalizedWString(WKRX_Ids::kTextColorNotAppliedDetail), DialogOwner(owner));
}

LRESULT WKRX_SeparationPanel::OnVisibleClicked(WORD, WORD, HWND, BOOL&) {
  // An auto check box has already toggled itself, so its state is the new visibility.
  const LRESULT state = ::SendMessageW(m_CheckBox, BM_GETCHECK, 0, 0);
  m_Separation->SetVisible(state == BST_CHECKED);
  // Ctrl takes precedence over Shift when both are held: Ctrl sets the other rows opposite to this
  // one, and Shift sets them the same.
  if (KeyDown(VK_CONTROL))
    SendToParent(WKRX_WM_SETOTHERSOPPOSITE, static_cast<WPARAM>(state),
                 reinterpret_cast<LPARAM>(m_hWnd));
  else if (KeyDown(VK_SHIFT))
    SendToParent(WKRX_WM_SETOTHERSSAME, static_cast<WPARAM>(state),
                 reinterpret_cast<LPARAM>(m_hWnd));
  SendToParent(WKRX_WM_SEPARATIONVISIBILITYCHANGED, 0, reinterpret_cast<LPARAM>(m_Separation));
  SendToFrame(WKRX_WM_SEPARATIONVISIBILITYCHANGED, 0, reinterpret_cast<LPARAM>(m_Separation));
  return 0;
}

LRESULT WKRX_SeparationPanel::OnInkTypeClicked(WORD, WORD, HWND, BOOL&) {
  // Transparency changes reach only the frame; the parent view is not told.
  const bool transparent = !m_Separation->IsTransparent();
  m_InkType.SetState(transparent);
  m_Separation->SetTransparent(transparent);
  SendToFrame(WKRX_WM_SEPARATIONVISIBILITYCHANGED, 0, reinterpret_cast<LPARAM>(m_Separation));
  return 0;
}

LRESULT WKRX_SeparationPanel::OnTextBoxClicked(WORD, WORD, HWND, BOOL&) {
  // The text moves on first, so the index sent with Shift is the new one, for the parent to apply.
  m_TextBox.ShowNextText();
  if (KeyDown(VK_SHIFT))
    SendToParent(WKRX_WM_SETTEXTINDEX, m_TextBox.TextIndex(), reinterpret_cast<LPARAM>(m_hWnd));
  return 0;
}
