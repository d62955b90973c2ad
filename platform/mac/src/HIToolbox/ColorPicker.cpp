// The colour picker of the Mac stand-in (see HIServices/ColorPicker.h).
#include <HIServices/ColorPicker.h>

#include "iStandInDialogs.h"
#include "iStandInToolbox.h"

#include "../Files/iStandInFiles.h"

#include <CoreGraphics/CGContext.h>
#include <HIToolbox/Events.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

standin_tb::PickerAsked standin_tb::g_lastPicker;

namespace {

using standin_tb::g_lastPicker;
using standin_tb::PickerAsked;

struct Rgb8 {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Rgb8& o) const {
    return red == o.red && green == o.green && blue == o.blue;
  }
  bool operator!=(const Rgb8& o) const { return !(*this == o); }
};

int Clamp8(long value) {
  return static_cast<int>(std::clamp<long>(value, 0, 255));
}

Rgb8 From16(UInt16 red, UInt16 green, UInt16 blue) {
  return Rgb8{red / 257, green / 257, blue / 257};
}

CMRGBColor To16(const Rgb8& rgb) {
  return CMRGBColor{static_cast<UInt16>(Clamp8(rgb.red) * 257),
                    static_cast<UInt16>(Clamp8(rgb.green) * 257),
                    static_cast<UInt16>(Clamp8(rgb.blue) * 257)};
}

// The numbers a picker's fields show: red, green and blue from 0 to 255, or cyan, magenta, yellow
// and black in percent, as the colour came.
using Values = std::array<int, 4>;

struct Face {
  int fields;
  int maximum;
  const char* labels[4];
};

constexpr Face kRgbFace = {3, 255, {"Red", "Green", "Blue", ""}};
constexpr Face kCmykFace = {4, 100, {"Cyan", "Magenta", "Yellow", "Black"}};

Values ValuesOf(const Rgb8& rgb) {
  return Values{rgb.red, rgb.green, rgb.blue, 0};
}

Rgb8 RgbOf(const Values& values) {
  return Rgb8{values[0], values[1], values[2]};
}

int PercentOf(UInt16 value) {
  return static_cast<int>((static_cast<long>(value) * 100 + 32767) / 65535);
}

UInt16 FromPercent(int percent) {
  return static_cast<UInt16>((static_cast<long>(std::clamp(percent, 0, 100)) * 65535 + 50) / 100);
}

CMCMYKColor CmykOf(const Values& values) {
  return CMCMYKColor{FromPercent(values[0]), FromPercent(values[1]), FromPercent(values[2]),
                     FromPercent(values[3])};
}

constexpr int kColumns = 12;
constexpr int kRows = 8;
constexpr CGFloat kCell = 16;
constexpr CGFloat kMargin = 16;
constexpr CGFloat kFieldsLeft = kMargin + kColumns * kCell + 20;
constexpr CGFloat kWidth = kFieldsLeft + 52 + 64 + kMargin;
constexpr CGFloat kRefusalHeight = 22;

// The grid: a grey ramp on the first row; below, twelve hues (red first) from light to dark, the
// pure hue on the fifth row.
Rgb8 GridColour(int column, int row) {
  if (row == 0) {
    const int grey = 255 - column * 255 / (kColumns - 1);
    return Rgb8{grey, grey, grey};
  }
  // The pure hue of the column, every 30 degrees round the wheel from red.
  const double hue = column * 30 / 60.0;  // sextants
  const int sector = static_cast<int>(hue) % 6;
  const double rising = (hue - sector) * 255;
  const double falling = 255 - rising;
  const double channels[6][3] = {{255, rising, 0},  {falling, 255, 0}, {0, 255, rising},
                                 {0, falling, 255}, {rising, 0, 255},  {255, 0, falling}};
  const double* channel = channels[sector];
  // Rows 1 to 3 mix in white, 5 to 7 black.
  const double tint = row < 4 ? (4 - row) * 0.25 : 0;
  const double shade = row > 4 ? (row - 4) * 0.25 : 0;
  Rgb8 colour;
  int* out[3] = {&colour.red, &colour.green, &colour.blue};
  for (int i = 0; i < 3; ++i) {
    const double mixed = channel[i] + (255 - channel[i]) * tint;
    *out[i] = Clamp8(static_cast<long>(mixed * (1 - shade) + 0.5));
  }
  return colour;
}

HIViewRef AddView(WindowRef window, const char* kind, CGRect frame, const std::string& title,
                  UInt32 command) {
  HIViewRef content = standin_tb::ContentView(window);
  HIViewRef view = StandIn_NewView(kind, frame);
  if (view == nullptr)
    return nullptr;
  if (!title.empty()) {
    CFHeld<CFStringRef> text(
        CFStringCreateWithCString(nullptr, title.c_str(), kCFStringEncodingUTF8));
    if (std::string(kind) == "statictext") {
      CFStringRef string = text.Get();
      SetControlData(view, 0, kControlStaticTextCFStringTag, sizeof string, &string);
    } else {
      SetControlTitleWithCFString(view, text.Get());
    }
  }
  if (command)
    SetControlCommandID(view, command);
  HIViewAddSubview(content, view);
  CFRelease(view);  // the content view holds it
  return view;
}

// How the picker shows numbers of its face on the screen, and a colour of the screen as numbers.
struct Conversion {
  std::function<Rgb8(const Values&)> toScreen = [](const Values& values) { return RgbOf(values); };
  std::function<Values(const Rgb8&)> fromScreen = [](const Rgb8& rgb) { return ValuesOf(rgb); };
};

// The picker window: the grid, a field for each number of the colour (red, green and blue from 0
// to 255, or cyan, magenta, yellow and black in percent), the original and the new colour side by
// side, OK and Cancel. A field takes digits up to its largest number: another key, or a number
// past it, is refused with a beep and a line that names the field's range. Command-A selects a
// field's text; a click in a field gives it the keys, the insertion point where the click fell.
// Modal: it takes the input of the current source until OK (Return) or Cancel (Escape,
// Command-period); input that runs out cancels.
class PickerWindow {
public:
  PickerWindow(const std::string& prompt, const Face& face, Values original, Conversion conversion)
      : m_Prompt(prompt),
        m_Face(face),
        m_Conversion(std::move(conversion)),
        m_Original(original),
        m_New(original) {}

  // The numbers chosen; false on a cancel.
  bool Run(DialogPlacementSpec placement, Point origin, Values* chosen);

private:
  static OSStatus OnWindowEvent(EventHandlerCallRef, EventRef event, void* data) {
    return static_cast<PickerWindow*>(data)->WindowEvent(event);
  }
  static OSStatus OnDraw(EventHandlerCallRef, EventRef event, void* data);
  OSStatus WindowEvent(EventRef event);
  OSStatus FieldKey(HIViewRef field, UInt32 code, UniChar character, UInt32 modifiers);
  void DrawGrid(CGContextRef context) const;
  void DrawSwatches(CGContextRef context) const;
  int FieldIndex(HIViewRef view) const;
  std::u16string FieldText(int index) const;
  void SetFieldText(int index, const std::u16string& text);
  void ShowInFields();
  void ReadFields();
  void FocusField(int index);
  void Refuse(int index);
  void SetRefusal(const std::string& text);

  std::string m_Prompt;
  Face m_Face;
  Conversion m_Conversion;
  Values m_Original;
  Values m_New;
  WindowRef m_Window = nullptr;
  HIViewRef m_Grid = nullptr;
  HIViewRef m_Swatches = nullptr;
  HIViewRef m_Refusal = nullptr;
  std::string m_RefusalText;
  HIViewRef m_Fields[4] = {nullptr, nullptr, nullptr, nullptr};
  int m_Answer = 0;  // 1 OK, 2 Cancel
};

int PickerWindow::FieldIndex(HIViewRef view) const {
  for (int i = 0; i < m_Face.fields; ++i) {
    if (view != nullptr && view == m_Fields[i])
      return i;
  }
  return -1;
}

std::u16string PickerWindow::FieldText(int index) const {
  CFStringRef text = StandIn_TXNCopyText(HITextViewGetTXNObject(m_Fields[index]));
  std::u16string result;
  if (text) {
    result.resize(static_cast<size_t>(CFStringGetLength(text)));
    CFStringGetCharacters(text, CFRangeMake(0, CFStringGetLength(text)),
                          reinterpret_cast<UniChar*>(result.data()));
    CFRelease(text);
  }
  return result;
}

void PickerWindow::SetFieldText(int index, const std::u16string& text) {
  TXNObject object = HITextViewGetTXNObject(m_Fields[index]);
  TXNSetData(object, kTXNUnicodeTextData, text.data(),
             static_cast<ByteCount>(text.size() * sizeof(char16_t)), kTXNStartOffset,
             kTXNEndOffset);
  TXNSetSelection(object, static_cast<TXNOffset>(text.size()), static_cast<TXNOffset>(text.size()));
  HIViewSetNeedsDisplay(m_Fields[index], true);
}

void PickerWindow::ShowInFields() {
  for (int i = 0; i < m_Face.fields; ++i) {
    const std::string digits = std::to_string(m_New[static_cast<std::size_t>(i)]);
    SetFieldText(i, std::u16string(digits.begin(), digits.end()));
  }
}

// The number a field's text stands for: digits only, an empty field 0; -1 for anything else or
// a number past the field's largest.
long NumberOf(const std::u16string& text, int maximum) {
  long value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9')
      return -1;
    value = value * 10 + (c - u'0');
    if (value > maximum)
      return -1;
  }
  return value;
}

void PickerWindow::ReadFields() {
  Values typed = m_New;
  for (int i = 0; i < m_Face.fields; ++i) {
    const long value = NumberOf(FieldText(i), m_Face.maximum);
    if (value >= 0)
      typed[static_cast<std::size_t>(i)] = static_cast<int>(value);
  }
  if (typed != m_New) {
    m_New = typed;
    HIViewSetNeedsDisplay(m_Swatches, true);
  }
}

void PickerWindow::SetRefusal(const std::string& text) {
  if (text == m_RefusalText)
    return;
  m_RefusalText = text;
  CFHeld<CFStringRef> string(
      CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
  CFStringRef held = string.Get();
  SetControlData(m_Refusal, 0, kControlStaticTextCFStringTag, sizeof held, &held);
  HIViewSetNeedsDisplay(m_Refusal, true);
}

// A key the field does not take: a beep, and the line says what the field takes.
void PickerWindow::Refuse(int index) {
  SysBeep(1);
  const char* const unit = m_Face.maximum == 100 ? " %" : "";
  SetRefusal(std::string(m_Face.labels[index]) + " takes a whole number from 0 to " +
             std::to_string(m_Face.maximum) + unit + ".");
}

// A field that Tab or the opening brings the keyboard focus to has its text selected, so that
// typing replaces it; a click in a field leaves the insertion point where it fell.
void PickerWindow::FocusField(int index) {
  SetKeyboardFocus(m_Window, m_Fields[index], kControlFocusNextPart);
  TXNSetSelection(HITextViewGetTXNObject(m_Fields[index]), kTXNStartOffset, kTXNEndOffset);
}

OSStatus PickerWindow::FieldKey(HIViewRef field, UInt32 code, UniChar character, UInt32 modifiers) {
  TXNObject object = HITextViewGetTXNObject(field);
  if (modifiers & cmdKey) {
    if (character == 'a' || character == 'A') {  // Select All
      TXNSetSelection(object, kTXNStartOffset, kTXNEndOffset);
      HIViewSetNeedsDisplay(field, true);
      return noErr;
    }
    // Command-period cancels; no other command types into a field.
    return character == '.' ? eventNotHandledErr : noErr;
  }
  if (character >= '0' && character <= '9') {
    // The field's text with the digit in place of the selection.
    TXNOffset start = 0;
    TXNOffset end = 0;
    TXNGetSelection(object, &start, &end);
    std::u16string text = FieldText(FieldIndex(field));
    start = std::min<TXNOffset>(start, static_cast<TXNOffset>(text.size()));
    end = std::clamp<TXNOffset>(end, start, static_cast<TXNOffset>(text.size()));
    text.replace(start, end - start, 1, static_cast<char16_t>(character));
    if (NumberOf(text, m_Face.maximum) < 0) {
      Refuse(FieldIndex(field));
      return noErr;
    }
    SetRefusal("");
    return eventNotHandledErr;  // typed into the field
  }
  if (code == kVK_Delete) {
    TXNOffset start = 0;
    TXNOffset end = 0;
    TXNGetSelection(object, &start, &end);
    if (start == end && start > 0)
      --start;
    TXNSetData(object, kTXNUnicodeTextData, nullptr, 0, start, end);
    TXNSetSelection(object, start, start);
    HIViewSetNeedsDisplay(field, true);
    return noErr;
  }
  if (code == 48) {  // Tab: the next field (Shift: the one before)
    const int fields = m_Face.fields;
    FocusField((FieldIndex(field) + ((modifiers & shiftKey) ? fields - 1 : 1)) % fields);
    return noErr;
  }
  if (code == 36 || code == 76 || code == kVK_Escape)
    return eventNotHandledErr;  // the window's
  if (character >= 0x20 && character != 0x7F && character < 0xF700)
    Refuse(FieldIndex(field));  // nothing but digits goes into a field
  return noErr;
}

OSStatus PickerWindow::WindowEvent(EventRef event) {
  switch (GetEventClass(event)) {
    case kEventClassCommand: {
      HICommand command{};
      GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command,
                        nullptr, &command);
      if (command.commandID == kHICommandOK)
        m_Answer = 1;
      else if (command.commandID == kHICommandCancel)
        m_Answer = 2;
      else
        return eventNotHandledErr;
      return noErr;
    }
    case kEventClassKeyboard: {
      UInt32 code = 0;
      UInt32 modifiers = 0;
      UniChar character = 0;
      GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr,
                        &code);
      GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers,
                        nullptr, &modifiers);
      GetEventParameter(event, kEventParamKeyUnicodes, typeUnicodeText, nullptr, sizeof character,
                        nullptr, &character);
      if (code == 36 || code == 76) {
        ReadFields();
        m_Answer = 1;
        return noErr;
      }
      HIViewRef focus = nullptr;
      GetKeyboardFocus(m_Window, &focus);
      if (FieldIndex(focus) >= 0)
        return FieldKey(focus, code, character, modifiers);
      return eventNotHandledErr;
    }
    default:
      break;
  }
  // A press on the grid picks its cell's colour.
  HIPoint where{0, 0};
  GetEventParameter(event, kEventParamWindowMouseLocation, typeHIPoint, nullptr, sizeof where,
                    nullptr, &where);
  HIViewConvertPoint(&where, nullptr, m_Grid);
  HIRect bounds{};
  HIViewGetBounds(m_Grid, &bounds);
  if (!CGRectContainsPoint(bounds, where))
    return eventNotHandledErr;
  const int column = std::clamp(static_cast<int>(where.x / kCell), 0, kColumns - 1);
  const int row = std::clamp(static_cast<int>(where.y / kCell), 0, kRows - 1);
  m_New = m_Conversion.fromScreen(GridColour(column, row));
  SetRefusal("");
  ShowInFields();
  HIViewSetNeedsDisplay(m_Swatches, true);
  return noErr;
}

OSStatus PickerWindow::OnDraw(EventHandlerCallRef, EventRef event, void* data) {
  CGContextRef context = nullptr;
  GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context,
                    nullptr, &context);
  ControlRef view = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof view, nullptr,
                    &view);
  auto* picker = static_cast<PickerWindow*>(data);
  if (context == nullptr)
    return noErr;
  if (view == picker->m_Grid)
    picker->DrawGrid(context);
  else
    picker->DrawSwatches(context);
  return noErr;
}

void FillRgb(CGContextRef context, const Rgb8& colour, CGRect rect) {
  CGContextSetRGBFillColor(context, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0,
                           1);
  CGContextFillRect(context, rect);
}

void PickerWindow::DrawGrid(CGContextRef context) const {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column)
      FillRgb(context, GridColour(column, row),
              CGRectMake(column * kCell, row * kCell, kCell, kCell));
  }
  CGContextSetRGBStrokeColor(context, 0.45, 0.45, 0.45, 1);
  CGContextStrokeRect(context, CGRectMake(0.5, 0.5, kColumns * kCell - 1, kRows * kCell - 1));
}

void PickerWindow::DrawSwatches(CGContextRef context) const {
  HIRect bounds{};
  HIViewGetBounds(m_Swatches, &bounds);
  const CGFloat half = bounds.size.width / 2;
  FillRgb(context, m_Conversion.toScreen(m_Original), CGRectMake(0, 0, half, bounds.size.height));
  FillRgb(context, m_Conversion.toScreen(m_New),
          CGRectMake(half, 0, bounds.size.width - half, bounds.size.height));
  CGContextSetRGBStrokeColor(context, 0.45, 0.45, 0.45, 1);
  CGContextStrokeRect(context, CGRectInset(bounds, 0.5, 0.5));
}

bool PickerWindow::Run(DialogPlacementSpec placement, Point origin, Values* chosen) {
  const CGFloat top = m_Prompt.empty() ? kMargin : kMargin + 24;
  // Room for the refusal's line above the buttons.
  const CGFloat height = top + kRows * kCell + 20 + kRefusalHeight + 20 + kMargin;
  Rect place{0, 0, static_cast<short>(height), static_cast<short>(kWidth)};
  if (CreateNewWindow(kMovableModalWindowClass, kWindowStandardHandlerAttribute, &place,
                      &m_Window) != noErr)
    return false;
  SetWindowTitleWithCFString(m_Window, CFSTR("Colors"));
  if (!m_Prompt.empty())
    AddView(m_Window, "statictext", CGRectMake(kMargin, kMargin, kWidth - 2 * kMargin, 18),
            m_Prompt, 0);
  m_Grid = AddView(m_Window, "userpane", CGRectMake(kMargin, top, kColumns * kCell, kRows * kCell),
                   "", 0);
  const CGFloat pitch = m_Face.fields > 3 ? 22 : 26;
  for (int i = 0; i < m_Face.fields; ++i) {
    AddView(m_Window, "statictext", CGRectMake(kFieldsLeft, top + 2 + i * pitch, 64, 18),
            std::string(m_Face.labels[i]) + ":", 0);
    m_Fields[i] =
        AddView(m_Window, "textview", CGRectMake(kFieldsLeft + 66, top + i * pitch, 40, 20), "", 0);
  }
  const CGFloat swatchTop = top + m_Face.fields * pitch + 4;
  AddView(m_Window, "statictext", CGRectMake(kFieldsLeft, swatchTop, 56, 16), "Original", 0);
  AddView(m_Window, "statictext", CGRectMake(kFieldsLeft + 58, swatchTop, 56, 16), "New", 0);
  m_Swatches =
      AddView(m_Window, "userpane", CGRectMake(kFieldsLeft, swatchTop + 18, 112, 28), "", 0);
  const CGFloat buttonTop = height - kMargin - 20;
  m_Refusal =
      AddView(m_Window, "statictext",
              CGRectMake(kMargin, buttonTop - kRefusalHeight, kWidth - 2 * kMargin, 16), "", 0);
  AddView(m_Window, "push", CGRectMake(kWidth - kMargin - 80, buttonTop, 80, 20), "OK",
          kHICommandOK);
  AddView(m_Window, "push", CGRectMake(kWidth - kMargin - 172, buttonTop, 80, 20), "Cancel",
          kHICommandCancel);
  ShowInFields();

  const EventTypeSpec windowTypes[] = {{kEventClassCommand, kEventCommandProcess},
                                       {kEventClassKeyboard, kEventRawKeyDown},
                                       {kEventClassMouse, kEventMouseDown}};
  EventHandlerRef windowHandler = nullptr;
  InstallEventHandler(GetWindowEventTarget(m_Window), &PickerWindow::OnWindowEvent, 3, windowTypes,
                      this, &windowHandler);
  const EventTypeSpec drawType{kEventClassControl, kEventControlDraw};
  EventHandlerRef drawHandlers[2] = {nullptr, nullptr};
  InstallEventHandler(GetControlEventTarget(m_Grid), &PickerWindow::OnDraw, 1, &drawType, this,
                      &drawHandlers[0]);
  InstallEventHandler(GetControlEventTarget(m_Swatches), &PickerWindow::OnDraw, 1, &drawType, this,
                      &drawHandlers[1]);
  if (placement == kAtSpecifiedOrigin && (origin.h > 0 || origin.v > 0))
    MoveWindowStructure(m_Window, origin.h, origin.v);
  else
    RepositionWindow(m_Window, nullptr, kWindowAlertPositionOnMainScreen);
  ShowWindow(m_Window);
  SelectWindow(m_Window);
  FocusField(0);
  StandIn_Input input;
  while (m_Answer == 0 && standin_tb::NextModalInput(input)) {
    StandIn_DeliverInput(input);
    if (m_Answer == 0)
      ReadFields();
  }
  for (EventHandlerRef handler : drawHandlers)
    RemoveEventHandler(handler);
  RemoveEventHandler(windowHandler);
  DisposeWindow(m_Window);
  *chosen = m_New;
  return m_Answer == 1;
}

// Converts one colour between two profiles' spaces; the same space needs no conversion.
CMError Match(CMColor& colour, CMProfileRef from, CMProfileRef to) {
  if (StandIn_ColorSyncProfileSpace(from) == StandIn_ColorSyncProfileSpace(to))
    return noErr;
  CMWorldRef world = nullptr;
  CMError err = NCWNewColorWorld(&world, from, to);
  if (err != noErr)
    return err;
  err = CWMatchColors(world, &colour, 1);
  CWDisposeColorWorld(world);
  return err;
}

// The screen's RGB profile for the picker's own display of the colour.
class RgbProfile {
public:
  RgbProfile() { m_Status = CMGetDefaultProfileBySpace(cmRGBData, &m_Profile); }
  ~RgbProfile() {
    if (m_Profile)
      CMCloseProfile(m_Profile);
  }
  RgbProfile(const RgbProfile&) = delete;
  RgbProfile& operator=(const RgbProfile&) = delete;
  CMProfileRef Get() const { return m_Profile; }
  CMError Status() const { return m_Status; }

private:
  CMProfileRef m_Profile = nullptr;
  CMError m_Status = noErr;
};

// A profile's colour space; RGB without one.
OSType SpaceOf(CMProfileRef profile) {
  return profile == nullptr ? OSType(cmRGBData) : StandIn_ColorSyncProfileSpace(profile);
}

bool IsRgb(CMProfileRef profile) {
  return SpaceOf(profile) == cmRGBData;
}

}  // namespace

OSStatus NPickColor(NColorPickerInfo* theColorInfo) {
  if (OSStatus err = standin_files::EnterCall("NPickColor"))
    return err;
  if (theColorInfo == nullptr)
    return paramErr;
  g_lastPicker = PickerAsked{standin_files::PascalText(theColorInfo->prompt),
                             theColorInfo->placeWhere,
                             theColorInfo->dialogOrigin,
                             theColorInfo->flags,
                             theColorInfo->pickerType,
                             theColorInfo->theColor.profile,
                             theColorInfo->dstProfile,
                             StandIn_ColorSyncProfileSpace(theColorInfo->theColor.profile),
                             StandIn_ColorSyncProfileSpace(theColorInfo->dstProfile),
                             theColorInfo->eventProc != nullptr,
                             theColorInfo->colorProc != nullptr,
                             g_lastPicker.count + 1};
  theColorInfo->newColorChosen = false;
  CMProfileRef const source = theColorInfo->theColor.profile;
  CMProfileRef const destination = theColorInfo->dstProfile;
  // A CMYK colour shows in its own numbers, as the platform's CMYK picker shows it, and comes
  // back as typed: shown in RGB, numbers the inks cannot print came back as the nearest colour
  // they do, which opened again as other numbers. Any other space shows in RGB.
  const bool cmykFace = SpaceOf(source) == cmCMYKData;
  const bool rgbIn = IsRgb(source);
  const bool rgbOut = IsRgb(destination);
  std::unique_ptr<RgbProfile> rgb;
  if (!rgbIn || !rgbOut) {
    rgb = std::make_unique<RgbProfile>();
    if (rgb->Status() != noErr)
      return rgb->Status();
  }
  Values original{};
  Conversion conversion;
  if (cmykFace) {
    const CMCMYKColor& cmyk = theColorInfo->theColor.color.cmyk;
    original = Values{PercentOf(cmyk.cyan), PercentOf(cmyk.magenta), PercentOf(cmyk.yellow),
                      PercentOf(cmyk.black)};
    CMProfileRef const screen = rgb->Get();
    conversion.toScreen = [source, screen](const Values& values) {
      CMColor colour{};
      colour.cmyk = CmykOf(values);
      if (Match(colour, source, screen) != noErr)
        return Rgb8{128, 128, 128};
      return From16(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
    };
    conversion.fromScreen = [source, screen](const Rgb8& picked) {
      CMColor colour{};
      colour.rgb = To16(picked);
      if (Match(colour, screen, source) != noErr)
        return Values{};
      return Values{PercentOf(colour.cmyk.cyan), PercentOf(colour.cmyk.magenta),
                    PercentOf(colour.cmyk.yellow), PercentOf(colour.cmyk.black)};
    };
  } else {
    CMColor shown = theColorInfo->theColor.color;
    if (!rgbIn) {
      if (CMError err = Match(shown, source, rgb->Get()))
        return err;
    }
    original = ValuesOf(From16(shown.rgb.red, shown.rgb.green, shown.rgb.blue));
  }
  Values chosen{};
  PickerWindow window(standin_files::PascalText(theColorInfo->prompt),
                      cmykFace ? kCmykFace : kRgbFace, original, std::move(conversion));
  if (!window.Run(theColorInfo->placeWhere, theColorInfo->dialogOrigin, &chosen))
    return noErr;
  theColorInfo->newColorChosen = true;
  // The colour confirmed unchanged comes back as it came, in full precision.
  if (chosen == original && SpaceOf(source) == SpaceOf(destination))
    return noErr;
  CMColor picked{};
  if (cmykFace) {
    picked.cmyk = CmykOf(chosen);
    if (CMError err = Match(picked, source, destination))
      return err;
  } else {
    picked.rgb = To16(RgbOf(chosen));
    if (!rgbOut) {
      if (CMError err = Match(picked, rgb->Get(), destination))
        return err;
    }
  }
  theColorInfo->theColor.color = picked;
  return noErr;
}

Boolean GetColor(Point where, ConstStr255Param prompt, const RGBColor* inColor,
                 RGBColor* outColor) {
  g_lastPicker = PickerAsked{standin_files::PascalText(prompt),
                             kAtSpecifiedOrigin,
                             where,
                             0,
                             0,
                             nullptr,
                             nullptr,
                             0,
                             0,
                             false,
                             false,
                             g_lastPicker.count + 1};
  const Values original =
      ValuesOf(inColor ? From16(inColor->red, inColor->green, inColor->blue) : Rgb8{255, 255, 255});
  Values chosen{};
  PickerWindow window(standin_files::PascalText(prompt), kRgbFace, original, Conversion());
  if (!window.Run(kAtSpecifiedOrigin, where, &chosen))
    return false;
  if (outColor && inColor && chosen == original) {
    *outColor = *inColor;  // confirmed unchanged: as it came, in full precision
  } else if (outColor) {
    const CMRGBColor wide = To16(RgbOf(chosen));
    *outColor = RGBColor{wide.red, wide.green, wide.blue};
  }
  return true;
}
