/*
 * Implements the About window's custom view: registering its HIObject class, laying out the name,
 * version and credits over the picture, drawing them, and scrolling the credits. Create parks the
 * picture in a static slot and registers the class, MakeInstance builds the object from that slot,
 * and the slot is emptied once creation returns. Init measures the text and fixes the boxes and
 * the band. DoControlDraw draws the picture and the text, and DrawCredits draws a cached image of
 * the whole credits text, clipped to the band and moved up by m_Offset. Each timer tick advances
 * m_Offset by one and invalidates only the band.
 */
#include "MKRX/MKRX_AboutView.h"

#include "MKRX/iMKRX_Alert.h"
#include "PPXA/iPPXA_CustomView.h"
#include "UMAC/UMAC_CGContext.h"
#include "USTR/USTR_String.h"

#include <ATS/ATSUnicode.h>
#include <CoreFoundation/CFBundle.h>
#include <CoreGraphics/CGBitmapContext.h>
#include <HIToolbox/Appearance.h>
#include <HIToolbox/MacTextEditor.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr EventTimerInterval kScrollInterval = 0.075;
constexpr CGFloat kTextLeft = 80;
constexpr CGFloat kNameTop = 80;
constexpr CGFloat kCreditsWidth = 380;
constexpr RGBColor kTextColor = {0x1D1D, 0x2121, 0xADAD};

const EventTypeSpec kFactoryEvents[3] = {{kEventClassHIObject, kEventHIObjectConstruct},
                                         {kEventClassHIObject, kEventHIObjectInitialize},
                                         {kEventClassHIObject, kEventHIObjectDestruct}};

// Always returns a string the caller releases: the retained value, or a new empty string when the
// key is missing or not a string.
CFStringRef CopyBundleValue(CFStringRef key) {
  CFTypeRef const value = CFBundleGetValueForInfoDictionaryKey(CFBundleGetMainBundle(), key);
  if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID())
    return CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
  return static_cast<CFStringRef>(CFRetain(value));
}

// The text's size in a theme font, wrapped to width when it is above 0.
CGSize TextSize(CFStringRef text, ThemeFontID font, short width) {
  // On input h carries the wrap width; the measured width and height come back in h and v.
  Point size = {0, width};
  SInt16 baseline = 0;
  GetThemeTextDimensions(text, font, kThemeStateActive, width > 0, &size, &baseline);
  return CGSizeMake(size.h, size.v);
}

// Edges are truncated to short; e.g. origin (80, 80) and size 120 × 18 give top 80, left 80,
// bottom 98, right 200.
Rect QDRect(HIRect const& box) {
  return Rect{static_cast<short>(box.origin.y), static_cast<short>(box.origin.x),
              static_cast<short>(box.origin.y + box.size.height),
              static_cast<short>(box.origin.x + box.size.width)};
}

// RGBColor channels are 16-bit, so each is divided by 65535 into CoreGraphics' 0–1 range, which
// matches the ATSUI colour used in CreditsImage.
void SetTextFill(CGContextRef context) {
  CGContextSetRGBFillColor(context, kTextColor.red / 65535.0f, kTextColor.green / 65535.0f,
                           kTextColor.blue / 65535.0f, 1);
}

}  // namespace

HIObjectClassRef MKRX_AboutView::sm_ClassRef = nullptr;

CFStringRef MKRX_AboutView::CopyCreditsText() {
  // The null entry marks where the fixed, unlocalized sentence goes. Every piece, that one
  // included, is followed by two carriage returns, so the text ends with them.
  static CFStringRef const kKeys[] = {
      CFSTR("CKRX_Copyright"),        CFSTR("CKRX_PatentNolt"),       CFSTR("CKRX_CopyrightPPx"),
      CFSTR("CKRX_CopyrightLibtiff"), CFSTR("CKRX_CopyrightPantone"), CFSTR("CKRX_TMNolt"),
      CFSTR("CKRX_TMPantone"),        CFSTR("CKRX_TMApple"),          nullptr,  // the fixed line
      CFSTR("CKRX_TMOther")};
  USTR_String text;
  for (CFStringRef key : kKeys) {
    if (key == nullptr)
      text += USTR_CFStringToUString(
          CFSTR("Portions of this program are built on open-source software."));
    else
      text += USTR_CFStringToUString(iMKRX_LocalizedText(key).Get());
    text += USTR_CFStringToUString(CFSTR("\r\r"));
  }
  return USTR_UStringToCFString(text);
}

UMAC_CGImage& MKRX_AboutView::NextPicture() {
  // Allocated once and never deleted, so the slot outlives every view.
  static UMAC_CGImage* picture = new UMAC_CGImage;  // emptied after each construction
  return *picture;
}

void MKRX_AboutView::Register(CGImageRef picture) {
  // The picture is retained before registration, which is given the slot's address as its data.
  NextPicture().Retain(picture);
  PPXA::iPPXA_RegisterCustomViewClass(kClassID, HIObjectEventHandler, kFactoryEvents,
                                      &NextPicture(), &sm_ClassRef,
                                      "HIObjectRegisterSubclass( MKRX_AboutView ) failed");
}

HIViewRef MKRX_AboutView::Create(CGImageRef picture) {
  Register(picture);
  HIObjectRef object = nullptr;
  CFStringRef const classID = CFStringCreateWithCString(nullptr, kClassID, kCFStringEncodingUTF8);
  // A failed creation gives null instead of throwing; the class ID is released and the parked
  // picture dropped either way.
  if (HIObjectCreate(classID, nullptr, &object) != noErr)
    object = nullptr;
  CFRelease(classID);
  NextPicture().Release();
  return static_cast<HIViewRef>(object);
}

OSStatus MKRX_AboutView::HIObjectEventHandler(EventHandlerCallRef, EventRef event, void* userData) {
  // The construct event comes before any view exists, so userData is not taken as one; for the
  // other events it is cast to the view.
  bool const constructing =
      GetEventClass(event) == kEventClassHIObject && GetEventKind(event) == kEventHIObjectConstruct;
  return PPXA::iPPXA_HandleCustomViewEvent(
      event, constructing ? nullptr : static_cast<MKRX_AboutView*>(userData));
}

std::unique_ptr<MKRX_AboutView> MKRX_AboutView::MakeInstance() {
  // The parked picture is read during construction, which is why Create holds it until
  // HIObjectCreate returns.
  return std::make_unique<MKRX_AboutView>(NextPicture().Get());
}

MKRX_AboutView::MKRX_AboutView(CGImageRef picture) {
  m_Picture.Retain(picture);
}

MKRX_AboutView::~MKRX_AboutView() {
  for (CFStringRef text : {m_Name, m_Version, m_Credits})
    if (text)
      CFRelease(text);
}

void MKRX_AboutView::InitializeHIObject() {
  // Init runs before the draw and hit-test handlers are installed, so the first draw finds the
  // strings and boxes set.
  Init();
  EventTargetRef const target = SysEventTarget();
  PPx::ControlDrawDoer::Install(target);
  PPx::ControlHitTestDoer::Install(target);
}

void MKRX_AboutView::Init() {
  m_Name = CopyBundleValue(CFSTR("CFBundleExecutable"));
  m_Version = CopyBundleValue(CFSTR("CFBundleShortVersionString"));
  m_Credits = CopyCreditsText();
  // With no picture, layout proceeds as if the picture were 0 high, which puts the band at
  // negative y.
  CGFloat const pictureHeight = m_Picture.IsNull() ? 0 : m_Picture.GetHeight();

  CGFloat y = kNameTop;
  CGSize const name = TextSize(m_Name, kThemeEmphasizedSystemFont, 0);
  m_NameBox = CGRectMake(kTextLeft, y, name.width, name.height);
  // The name and version boxes are top-down from kNameTop, with a 4-point gap under the name and
  // 12 under the version.
  y += name.height + 4;
  CGSize const version = TextSize(m_Version, kThemeSmallSystemFont, 0);
  m_VersionBox = CGRectMake(kTextLeft, y, version.width, version.height);
  y += version.height + 12;
  CGSize const credits =
      TextSize(m_Credits, kThemeSmallSystemFont, static_cast<short>(kCreditsWidth));
  // Bottom-up picture coordinates: the text starts just below the band.
  CGFloat const bandY = pictureHeight - y - kBandHeight;
  m_Band = CGRectMake(kTextLeft, bandY, credits.width, kBandHeight);
  m_TextRect = CGRectMake(kTextLeft, bandY - credits.height, credits.width, credits.height);
  // Dropping the cache makes the next draw render the credits at the new size.
  m_CreditsImage.Release();
  m_Offset = 0;
}

void MKRX_AboutView::StartScrolling() {
  // The first tick comes after one interval, then one every 0.075 s, each calling DoTimer.
  PPx::Timer::Install(kScrollInterval, kScrollInterval);
}

void MKRX_AboutView::StopScrolling() {
  PPx::Timer::Remove();
  // At offset 0 the text's top is at the band's lower edge, so the band shows no text.
  m_Offset = 0;
}

void MKRX_AboutView::DoTimer() {
  // The cycle is the travel from the text's top at the band's lower edge to its bottom at the
  // band's upper edge; e.g. 600 + 130 = 730 ticks, about 55 s, then back to 0. A zero cycle keeps
  // the offset at 0.
  int const cycle = static_cast<int>(m_TextRect.size.height + m_Band.size.height);
  m_Offset = cycle > 0 ? (m_Offset + 1) % cycle : 0;
  // Only the band is invalidated, so the name and version boxes fall outside the clip and are
  // skipped in DoControlDraw.
  SetNeedsDisplayInRect(BandInView());
}

OSStatus MKRX_AboutView::DoControlDraw(PPx::SysCarbonEvent&, ControlRef, ControlPartCode, RgnHandle,
                                       CGContextRef context) {
  // Without a CoreGraphics context nothing is drawn, and the event still counts as handled.
  if (context == nullptr)
    return noErr;
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(GetSysView(), &bounds);
  UMAC_CGContext drawing(context, false);
  CGContextSaveGState(drawing);
  CGContextClearRect(drawing, bounds);
  // Images draw their first row at the larger y: mirror the flipped view back for the picture.
  CGContextSaveGState(drawing);
  CGContextTranslateCTM(drawing, 0, bounds.size.height);
  drawing.MirrorAboutXAxis();
  if (!m_Picture.IsNull())
    CGContextDrawImage(drawing, bounds, m_Picture.Get());
  CGContextRestoreGState(drawing);

  SetTextFill(drawing);
  // A scroll tick redraws the band only: the name and the version lie outside it, and laying
  // their text out again would be most of the tick's cost.
  CGRect const redrawn = CGContextGetClipBoundingBox(drawing);
  // The name and version boxes are top-down like the view here, so they compare directly with the
  // clip.
  if (!CGRectIsEmpty(CGRectIntersection(redrawn, m_NameBox))) {
    Rect const nameBox = QDRect(m_NameBox);
    DrawThemeTextBox(m_Name, kThemeEmphasizedSystemFont, kThemeStateActive, false, &nameBox, 0,
                     drawing);
  }
  if (!CGRectIsEmpty(CGRectIntersection(redrawn, m_VersionBox))) {
    Rect const versionBox = QDRect(m_VersionBox);
    DrawThemeTextBox(m_Version, kThemeSmallSystemFont, kThemeStateActive, false, &versionBox, 0,
                     drawing);
  }
  DrawCredits(drawing);
  CGContextRestoreGState(drawing);
  return noErr;
}

CGImageRef MKRX_AboutView::CreditsImage() {
  if (!m_CreditsImage.IsNull())
    return m_CreditsImage.Get();
  auto const width = static_cast<std::size_t>(m_TextRect.size.width);
  auto const height = static_cast<std::size_t>(m_TextRect.size.height);
  // Sizes truncate to whole pixels: text under 1 pixel wide or high gives no image, and
  // DrawCredits draws nothing.
  if (width == 0 || height == 0)
    return nullptr;
  // A transparent image of the whole text.
  std::vector<std::uint8_t> pixels(4 * width * height, 0);
  CGColorSpaceRef const space = CGColorSpaceCreateDeviceRGB();
  CGContextRef const offscreen = CGBitmapContextCreate(pixels.data(), width, height, 8, 4 * width,
                                                       space, kCGImageAlphaPremultipliedLast);
  CGColorSpaceRelease(space);
  if (offscreen == nullptr)
    return nullptr;
  UMAC_CGContext text(offscreen, true);
  CGContextClearRect(text, CGRectMake(0, 0, width, height));
  // The text box runs down from its top.
  CGContextTranslateCTM(text, 0, static_cast<CGFloat>(height));
  text.MirrorAboutXAxis();

  SInt16 size = 11;
  Str255 fontName = {0};
  Style style = 0;
  GetThemeFont(kThemeSmallSystemFont, 0, fontName, &size, &style);
  ATSUStyle textStyle = nullptr;
  ATSUCreateStyle(&textStyle);
  // ATSUI takes the size as 16.16 Fixed; e.g. 11 becomes 11 << 16 = 720896.
  Fixed const fixedSize = size << 16;
  ATSUAttributeTag const tags[] = {kATSUSizeTag, kATSUColorTag};
  ByteCount const sizes[] = {sizeof fixedSize, sizeof kTextColor};
  ATSUAttributeValuePtr const values[] = {const_cast<Fixed*>(&fixedSize),
                                          const_cast<RGBColor*>(&kTextColor)};
  ATSUSetAttributes(textStyle, 2, tags, sizes, values);
  // The box is the image's full size, so the text wraps at the width Init measured.
  Rect box = {0, 0, static_cast<short>(height), static_cast<short>(width)};
  // This mask makes MLTE draw into the offscreen bitmap context instead of the current port.
  TXNTextBoxOptionsData options = {kTXNUseCGContextRefMask, 0, 0, 0, offscreen};
  TXNDrawCFStringTextBox(m_Credits, &box, textStyle, &options);
  ATSUDisposeStyle(textStyle);
  m_CreditsImage.Reset(CGBitmapContextCreateImage(offscreen));
  return m_CreditsImage.Get();
}

HIRect MKRX_AboutView::BandInView() const {
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(GetSysView(), &bounds);
  // Flips the bottom-up band: y = view height − band top; e.g. view 400, band y 146 and height 130
  // give 400 − 276 = 124, just under the version.
  return CGRectMake(m_Band.origin.x, bounds.size.height - CGRectGetMaxY(m_Band), m_Band.size.width,
                    m_Band.size.height);
}

void MKRX_AboutView::DrawCredits(CGContextRef context) {
  CGImageRef const image = CreditsImage();
  if (image == nullptr)
    return;
  // Bottom-up: clipped to the band, the text moved up by the offset.
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(GetSysView(), &bounds);
  CGContextSaveGState(context);
  // Flipped to bottom-up so m_Band and m_TextRect apply as computed. The clip is set before the
  // offset's translation, so the band stays put while the text moves.
  CGContextTranslateCTM(context, 0, bounds.size.height);
  CGContextScaleCTM(context, 1, -1);
  CGContextClipToRect(context, m_Band);
  CGContextTranslateCTM(context, 0, m_Offset);
  CGContextDrawImage(context, m_TextRect, image);
  CGContextRestoreGState(context);
}

OSStatus MKRX_AboutView::DoControlHitTest(PPx::SysCarbonEvent&, ControlRef, HIPoint where,
                                          ControlPartCode& part) {
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(GetSysView(), &bounds);
  // Any point inside the bounds is a hit on the whole view, so a click anywhere in it counts.
  part = CGRectContainsPoint(bounds, where) ? PPXA::kiPPXA_WholeViewPart
                                            : ControlPartCode(kControlNoPart);
  return noErr;
}

OSStatus MKRX_AboutView::DoControlTrack(PPx::SysCarbonEvent& event, ControlRef, const CGPoint&,
                                        UInt32, ControlActionUPP, ControlPartCode&) {
  Point mouse{0, 0};
  event.GetParameter(kEventParamMouseLocation, typeQDPoint, mouse);
  WindowRef const window = GetSysWindow();
  Rect structure{0, 0, 0, 0};
  GetWindowBounds(window, kWindowStructureRgn, &structure);
  // The structure region's top-left is added, moving the point into the global coordinates that
  // DragWindow takes.
  mouse.h = static_cast<short>(mouse.h + structure.left);
  mouse.v = static_cast<short>(mouse.v + structure.top);
  DragWindow(window, mouse, nullptr);
  return noErr;
}
