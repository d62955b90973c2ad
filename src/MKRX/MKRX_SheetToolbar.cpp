/*
 * Builds and drives a window toolbar from static tables that give each button its command, bundle
 * image and localized text keys. The toolbar has plain icon items and three grouped items:
 * imposition and measurement groups of bevel buttons, and a segmented tool picker. The toolbar
 * event handlers hand out the identifier lists and create each item on request. Creating a grouped
 * item stores a pointer to it in a member, and InitEventHandlers and the Set*Item methods later
 * reach its buttons through that member. The constructor forces the items to be made, so those
 * members are filled before the window calls the setters.
 */
#include "MKRX/MKRX_SheetToolbar.h"

#include "MKRX/MKRX_Signatures.h"
#include "MKRX/iMKRX_Alert.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "UMAC/UMAC_CGImage.h"
#include "UMAC/UMAC_PlatformDetector.h"
#include "USTR/USTR_LocalizedString.h"

#include <CoreServices/Folders.h>
#include <HIServices/Icons.h>
#include <HIToolbox/Controls.h>
#include <PPx/PPxExceptions.h>

#include <memory>
#include <string>

namespace {

using StringHolder = PPXA::iPPXA_CFHolder<CFStringRef>;

// Passed unchanged as the behavior of the tools segmented item in
// DoToolbarCreateItemWithIdentifier.
constexpr UInt32 kToolSegmentBehavior = 2;
// Bevel behavior of the imposition buttons, whose on state is set from outside through
// SetImpositionItem.
constexpr UInt16 kPushBehavior = 0;
// Bevel behavior of the rulers and guides buttons.
constexpr UInt16 kToggleBehavior = 0x0100;

// Command IDs of the grouped buttons. The same values are stored on the buttons and compared in
// SetViewItem and SetImpositionItem, so both uses change together.
constexpr UInt32 kShowHideEdges = 0x53484564;   // 'SHEd'
constexpr UInt32 kPressSheetEdge = 0x53456467;  // 'SEdg'
constexpr UInt32 kBleedEdges = 0x42456467;      // 'BEdg'
constexpr UInt32 kPageEdges = 0x50456467;       // 'PEdg'
constexpr UInt32 kPageNumbers = 0x504E756D;     // 'PNum'
constexpr UInt32 kTypeSafety = 0x54795366;      // 'TySf'
constexpr UInt32 kRulers = 0x56526C72;          // 'VRlr'
constexpr UInt32 kGuides = 0x56476964;          // 'VGid'

// Both the toolbar's own identifier and the prefix of every custom item identifier.
const char kToolbarIdentifier[] = "com.nolt.krx.SheetToolbar";
// The identifier that an empty item name maps to.
const char kSeparator[] = "com.apple.hitoolbox.toolbar.separator";

// One button of a toolbar item: its command, image and texts (keys of the bundle's strings).
struct ButtonSpec {
  // Command ID set on the button; the setters find a button by it.
  UInt32 command;
  // PNG file name in the app bundle, used whenever no registered icon is taken.
  const char* image;
  // Localized key of an icon item's label; null for grouped buttons, which show the group label
  // instead.
  const char* label;
  // Localized key of the help text; extendedHelp holds the key of the longer text.
  const char* help;
  const char* extendedHelp;
};

// Indexed in step with kIconItemNames: entry i is created when the identifier matches name i, so
// both arrays must keep the same order and length (eight each).
constexpr ButtonSpec kIconItems[] = {
    {0x534A4272, "JobBrowser.png", "CKRX_JobBrowser", "CKRX_JobBrowser",
     "CKRX_JobBrowserInfo"},  // 'SJBr'
    {0x6F70656E, "OpenFiles.png", "CKRX_OpenFiles", "CKRX_OpenPreviewFiles",
     "CKRX_OpenPreviewFilesInfo"},  // 'open'
    {0x41646446, "AddFiles.png", "CKRX_AddFiles", "CKRX_AddPreviewFiles",
     "CKRX_AddPreviewFilesInfo"},  // 'AddF'
    {0x5A466974, "ZoomToFit.png", "CKRX_ZoomToFit", "CKRX_FitToWindow",
     "CKRX_FitToWindowInfo"},                                                         // 'ZFit'
    {0x5A4F7574, "ZoomOut.png", "CKRX_ZoomOut", "CKRX_ZoomOut", "CKRX_ZoomOutInfo"},  // 'ZOut'
    {0x5A496E5F, "ZoomIn.png", "CKRX_ZoomIn", "CKRX_ZoomIn", "CKRX_ZoomInInfo"},      // 'ZIn_'
    {0x526F744C, "RotateLeft.png", "CKRX_RotateLeft", "CKRX_RotateLeft",
     "CKRX_RotateLeftInfo"},  // 'RotL'
    {0x526F7452, "RotateRight.png", "CKRX_RotateRight", "CKRX_RotateRight",
     "CKRX_RotateRightInfo"},  // 'RotR'
};
// These names, not the label keys, form the identifiers; FitToWindow stands at the ZoomToFit
// entry.
const char* const kIconItemNames[] = {"JobBrowser", "OpenFiles", "AddFiles",   "FitToWindow",
                                      "ZoomOut",    "ZoomIn",    "RotateLeft", "RotateRight"};

// Six entries, matching the count hard-coded for the imposition group. The first is the show-hide
// button, so the others sit at button indices 2 to 6.
constexpr ButtonSpec kImpositionButtons[] = {
    {kShowHideEdges, "ShowHideEdgeInformation.png", nullptr, "CKRX_ShowHideImposition",
     "CKRX_ShowHideImpositionInfo"},
    {kPressSheetEdge, "PressSheetEdge.png", nullptr, "CKRX_PressSheetEdge",
     "CKRX_PressSheetEdgeInfo"},
    {kBleedEdges, "BleedEdges.png", nullptr, "CKRX_BleedEdges", "CKRX_BleedEdgesInfo"},
    {kPageEdges, "PageEdges.png", nullptr, "CKRX_PageEdges", "CKRX_PageEdgesInfo"},
    {kPageNumbers, "PageNumbers.png", nullptr, "CKRX_PageNumbers", "CKRX_PageNumbersInfo"},
    {kTypeSafety, "TypeSafetyEdges.png", nullptr, "CKRX_TypeSafetyEdges",
     "CKRX_TypeSafetyEdgesInfo"},
};
// Rulers is button 1 and guides button 2, as SetViewItem expects.
constexpr ButtonSpec kMeasurementButtons[] = {
    {kRulers, "ShowHideRulers.png", nullptr, "CKRX_ShowHideRulers", "CKRX_ShowHideRulersInfo"},
    {kGuides, "ShowHideGuides.png", nullptr, "CKRX_ShowHideGuides", "CKRX_ShowHideGuidesInfo"},
};
// Segment order is the tool order of SetToolModeItem: pan 1, measure 2, zoom 3, densitometer 4.
constexpr ButtonSpec kToolSegments[] = {
    {0x50616E54, "PanTool.png", nullptr, "CKRX_PanTool", "CKRX_PanToolInfo"},              // 'PanT'
    {0x4D657354, "MeasureTool.png", nullptr, "CKRX_MeasureTool", "CKRX_MeasureToolInfo"},  // 'MesT'
    {0x5A6F6D54, "ZoomTool.png", nullptr, "CKRX_ZoomTool", "CKRX_ZoomToolInfo"},           // 'ZomT'
    {0x44656E54, "EyedropperTool.png", nullptr, "CKRX_DensitometerTool",
     "CKRX_DensitometerToolInfo"},  // 'DenT'
};

// The default set; null stands for a separator.
const char* const kDefaultItems[] = {
    "JobBrowser",      "", "OpenFiles",  "AddFiles",    "", "FitToWindow",    "ZoomOut",
    "ZoomIn",          "", "RotateLeft", "RotateRight", "", "ImpositionTabs", "",
    "MeasurementTabs", "", "ToolTabs"};
// Every name the user may place; the leading empty name lets separators be added.
const char* const kAllowedItems[] = {
    "",       "JobBrowser", "OpenFiles",   "AddFiles",       "FitToWindow",     "ZoomOut",
    "ZoomIn", "RotateLeft", "RotateRight", "ImpositionTabs", "MeasurementTabs", "ToolTabs"};

// Makes a UTF-8 CFString owned by the returned holder.
StringHolder NewString(std::string const& text) {
  return StringHolder(CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
}

// An empty name is the system's separator.
StringHolder ItemIdentifier(const char* name) {
  if (*name == '\0')
    return NewString(kSeparator);
  // Example: "ZoomIn" becomes the toolbar identifier followed by ".ZoomIn".
  return NewString(std::string(kToolbarIdentifier) + "." + name);
}

// The key string lives only for this call; the looked-up text is returned in a holder.
StringHolder Localized(const char* key) {
  return StringHolder(iUSTR_GetLocalizedCFString(NewString(key).Get()));
}

bool IsOlderThanTiger() {
  // The version is narrowed to a signed 16-bit value before the comparison.
  return static_cast<SInt16>(UMAC_PlatformDetector::SystemVersion()) < 0x1040;
}

// The button's image from the bundle; before 10.4 the icon registered under its command.
ControlButtonContentInfo ButtonContent(ButtonSpec const& button, bool registeredIcon,
                                       UMAC_CGImage& image) {
  // Zero-filled, so any field left unset stays zero.
  ControlButtonContentInfo content{};
  if (registeredIcon) {
    IconRef icon = nullptr;
    // Looks the icon up by the app's creator, with the button's command as the type; on any error
    // the bundle image is used instead.
    if (GetIconRef(kOnSystemDisk, kMKRX_Creator, button.command, &icon) == noErr) {
      // The registration keeps the icon for the whole run; the button borrows it.
      ReleaseIconRef(icon);
      content.contentType = kControlContentIconRef;
      content.u.iconRef = icon;
      return content;
    }
  }
  // The image is loaded into the caller's object so that its CGImage stays valid after this
  // returns; the caller must keep that object alive while the content is in use.
  image.LoadPNGFromBundle(NewString(button.image).Get());
  content.contentType = kControlContentCGImageRef;
  content.u.imageRef = image.Get();
  return content;
}

bool SameIdentifier(CFStringRef identifier, const char* name) {
  // Case-sensitive whole-string comparison against the identifier built for name.
  return CFStringCompare(identifier, ItemIdentifier(name).Get(), 0) == kCFCompareEqualTo;
}

void AppendIdentifiers(CFMutableArrayRef identifiers, const char* const* names, std::size_t count) {
  // One identifier per name, in order, with empty names becoming separators.
  for (std::size_t i = 0; i < count; ++i)
    CFArrayAppendValue(identifiers, ItemIdentifier(names[i]).Get());
}

void SetItemHelp(HIToolbarItemRef item, const char* help, const char* extendedHelp) {
  // Used only on older systems, to give a grouped item one help text for the whole group.
  PPXA::SysHIToolbarItem(item).SetHelpText(Localized(help).Get(), Localized(extendedHelp).Get());
}

}  // namespace

MKRX_SheetToolbar::MKRX_SheetToolbar(WindowRef window) : m_Window(window) {
  // Display mode and size are set before the items are requested below.
  Initialize(NewString(kToolbarIdentifier).Get(), kHIToolbarNoAttributes, window);
  GetSysHIToolbar().SetDisplayMode(kHIToolbarDisplayModeIconAndLabel);
  GetSysHIToolbar().SetDisplaySize(kHIToolbarDisplaySizeSmall);
  // The system asks for the items now, so the grouped items exist when the window sets them.
  CFArrayRef items = nullptr;
  // HIToolbarCopyItems hands back an array the caller owns. It is released at once because only
  // the side effect of creating the items is wanted.
  PPx::ThrowIfOSStatus(HIToolbarCopyItems(GetSysHIToolbar().GetHIToolbarRef(), &items),
                       "HIToolbarCopyItems failed");
  if (items)
    CFRelease(items);
}

void MKRX_SheetToolbar::InitEventHandlers() {
  // Each group pointer stays null until its item is made, so only groups that exist get handlers;
  // call this after construction.
  if (m_ImpositionItem)
    m_ImpositionItem->InitEventHandlers(m_Window);
  if (m_MeasurementItem)
    m_MeasurementItem->InitEventHandlers(m_Window);
  if (m_ToolsItem)
    m_ToolsItem->InitEventHandlers(m_Window);
}

void MKRX_SheetToolbar::SetToolModeItem(IMPN_ToolMode mode) {
  // Segments count from 1. A mode outside the four leaves the segments as they are; for example,
  // kIMPN_ToolMeasure picks segment 2.
  UInt32 segment = 0;
  switch (mode) {
    case kIMPN_ToolPan:
      segment = 1;
      break;
    case kIMPN_ToolMeasure:
      segment = 2;
      break;
    case kIMPN_ToolZoom:
      segment = 3;
      break;
    case kIMPN_ToolDensitometer:
      segment = 4;
      break;
    default:
      return;
  }
  if (m_ToolsItem == nullptr)
    return;
  // The segments toggle on their own, so the others are switched off here.
  HIViewRef view = m_ToolsItem->GetSegmentedView();
  // Example: segment 2 of 4 gives the values 0, 1, 0, 0.
  for (UInt32 i = 1; i <= HISegmentedViewGetSegmentCount(view); ++i)
    HISegmentedViewSetSegmentValue(view, i, i == segment ? 1 : 0);
}

void MKRX_SheetToolbar::SetViewItem(UInt32 command, UInt32 value) {
  // Only rulers and guides map to buttons, 1 and 2; any other command, or a missing measurement
  // group, does nothing.
  UInt32 button = 0;
  if (command == kRulers)
    button = 1;
  else if (command == kGuides)
    button = 2;
  if (button == 0 || m_MeasurementItem == nullptr)
    return;
  // The value is applied as given; a null view, meaning no such button, is skipped.
  if (HIViewRef view = m_MeasurementItem->GetBevelButtonView(button))
    SetControl32BitValue(view, static_cast<SInt32>(value));
}

void MKRX_SheetToolbar::SetImpositionItem(UInt32 command, UInt32 value, bool enabled) {
  // Same order as kImpositionButtons after its first entry.
  static constexpr UInt32 kButtons[] = {kPressSheetEdge, kBleedEdges, kPageEdges, kPageNumbers,
                                        kTypeSafety};
  if (m_ImpositionItem == nullptr)
    return;
  // Five is the size of kButtons; a command not in it does nothing.
  for (UInt32 i = 0; i < 5; ++i) {
    if (kButtons[i] != command)
      continue;
    // Button indices count from 1 and button 1 is the show-hide button, so entry i is button i +
    // 2; kBleedEdges, at i = 1, is button 3.
    HIViewRef view = m_ImpositionItem->GetBevelButtonView(i + 2);  // after 'SHEd'
    if (view == nullptr)
      return;
    // A push button holds no state of its own: its range must admit the on state set here.
    if (GetControl32BitMaximum(view) < 1)
      SetControl32BitMaximum(view, 1);
    SetControl32BitValue(view, static_cast<SInt32>(value));
    // Enabling follows the enabled flag on every call, independent of the value.
    if (enabled)
      EnableControl(view);
    else
      DisableControl(view);
    return;
  }
}

OSStatus MKRX_SheetToolbar::DoToolbarGetDefaultIdentifiers(PPx::SysCarbonEvent&, HIToolbarRef,
                                                           CFMutableArrayRef identifiers) {
  // The count comes from the array size, so the default set can change here alone.
  AppendIdentifiers(identifiers, kDefaultItems, sizeof kDefaultItems / sizeof *kDefaultItems);
  return noErr;
}

OSStatus MKRX_SheetToolbar::DoToolbarGetAllowedIdentifiers(PPx::SysCarbonEvent&, HIToolbarRef,
                                                           CFMutableArrayRef identifiers) {
  AppendIdentifiers(identifiers, kAllowedItems, sizeof kAllowedItems / sizeof *kAllowedItems);
  return noErr;
}

OSStatus MKRX_SheetToolbar::DoToolbarCreateItemWithIdentifier(PPx::SysCarbonEvent&, HIToolbarRef,
                                                              CFStringRef identifier, const void*,
                                                              HIToolbarItemRef& outItem) {
  // Plain icon items are tried first, matched by name.
  for (std::size_t i = 0; i < sizeof kIconItems / sizeof *kIconItems; ++i) {
    if (!SameIdentifier(identifier, kIconItemNames[i]))
      continue;
    ButtonSpec const& item = kIconItems[i];
    // Label, help texts and image name are looked up afresh for each item created.
    outItem = CreateIconItem(identifier, Localized(item.label).Get(), Localized(item.help).Get(),
                             Localized(item.extendedHelp).Get(), NewString(item.image).Get(),
                             item.command);
    return noErr;
  }

  // On older systems the grouped buttons take registered icons and each group gets item-level
  // help.
  bool const older = IsOlderThanTiger();
  if (SameIdentifier(identifier, "ImpositionTabs") ||
      SameIdentifier(identifier, "MeasurementTabs")) {
    // This flag picks the table, count, behavior, group label and the member that receives the
    // pointer.
    bool const imposition = SameIdentifier(identifier, "ImpositionTabs");
    ButtonSpec const* specs = imposition ? kImpositionButtons : kMeasurementButtons;
    // These counts must equal the sizes of kImpositionButtons and kMeasurementButtons.
    std::size_t const count = imposition ? 6 : 2;
    // The images and texts are held until the item has copied them.
    std::vector<UMAC_CGImage> images(count);
    std::vector<StringHolder> texts;
    std::vector<PPXA::BevelButtonItem> buttons;
    for (std::size_t b = 0; b < count; ++b) {
      // Two texts per button: button b uses texts[2b] and texts[2b+1], so b = 1 takes texts[2] and
      // texts[3].
      texts.push_back(Localized(specs[b].help));
      texts.push_back(Localized(specs[b].extendedHelp));
      buttons.push_back({imposition ? kPushBehavior : kToggleBehavior,
                         ButtonContent(specs[b], older, images[b]), specs[b].command,
                         texts[2 * b].Get(), texts[2 * b + 1].Get()});
    }
    // CreateMultiBevelButtonItem fills this member so the setters can reach the group later.
    PPXA::ToolbarMultiBevelButtonItem** slot = imposition ? &m_ImpositionItem : &m_MeasurementItem;
    outItem = CreateMultiBevelButtonItem(
        identifier, Localized(imposition ? "CKRX_Imposition" : "CKRX_Measurement").Get(), buttons,
        0, slot);
    if (older && imposition)
      SetItemHelp(outItem, "CKRX_ShowHideImposition", "CKRX_ShowHideImpositionAll");
    else if (older)
      SetItemHelp(outItem, "CKRX_ShowHideRulersGuides", "CKRX_ShowHideRulersGuides");
    return noErr;
  }

  if (SameIdentifier(identifier, "ToolTabs")) {
    // Four segments, one per entry of kToolSegments; their images always come from the bundle.
    std::vector<UMAC_CGImage> images(4);
    std::vector<StringHolder> texts;
    std::vector<PPXA::SegmentItem> segments;
    for (std::size_t s = 0; s < 4; ++s) {
      texts.push_back(Localized(kToolSegments[s].help));
      texts.push_back(Localized(kToolSegments[s].extendedHelp));
      segments.push_back({ButtonContent(kToolSegments[s], false, images[s]),
                          kToolSegments[s].command, texts[2 * s].Get(), texts[2 * s + 1].Get()});
    }
    // &m_ToolsItem receives the segmented item for SetToolModeItem.
    outItem = CreateSegmentedViewItem(identifier, Localized("CKRX_Tools").Get(), segments,
                                      kToolSegmentBehavior, 0, &m_ToolsItem);
    if (older)
      SetItemHelp(outItem, "CKRX_SwitchToolMode", "CKRX_SwitchToolModeAll");
    return noErr;
  }
  return eventNotHandledErr;  // the system makes its own items
}

HIToolbarItemRef MKRX_SheetToolbar::CreateIconItem(CFStringRef identifier, CFStringRef label,
                                                   CFStringRef help, CFStringRef extendedHelp,
                                                   CFStringRef imageName, UInt32 command) {
  // Made with an attribute that keeps the user from removing it.
  PPXA::SysHIToolbarItem item(identifier, kHIToolbarItemCantBeRemoved);
  // Held until it is handed over, so a failing call below does not leak it.
  PPXA::iPPXA_CFHolder<HIToolbarItemRef> held(item.GetHIToolbarItemRef());
  UMAC_CGImage image;
  image.LoadPNGFromBundle(imageName);
  // A missing PNG leaves the item without an image rather than failing.
  if (!image.IsNull())
    item.SetImage(image.Get());
  item.SetLabel(label);
  item.SetCommandID(command);
  item.SetHelpText(help, extendedHelp);
  // Ownership of the item passes to the caller.
  return held.Release();
}

HIToolbarItemRef MKRX_SheetToolbar::CreateSegmentedViewItem(
    CFStringRef identifier, CFStringRef label, std::vector<PPXA::SegmentItem> const& segments,
    UInt32 behavior, UInt32 attributes, PPXA::ToolbarSegmentedViewItem** outItem) {
  // Until its HIObject is made the object is ours; from then on the item deletes it.
  auto object = std::make_unique<PPXA::ToolbarSegmentedViewItem>();
  // If Initialize fails, the throw leaves deleting the object to the unique_ptr.
  PPx::ThrowIfOSStatus(object->Initialize(identifier, segments, behavior, attributes),
                       "the tools item could not be made");
  PPXA::ToolbarSegmentedViewItem* made = object.release();
  // The view is held so that a failure while setting the label releases it.
  PPXA::iPPXA_CFHolder<HIToolbarItemRef> held(made->GetSysView());
  PPXA::SysHIToolbarItem(held.Get()).SetLabel(label);
  *outItem = made;
  return held.Release();
}

HIToolbarItemRef MKRX_SheetToolbar::CreateMultiBevelButtonItem(
    CFStringRef identifier, CFStringRef label, std::vector<PPXA::BevelButtonItem> const& buttons,
    UInt32 attributes, PPXA::ToolbarMultiBevelButtonItem** outItem) {
  auto object = std::make_unique<PPXA::ToolbarMultiBevelButtonItem>();
  PPx::ThrowIfOSStatus(object->Initialize(identifier, buttons, attributes),
                       "a grouped item could not be made");
  // Same handover as CreateSegmentedViewItem: the object is deleted if Initialize fails, and the
  // item owns it afterwards.
  PPXA::ToolbarMultiBevelButtonItem* made = object.release();
  PPXA::iPPXA_CFHolder<HIToolbarItemRef> held(made->GetSysView());
  PPXA::SysHIToolbarItem(held.Get()).SetLabel(label);
  *outItem = made;
  return held.Release();
}
