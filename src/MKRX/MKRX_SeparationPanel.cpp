/*
 * Builds one separation's row in the separation list: an ink swatch, a visibility box, a
 * transparency toggle, an opacity slider, a text that cycles through the ink name, file name and
 * CMYK recipe, and an info text for ink density. SetSeparation fills the controls from the
 * separation while m_Ready is false, so the value-changed callbacks ignore the panel's own
 * settings. After that, each user change is written to the separation and announced by broadcast
 * messages, three of which RegisterMessageCallbacks routes to the sheet view. Option and shift
 * clicks on the box broadcast pivot messages instead of setting only this panel. The whole panel
 * hit-tests as one part and can be dragged by its body or its text.
 */
#include "MKRX/MKRX_SeparationPanel.h"

#include "GLIB/GLIB_LogMessage.h"
#include "IMPN/IMPN_ColorDatabase.h"
#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_CursorManager.h"
#include "MKRX/MKRX_InkSwatchControl.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_Signatures.h"
#include "MKRX/MKRX_Utils.h"
#include "MKRX/iMKRX_Alert.h"
#include "MKRX/iMKRX_OneLineText.h"
#include "PPXA/PPXA_DragTask.h"
#include "PPXA/PPXA_ToggleButton.h"
#include "PPXA/PPXA_ViewFromNib.h"
#include "PPXA/PPXA_ViewUtils.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "USTR/USTR_LocalizedString.h"

#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/Events.h>

#include <cstdio>

namespace {

// These are the controls in the nib, found under the panel's root view by these IDs.
constexpr ControlID kSurfacePanelID = {0x53657050, 0};        // 'SepP'
constexpr ControlID kInkSwatchID = {0x496E6B53, 0};           // 'InkS'
constexpr ControlID kCheckBoxID = {0x436B4278, 0};            // 'CkBx'
constexpr ControlID kOpaqueButtonID = {0x4F706171, 0};        // 'Opaq'
constexpr ControlID kTransparencySliderID = {0x4F70536C, 0};  // 'OpSl'
constexpr ControlID kSeparationText = {0x54657874, 0};        // 'Text'
constexpr ControlID kInfoText = {0x496E666F, 0};              // 'Info'
constexpr OSType kOpaqueCommand = 0x4F706171;                 // 'Opaq'
// Mask on the modifiers of a clicked message; when it is set, the chosen text index is broadcast
// to every panel.
constexpr UInt32 kPortableShift = 1;
// Part code for any hit inside the panel, so that the panel tracks every press.
constexpr ControlPartCode kButtonPart = 10;
// Channel units per percent: a 16-bit channel of 65535 ÷ 655.35 gives 100, and 32768 gives 50
// after truncation.
constexpr double kPercentPerUnit = 655.35;

struct ProcessInk {
  CMCMYKColor recipe;
  CFStringRef key;
};

// Process-colour codes 1 to 7.
ProcessInk const* ProcessInkOf(std::uint16_t code) {
  // Codes 1 to 7 index the table from 0, while 0 and codes above 7 give null. Code 4 gives the
  // black recipe, full on the last channel.
  static const ProcessInk kInks[7] = {
      {{65535, 0, 0, 0}, CFSTR("CKRX_Cyan")},    {{0, 65535, 0, 0}, CFSTR("CKRX_Magenta")},
      {{0, 0, 65535, 0}, CFSTR("CKRX_Yellow")},  {{0, 0, 0, 65535}, CFSTR("CKRX_Black")},
      {{0, 65535, 65535, 0}, CFSTR("CKRX_Red")}, {{65535, 0, 65535, 0}, CFSTR("CKRX_Green")},
      {{65535, 65535, 0, 0}, CFSTR("CKRX_Blue")}};
  return code >= 1 && code <= 7 ? &kInks[code - 1] : nullptr;
}

// Widens the ink's 8-bit colour to the platform RGB colour that the swatch takes.
RGBColor WideColorOf(IMPN_Ink const& ink) {
  IMPN_RGBColor8 colour;
  ink.GetColor(colour);
  return MKRX_Utils::RGB8ToRGBColor(colour);
}

// A hidden separation shows "-". Otherwise the fraction becomes a percentage with one decimal in
// six places, so 0.4567 shows as "  45.7 %".
USTR_String DensityText(bool visible, float density) {
  if (!visible)
    return USTR_String(L"-");
  char text[32];
  std::snprintf(text, sizeof text, "%6.1f %%", static_cast<double>(density) * 100);
  return USTR_NStringToUString(std::string(text));
}

USTR_String WholePercent(std::uint16_t channel) {
  return USTR_NStringToUString(std::to_string(static_cast<long>(channel / kPercentPerUnit)));
}

// Ink names come from the files in UTF-8.
USTR_String FromUTF8(std::string const& text) {
  // Bytes that are not UTF-8 make CFStringCreateWithCString return null, and the text is then
  // taken as it is.
  PPXA::iPPXA_CFHolder<CFStringRef> const string(
      CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
  return string.Get() ? USTR_CFStringToUString(string.Get()) : USTR_NStringToUString(text);
}

template <class T>
T* ObjectOfView(HIViewRef view, char const* classID) {
  // HIObjectDynamicCast gives the class's instance data, or null when the view is of another
  // class, so a missing or wrong control leaves the pointer null.
  if (view == nullptr)
    return nullptr;
  PPXA::iPPXA_CFHolder<CFStringRef> const id(
      CFStringCreateWithCString(nullptr, classID, kCFStringEncodingUTF8));
  return static_cast<T*>(HIObjectDynamicCast(reinterpret_cast<HIObjectRef>(view), id.Get()));
}

// Shows the panel again however the drag ends.
class HiddenWhileDragged {
public:
  explicit HiddenWhileDragged(HIViewRef view) : m_View(view) { HIViewSetVisible(m_View, false); }
  ~HiddenWhileDragged() { HIViewSetVisible(m_View, true); }
  HiddenWhileDragged(HiddenWhileDragged const&) = delete;
  HiddenWhileDragged& operator=(HiddenWhileDragged const&) = delete;

private:
  HIViewRef m_View;
};

}  // namespace

// Set after the first failed save of user colours, so the warning shows once per run.
bool MKRX_SeparationPanel::sm_SaveFailureWarned = false;

// Without the nib view, the panel is left viewless and unset; SetSeparation and RefreshDefaultInk
// check HasView and then do nothing.
MKRX_SeparationPanel::MKRX_SeparationPanel() {
  ControlRef view = nullptr;
  if (PPXA::CreateViewFromNib(CFSTR("MKRX_Resources"), CFSTR("Separation Panel"), kSurfacePanelID,
                              &view) != noErr ||
      view == nullptr) {
    GLIB_LogMessage::Log(GLIB_SEVERITY_ERROR, "The separation panel's nib view is missing",
                         __FILE__, __LINE__);
    return;
  }
  Attach(view);
  CFRelease(view);
  InitControls();
  InstallEventHandlers();
}

MKRX_SeparationPanel::~MKRX_SeparationPanel() {
  // The listeners keep the dispatcher otherwise.
  GLIB_MessageDispatcher::UnregisterAll();
}

// Each control is attached only if the nib has it. The swatch and toggle pointers may stay null,
// and the code tests them before use.
void MKRX_SeparationPanel::InitControls() {
  HIViewRef root = GetSysView();
  auto find = [root](ControlID const& id) {
    HIViewRef found = nullptr;
    HIViewFindByID(root, id, &found);
    return found;
  };
  m_Swatch = MKRX_InkSwatchControl::FromView(find(kInkSwatchID));
  if (HIViewRef check = find(kCheckBoxID))
    m_CheckBox.Attach(check);
  m_TransparencyButton =
      ObjectOfView<PPXA::ToggleButton>(find(kOpaqueButtonID), PPXA::kToggleButtonViewClassID);
  if (m_TransparencyButton)
    m_TransparencyButton->SetGraphics(kMKRX_Creator, 0x49747071, 0x49747070, 0x496F7071,
                                      0x496F7070);  // 'Itpq' 'Itpp' 'Iopq' 'Iopp'
  if (HIViewRef slider = find(kTransparencySliderID))
    m_OpacitySlider.Attach(slider);
  if (HIViewRef text = find(kSeparationText)) {
    m_SeparationText.Attach(text);
    iMKRX_ShowOnOneLineCutInTheMiddle(text);
  }
  if (HIViewRef info = find(kInfoText)) {
    m_InfoText.Attach(info);
    m_InfoText.SetControlVisible(false);  // shown in information mode only
  }
  // The box, slider and text report to the panel, and each handler returns early while m_Ready is
  // false.
  m_CheckBox.Register(new GLIB_Callback<MKRX_SeparationPanel, UCTL_ControlValueChangedMessage>(
      this, &MKRX_SeparationPanel::DoCheckBoxValueChanged));
  m_OpacitySlider.Register(new GLIB_Callback<MKRX_SeparationPanel, UCTL_ControlValueChangedMessage>(
      this, &MKRX_SeparationPanel::DoSliderValueChanged));
  m_SeparationText.Register(new GLIB_Callback<MKRX_SeparationPanel, UCTL_ControlClickedMessage>(
      this, &MKRX_SeparationPanel::DoSeparationTextClicked));
}

// The text gets its own tracker, so a press on it reaches DoControlTrack with the text as control
// and can start a drag like a press on the body.
void MKRX_SeparationPanel::InstallEventHandlers() {
  EventTargetRef target = SysEventTarget();
  PPx::ControlHitTestDoer::Install(target);
  PPx::ControlTrackDoer::Install(target);
  PPx::ControlDrawDoer::Install(target);
  InstallBoundsChangedDoer();
  if (m_SeparationText.GetView())
    m_TextTrackDoer.Install(GetControlEventTarget(m_SeparationText.GetView()));
}

// m_Ready stays false while the controls are set, so their value-changed messages are ignored. It
// turns true only at the end, and it stays false when the separation is null or the panel has no
// view.
void MKRX_SeparationPanel::SetSeparation(IMPN_Separation* separation) {
  m_Separation = separation;
  m_Ready = false;
  if (separation == nullptr || !HasView())
    return;
  // The swatch's recipe prefers the separation's CMYK equivalent, then the process ink of its
  // colour code. A code above 7 gives an all-zero recipe, and code 0 leaves the recipe as it was.
  if (m_Swatch) {
    if (separation->HasCMYKEquivalent()) {
      IMPN_CMYKColor16 const& cmyk = separation->GetCMYKEquivalent();
      m_Swatch->SetCMYKRecipe(CMCMYKColor{cmyk.cyan, cmyk.magenta, cmyk.yellow, cmyk.black});
    } else if (separation->GetColorCode() != 0) {
      ProcessInk const* ink = ProcessInkOf(separation->GetColorCode());
      m_Swatch->SetCMYKRecipe(ink ? ink->recipe : CMCMYKColor{0, 0, 0, 0});
    }
  }
  ShowSwatchInk();
  if (m_TransparencyButton)
    m_TransparencyButton->SetValue(separation->IsTransparent() ? 1 : 0);
  m_OpacitySlider.SetControlValue(separation->GetInk().GetOpacity());
  m_CheckBox.SetControlValue(separation->IsVisible() ? kUCTL_ButtonOn : kUCTL_ButtonOff);

  // Texts are kept in cycle order: a process ink's localized name or the file's ink name, then the
  // file name, then the CMYK percentages when there is an equivalent, such as 100, 0, 50, 0.
  // Showing restarts at the name.
  m_Texts.clear();
  ProcessInk const* process = ProcessInkOf(separation->GetColorCode());
  m_Texts.push_back(process ? iUSTR_GetLocalizedString(process->key)
                            : FromUTF8(separation->GetInkName()));
  m_Texts.push_back(USTR_String(separation->GetFileSpec().Name()));
  if (separation->HasCMYKEquivalent()) {
    IMPN_CMYKColor16 const& cmyk = separation->GetCMYKEquivalent();
    USTR_StringVector percentages;
    for (std::uint16_t channel : {cmyk.cyan, cmyk.magenta, cmyk.yellow, cmyk.black})
      percentages.push_back(WholePercent(channel));
    m_Texts.push_back(USTR_InstantiateParameters(
        iUSTR_GetLocalizedString(CFSTR("CKRX_CMYKRecipeFormat")), percentages));
  }
  m_TextIndex = 0;
  ShowText();
  PPx::CommandProcessDoer::Install(SysEventTarget());
  m_Ready = true;
}

// The swatch shows the display ink over the file ink's colour, or the unknown icon.
void MKRX_SeparationPanel::ShowSwatchInk() {
  // Needs a separation. An unknown file ink marks the swatch unknown, while a known one gives the
  // original colour shown beside the display ink.
  if (m_Swatch == nullptr)
    return;
  const RGBColor display = WideColorOf(m_Separation->GetInk());
  if (m_Separation->GetFileInk().IsUnknown())
    m_Swatch->SetInkUnknown(true);
  else
    m_Swatch->SetOriginalColor(WideColorOf(m_Separation->GetFileInk()));
  m_Swatch->SetSwatchColor(display);
}

// Only these three messages from the panel reach the sheet view's handlers.
void MKRX_SeparationPanel::RegisterMessageCallbacks(MKRX_SheetView* view) {
  Register(new GLIB_Callback<MKRX_SheetView, MKRX_SeparationStateChangedMessage>(
      view, &MKRX_SheetView::DoSeparationStateChanged));
  Register(new GLIB_Callback<MKRX_SheetView, MKRX_SeparationInkChangedMessage>(
      view, &MKRX_SheetView::DoSeparationInkChanged));
  Register(new GLIB_Callback<MKRX_SheetView, MKRX_SeparationActualInkChangedMessage>(
      view, &MKRX_SheetView::DoSeparationActualInkChanged));
}

// Returns the box's value in its low 16 bits, for comparison with the button-on and button-off
// values.
std::uint16_t MKRX_SeparationPanel::GetCheckBoxValue() const {
  return static_cast<std::uint16_t>(m_CheckBox.ControlValue() & 0xFFFF);
}

// A hidden or missing separation counts as no ink.
float MKRX_SeparationPanel::GetInkDensity() const {
  return m_Separation && m_Separation->IsVisible() ? m_InkDensity : 0.0f;
}

void MKRX_SeparationPanel::ShowText() {
  if (m_TextIndex < m_Texts.size())
    m_SeparationText.SetControlText(m_Texts[m_TextIndex]);
}

// An index outside the texts is ignored: with two texts, 2 or -1 leaves the text as it is.
void MKRX_SeparationPanel::SetTextIndex(long index) {
  NotReady const guard(m_Ready);
  if (index < 0 || static_cast<unsigned long>(index) >= m_Texts.size())
    return;
  m_TextIndex = static_cast<unsigned long>(index);
  ShowText();
}

void MKRX_SeparationPanel::SetVisibility(bool visible) {
  if (m_Separation == nullptr)
    return;
  NotReady const guard(m_Ready);
  // A stamp makes the view recomposite: only for a real change.
  if (m_Separation->IsVisible() != visible)
    m_Separation->SetVisible(visible);
  // The pivot's box already shows its state, and its own click is being broadcast.
  if (GetCheckBoxValue() != (visible ? kUCTL_ButtonOn : kUCTL_ButtonOff))
    m_CheckBox.SetControlValue(visible ? kUCTL_ButtonOn : kUCTL_ButtonOff);
}

void MKRX_SeparationPanel::ShowSeparation() {
  SetVisibility(true);
}

void MKRX_SeparationPanel::HideSeparation() {
  SetVisibility(false);
}

// The info text takes the slider's place, and it shows "-" until the next density refresh fills
// it.
void MKRX_SeparationPanel::SetInfoModeEnabled(bool enabled) {
  m_InfoMode = enabled;
  m_OpacitySlider.SetControlVisible(!enabled);
  m_InfoText.SetControlVisible(enabled);
  m_InfoText.SetControlText(USTR_String(L"-"));
}

// For example, a display colour that differs from the file ink's, with the file ink known, is kept
// after InitInk. When the file ink is unknown, or the colour was unchanged, the new default colour
// wins. Opacity is always kept.
void MKRX_SeparationPanel::RefreshDefaultInk() {
  if (m_Separation == nullptr || !HasView())
    return;
  NotReady const guard(m_Ready);
  // The user's own display colour and opacity survive; a colour the user never picked follows
  // the databases.
  IMPN_Ink const before = m_Separation->GetInk();
  bool const userPicked = !(before.GetInkColor() == m_Separation->GetFileInk().GetInkColor()) &&
                          !m_Separation->GetFileInk().IsUnknown();
  m_Separation->InitInk();
  IMPN_Ink display = m_Separation->GetInk();
  if (userPicked)
    display.SetInkColor(before.GetInkColor());
  display.SetOpacity(before.GetOpacity());
  m_Separation->SetInk(display);
  ShowSwatchInk();
  BroadcastMessage(MKRX_SeparationInkChangedMessage());
}

void MKRX_SeparationPanel::RefreshInkDensity() {
  m_InfoText.SetControlText(DensityText(m_Separation && m_Separation->IsVisible(), m_InkDensity));
}

// Measures density in the given rectangle. With no separation the old value stays, and the text
// shows "-".
void MKRX_SeparationPanel::RefreshInkDensity(IMPN_RectT<long> const& rect) {
  if (m_Separation)
    m_InkDensity = m_Separation->CalculateInkDensity(rect);
  RefreshInkDensity();
}

// Option broadcasts the opposite-to-pivot message and shift the equal-to-pivot message, with
// option winning when both are down. Only a plain click sets this separation from the box. The
// density text and the state-change broadcast follow in every case.
void MKRX_SeparationPanel::DoCheckBoxValueChanged(UCTL_ControlValueChangedMessage const& message) {
  if (!m_Ready)
    return;
  UInt32 const modifiers = GetCurrentEventKeyModifiers();
  if (modifiers & optionKey) {
    BroadcastMessage(MKRX_SeparationStateOppositeToPivotMessage(this));
  } else if (modifiers & shiftKey) {
    BroadcastMessage(MKRX_SeparationStateEqualToPivotMessage(this));
  } else {
    m_Separation->SetVisible(message.Value() == kUCTL_ButtonOn);
  }
  RefreshInkDensity();
  BroadcastMessage(MKRX_SeparationStateChangedMessage());
}

// The slider's value is taken directly as the opacity, and the colour stays.
void MKRX_SeparationPanel::DoSliderValueChanged(UCTL_ControlValueChangedMessage const& message) {
  if (!m_Ready)
    return;
  IMPN_Ink ink = m_Separation->GetInk();
  ink.SetOpacity(message.Value());
  m_Separation->SetInk(ink);
  BroadcastMessage(MKRX_SeparationInkChangedMessage());
}

// Each click moves to the next text and wraps, so with three texts index 2 goes to 0. With the
// shift bit, the new index is broadcast for all panels.
void MKRX_SeparationPanel::DoSeparationTextClicked(UCTL_ControlClickedMessage const& message) {
  if (!m_Ready)
    return;
  if (!m_Texts.empty())
    SetTextIndex(static_cast<long>((m_TextIndex + 1) % m_Texts.size()));
  if (message.Modifiers() & kPortableShift)
    BroadcastMessage(MKRX_SeparationTextEqualToPivotMessage(m_TextIndex));
}

// Commands other than the swatch's and the opacity toggle's go on to the next handler.
OSStatus MKRX_SeparationPanel::DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command,
                                                UInt32, UInt32) {
  switch (command.commandID) {
    case MKRX_InkSwatchControl::kCommand:
      return DoInkChanged(event);
    case kOpaqueCommand:
      if (m_Ready && m_TransparencyButton) {
        // Toggle value 1 means transparent, matching SetSeparation's setting of 1 for a
        // transparent separation.
        m_Separation->SetTransparent(m_TransparencyButton->GetValue() == 1);
        BroadcastMessage(MKRX_SeparationStateChangedMessage());
      }
      return noErr;
    default:
      return eventNotHandledErr;
  }
}

// The new ink starts from the file ink and takes the picked colour, reduced to 8 bits per channel,
// and the user's current opacity. It is then no longer unknown.
OSStatus MKRX_SeparationPanel::DoInkChanged(PPx::SysCarbonEvent& event) {
  // The panel's own changes of the swatch are already in the separation.
  if (!m_Ready || m_Swatch == nullptr)
    return noErr;
  RGBColor picked;
  m_Swatch->GetSwatchColor(picked);
  IMPN_RGBColor8 colour = MKRX_Utils::RGBToRGB8Color(picked);
  IMPN_Ink ink = m_Separation->GetFileInk();
  ink.SetInkColor(colour);
  // The user's opacity stays.
  ink.SetOpacity(m_Separation->GetInk().GetOpacity());
  ink.SetUnknown(false);
  // A colour given to an unknown file ink is stored in the custom colour database under the ink's
  // name and saved. A failed save warns only once per run.
  if (m_Separation->GetFileInk().IsUnknown()) {
    IMPN_ColorDatabase::InsertCustomColor(colour, m_Separation->GetInkName());
    if (IMPN_ColorDatabase::SaveCustomColors() != kIMPN_ColorFileSaved && !sm_SaveFailureWarned) {
      sm_SaveFailureWarned = true;
      iMKRX_ShowWarningByKeys(CFSTR("MKRX_UserColorsNotSavedMsg"),
                              CFSTR("MKRX_UserColorsNotSavedExp"));
    }
    // The application refreshes every sheet window's default inks.
    event.CallNextHandler();
    BroadcastMessage(MKRX_SeparationActualInkChangedMessage());
  }
  // The separation takes the ink after any database update, and then the sheet view is told.
  m_Separation->SetInk(ink);
  BroadcastMessage(MKRX_SeparationInkChangedMessage());
  return noErr;
}

OSStatus MKRX_SeparationPanel::DoControlBoundsChanged(PPx::SysCarbonEvent&, ControlRef control,
                                                      UInt32 attributes, const HIRect&,
                                                      const HIRect& current) {
  // Subviews' changes come up here too.
  if (control != GetSysView())
    return eventNotHandledErr;
  // Narrow panels drop parts: width 120 hides the text and keeps the slider, while 100 hides both.
  // In info mode the slider stays hidden, because the info text stands in its place.
  if (attributes & kControlBoundsChangeSizeChanged) {
    m_SeparationText.SetControlVisible(current.size.width >= 138);
    if (!m_InfoMode)
      m_OpacitySlider.SetControlVisible(current.size.width >= 113);
  }
  return noErr;
}

OSStatus MKRX_SeparationPanel::DoControlDraw(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                             RgnHandle, CGContextRef context) {
  if (context == nullptr)
    return noErr;
  // Draws a one-point border in light grey, 0xBBBB of 0xFFFF per channel, in the panel's own
  // coordinates.
  HIRect frame = GetFrame();
  frame.origin = CGPointMake(0, 0);
  CGContextSaveGState(context);
  const CGFloat grey = static_cast<CGFloat>(0xBBBB) / 0xFFFF;
  CGContextSetRGBStrokeColor(context, grey, grey, grey, 1);
  CGContextStrokeRect(context, frame);
  CGContextRestoreGState(context);
  return noErr;
}

OSStatus MKRX_SeparationPanel::DoControlHitTest(PPx::SysCarbonEvent&, ControlRef, HIPoint where,
                                                ControlPartCode& part) {
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(GetSysView(), &bounds);
  // Any point inside the bounds is the one button part, so the whole panel is tracked as one.
  part = CGRectContainsPoint(bounds, where) ? kButtonPart : ControlPartCode(kControlNoPart);
  return noErr;
}

OSStatus MKRX_SeparationPanel::DoControlTrack(PPx::SysCarbonEvent& event, ControlRef control,
                                              const CGPoint& where, UInt32, ControlActionUPP,
                                              ControlPartCode& part) {
  try {
    // A press on the body shows the closed hand at once. A press on the text shows it only once a
    // drag starts, since a still press on the text is a click.
    bool const onText = control == m_SeparationText.GetView() && control != GetSysView();
    if (!onText)
      MKRX_CursorManager::SetClosedHandCursor();
    // The press on the screen: the mouse has moved once it is a few points away from it.
    CGPoint pressed = where;
    PPXA::ViewUtils::HIViewToGlobalPoint(control, where, &pressed);
    // Point takes the vertical coordinate first, then the horizontal.
    const Point mouse{static_cast<short>(pressed.y), static_cast<short>(pressed.x)};
    if (WaitMouseMoved(mouse)) {
      CGPoint point = where;
      if (onText) {
        MKRX_CursorManager::SetClosedHandCursor();
        // When the press began on the text, the drag point is put into the panel's coordinates.
        HIViewConvertPoint(&point, control, GetSysView());
      }
      DragPanel(event, point);
      // A drag is no click: no part was hit, so the text keeps what it shows.
      part = kControlNoPart;
    } else {
      // A click: the text's clicked message follows.
      part = 1;
    }
  } catch (...) {
    // A platform callback: no exception leaves it.
  }
  MKRX_CursorManager::SetArrowCursor();
  return noErr;
}

void MKRX_SeparationPanel::DragPanel(PPx::SysCarbonEvent const& event, CGPoint const& where) {
  HiddenWhileDragged const hidden(GetSysView());
  // The panel stays hidden for the whole drag and reappears when the guard ends.
  PPXA::DragTask drag(event, GetSysView(), 1, kDragFlavor, where, 3);
}
