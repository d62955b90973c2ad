#include "PPXA/PPXA_NibChecker.h"

#include "PPXA/iPPXA_CFHolder.h"
#include "PPXA/iPPXA_Nib.h"

#include <CoreFoundation/CFString.h>

namespace PPXA {

namespace {

std::string CodeText(OSType code) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8)
    text += static_cast<char>((code >> shift) & 0xFF);
  return text + "'";
}

iPPXA_CFHolder<CFStringRef> NewString(const char* text) {
  return iPPXA_CFHolder<CFStringRef>(
      CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8));
}

}  // namespace

std::vector<std::string> CheckNibViews(std::vector<NibCheckRow> const& rows) {
  std::vector<std::string> problems;
  for (NibCheckRow const& row : rows) {
    const std::string where = std::string(row.nib) + ": " + row.window + ": ";
    iPPXA_Nib nib(NewString(row.nib).Get());
    WindowRef window = nullptr;
    OSStatus status = nib.Status();
    if (status == noErr)
      status = CreateWindowFromNib(nib.Get(), NewString(row.window).Get(), &window);
    if (status != noErr) {
      problems.push_back(where + "status " + std::to_string(status));
      continue;
    }
    HIViewRef view = nullptr;
    if (HIViewFindByID(HIViewGetRoot(window), row.id, &view) != noErr)
      problems.push_back(where + "no view " + CodeText(row.id.signature) + " " +
                         std::to_string(row.id.id));
    DisposeWindow(window);
  }
  return problems;
}

std::vector<NibCheckRow> const& ProgramNibTable() {
  static const std::vector<NibCheckRow> rows = {
      // The sheet window's rulers, corners, scroll view with its image and status bar.
      {"MKRX_Resources", "SheetWindow", {0x43526C72, 0}},  // 'CRlr'
      {"MKRX_Resources", "SheetWindow", {0x48526C72, 0}},  // 'HRlr'
      {"MKRX_Resources", "SheetWindow", {0x52526C72, 0}},  // 'RRlr'
      {"MKRX_Resources", "SheetWindow", {0x56526C72, 0}},  // 'VRlr'
      {"MKRX_Resources", "SheetWindow", {0x42526C72, 0}},  // 'BRlr'
      {"MKRX_Resources", "SheetWindow", {0x5363726C, 0}},  // 'Scrl'
      {"MKRX_Resources", "SheetWindow", {0x496D6167, 0}},  // 'Imag'
      {"MKRX_Resources", "SheetWindow", {0x53747356, 0}},  // 'StsV'
      // The palettes.
      {"MKRX_Resources", "Navigation Palette", {0x4E617656, 0}},  // 'NavV'
      {"MKRX_Resources", "Separation Palette", {0x55737250, 0}},  // 'UsrP'
      // The separations palette's rows.
      {"MKRX_Resources", "Separation Panel", {0x53657050, 0}},     // 'SepP'
      {"MKRX_Resources", "Separation Panel", {0x436B4278, 0}},     // 'CkBx'
      {"MKRX_Resources", "Separation Panel", {0x496E6B53, 0}},     // 'InkS'
      {"MKRX_Resources", "Separation Panel", {0x4F706171, 0}},     // 'Opaq'
      {"MKRX_Resources", "Separation Panel", {0x4F70536C, 0}},     // 'OpSl'
      {"MKRX_Resources", "Separation Panel", {0x54657874, 0}},     // 'Text'
      {"MKRX_Resources", "Separation Panel", {0x496E666F, 0}},     // 'Info'
      {"MKRX_Resources", "Surface Panel", {0x53726650, 0}},        // 'SrfP'
      {"MKRX_Resources", "Surface Panel", {0x53726654, 0}},        // 'SrfT'
      {"MKRX_Resources", "Surface Panel", {0x536C6472, 0}},        // 'Sldr'
      {"MKRX_Resources", "Surface Panel", {0x496E666F, 0}},        // 'Info'
      {"MKRX_Resources", "Version Panel", {0x56657250, 0}},        // 'VerP'
      {"MKRX_Resources", "Version Panel", {0x56507562, 0}},        // 'VPub'
      {"MKRX_Resources", "Version Panel", {0x566E666F, 0}},        // 'Vnfo'
      {"MKRX_Localized", "Measurement Palette", {0x4372646E, 0}},  // 'Crdn'
      {"MKRX_Localized", "Measurement Palette", {0x446C7461, 0}},  // 'Dlta'
      {"MKRX_Localized", "Measurement Palette", {0x44416E67, 0}},  // 'DAng'
      // The job browser and its list of invalid files.
      {"MKRX_Localized", "Job Browser Window", {0x52656742, 0}},        // 'RegB'
      {"MKRX_Localized", "Job Browser Window", {0x4F496D70, 0}},        // 'OImp'
      {"MKRX_Localized", "Job Browser Window", {0x52446972, 0}},        // 'RDir'
      {"MKRX_Localized", "Job Browser Window", {0x50426172, 0}},        // 'PBar'
      {"MKRX_Localized", "Job Browser Window", {0x50547874, 0}},        // 'PTxt'
      {"MKRX_Localized", "Invalid File List Window", {0x46427277, 0}},  // 'FBrw'
      {"MKRX_Localized", "Invalid File List Window", {0x4D657367, 0}},  // 'Mesg'
      {"MKRX_Localized", "Invalid File List Window", {0x50617468, 0}},  // 'Path'
      // The preferences dialog: the tab with its three panes and every control it binds.
      {"MKRX_Localized", "Preferences Dialog", {0x54616256, 0}},  // 'TabV'
      {"MKRX_Localized", "Preferences Dialog", {0x53687450, 0}},  // 'ShtP'
      {"MKRX_Localized", "Preferences Dialog", {0x4E617650, 0}},  // 'NavP'
      {"MKRX_Localized", "Preferences Dialog", {0x4D657350, 0}},  // 'MesP'
      {"MKRX_Localized", "Preferences Dialog", {0x50535377, 0}},  // 'PSSw'
      {"MKRX_Localized", "Preferences Dialog", {0x42455377, 0}},  // 'BESw'
      {"MKRX_Localized", "Preferences Dialog", {0x50455377, 0}},  // 'PESw'
      {"MKRX_Localized", "Preferences Dialog", {0x54535377, 0}},  // 'TSSw'
      {"MKRX_Localized", "Preferences Dialog", {0x53687743, 0}},  // 'ShwC'
      {"MKRX_Localized", "Preferences Dialog", {0x55495377, 0}},  // 'UISw'
      {"MKRX_Localized", "Preferences Dialog", {0x47645377, 0}},  // 'GdSw'
      {"MKRX_Localized", "Preferences Dialog", {0x46725377, 0}},  // 'FrSw'
      {"MKRX_Localized", "Preferences Dialog", {0x46724F70, 0}},  // 'FrOp'
      {"MKRX_Localized", "Preferences Dialog", {0x46675377, 0}},  // 'FgSw'
      {"MKRX_Localized", "Preferences Dialog", {0x46674F70, 0}},  // 'FgOp'
      {"MKRX_Localized", "Preferences Dialog", {0x50727677, 0}},  // 'Prvw'
      {"MKRX_Localized", "Preferences Dialog", {0x5A546F46, 0}},  // 'ZToF'
      {"MKRX_Localized", "Preferences Dialog", {0x52745570, 0}},  // 'RtUp'
      {"MKRX_Localized", "Preferences Dialog", {0x4C6E7255, 0}},  // 'LnrU'
      {"MKRX_Localized", "Preferences Dialog", {0x4C6E7250, 0}},  // 'LnrP'
      {"MKRX_Localized", "Preferences Dialog", {0x416E6750, 0}},  // 'AngP'
      {"MKRX_Localized", "Preferences Dialog", {0x536D7054, 0}},  // 'SmpT'
      // The progress sheet.
      {"MKRX_Localized", "Progress Window", {0x504D7367, 0}},  // 'PMsg'
      {"MKRX_Localized", "Progress Window", {0x50426172, 0}},  // 'PBar'
      {"MKRX_Localized", "Progress Window", {0x50547874, 0}},  // 'PTxt'
      {"MKRX_Localized", "Progress Window", {0x53746F70, 0}},  // 'Stop'
      // The add-files dialog: both panes with their lists and buttons.
      {"MKRX_Localized", "Add Files Dialog", {0x6F6B2020, 0}},  // 'ok  '
      {"MKRX_Localized", "Add Files Dialog", {0x6E6F7421, 0}},  // 'not!'
      {"MKRX_Localized", "Add Files Dialog", {0x50617468, 0}},  // 'Path'
      {"MKRX_Localized", "Add Files Dialog", {0x54616256, 0}},  // 'TabV'
      {"MKRX_Localized", "Add Files Dialog", {0x46427277, 1}},  // 'FBrw'
      {"MKRX_Localized", "Add Files Dialog", {0x46427277, 2}},  // 'FBrw'
      {"MKRX_Localized", "Add Files Dialog", {0x41646420, 1}},  // 'Add '
      {"MKRX_Localized", "Add Files Dialog", {0x52656D76, 1}},  // 'Remv'
      {"MKRX_Localized", "Add Files Dialog", {0x41646420, 2}},  // 'Add '
      {"MKRX_Localized", "Add Files Dialog", {0x52656D76, 2}},  // 'Remv'
      // The ink coverage dialog: the tab with its two panes' lists and buttons, the path, the
      // results, the units and Calculate Now.
      {"MKRX_Localized", "Ink Coverage Dialog", {0x54616256, 0}},  // 'TabV'
      {"MKRX_Localized", "Ink Coverage Dialog", {0x46427277, 1}},  // 'FBrw'
      {"MKRX_Localized", "Ink Coverage Dialog", {0x41646420, 1}},  // 'Add '
      {"MKRX_Localized", "Ink Coverage Dialog", {0x52656D76, 1}},  // 'Remv'
      {"MKRX_Localized", "Ink Coverage Dialog", {0x436C6572, 1}},  // 'Cler'
      {"MKRX_Localized", "Ink Coverage Dialog", {0x46427277, 2}},  // 'FBrw'
      {"MKRX_Localized", "Ink Coverage Dialog", {0x41646420, 2}},  // 'Add '
      {"MKRX_Localized", "Ink Coverage Dialog", {0x52656D76, 2}},  // 'Remv'
      {"MKRX_Localized", "Ink Coverage Dialog", {0x436C6572, 2}},  // 'Cler'
      {"MKRX_Localized", "Ink Coverage Dialog", {0x50617468, 0}},  // 'Path'
      {"MKRX_Localized", "Ink Coverage Dialog", {0x43766742, 0}},  // 'CvgB'
      {"MKRX_Localized", "Ink Coverage Dialog", {0x556E6974, 0}},  // 'Unit'
      {"MKRX_Localized", "Ink Coverage Dialog", {0x43616C63, 0}},  // 'Calc'
      // The About dialog.
      {"MKRX_Resources", "About Dialog", {0x49636F6E, 0}},  // 'Icon'
      {"MKRX_Resources", "About Dialog", {0x4E616D65, 0}},  // 'Name'
      {"MKRX_Resources", "About Dialog", {0x56657273, 0}},  // 'Vers'
      {"MKRX_Resources", "About Dialog", {0x28432920, 0}},  // '(C) '
      {"MKRX_Resources", "About Dialog", {0x4C65676C, 0}},  // 'Legl'
      // The colour editor.
      {"MKRX_Localized", "ColorDB Editor", {0x43427277, 0}},  // 'CBrw'
      {"MKRX_Localized", "ColorDB Editor", {0x6F6B2020, 0}},  // 'ok  '
      {"MKRX_Localized", "ColorDB Editor", {0x6E6F7421, 0}},  // 'not!'
      {"MKRX_Localized", "ColorDB Editor", {0x45436C72, 0}},  // 'EClr'
      {"MKRX_Localized", "ColorDB Editor", {0x44436C72, 0}},  // 'DClr'
      // The version information dialog: its label views, the matrix's scroll view and the
      // placeholder the matrix takes the place of, and the Swap button.
      {"MKRX_Localized", "Version Info Dialog", {0x48647256, 0}},  // 'HdrV'
      {"MKRX_Localized", "Version Info Dialog", {0x53696456, 0}},  // 'SidV'
      {"MKRX_Localized", "Version Info Dialog", {0x5363726C, 0}},  // 'Scrl'
      {"MKRX_Localized", "Version Info Dialog", {0x496D6167, 0}},  // 'Imag'
      {"MKRX_Localized", "Version Info Dialog", {0x53776170, 0}},  // 'Swap'
  };
  return rows;
}

}  // namespace PPXA
