// The top row of the separations palette for a sheet whose plates come in versions: a pop-up of
// the sheet's versions (entry 0 the plates common to all) and an info button. Choosing a version
// tells the sheet panel and the sheet view which version to show.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "MCTL/MCTL_Controls.h"
#include "UCTL/UCTL_Messages.h"
#include "MKRX/MKRX_VersionMessages.h"
#include "PPXA/PPXA_NibView.h"
#include "UMAC/UMAC_IconRef.h"
#include "USTR/USTR_String.h"

#include <PPx/PPxView.h>
#include <PPx/PPxViewDoers.h>

#include <vector>

class MKRX_SheetPanel;
class MKRX_SheetView;

class MKRX_VersionPanel : public PPXA::NibView<PPx::View, PPx::UserPane>,
                          public PPx::ControlDrawDoer,
                          public GLIB_MessageTarget,
                          public GLIB_MessageDispatcher {
public:
  // The most entries a version set can name.
  static constexpr std::size_t kMaxEntries = 1024;

  // Without its nib view the panel has no controls: HasView() is false.
  MKRX_VersionPanel();
  ~MKRX_VersionPanel() override;
  const char* ClassName() const override { return "MKRX_VersionPanel"; }
  bool HasView() const { return GetSysView() != nullptr; }

  // At most the first 1024 names are offered.
  void SetVersions(std::vector<USTR_String> const& names);
  // Applies version 1 (the first real one) unless it is already selected.
  void SelectFirstVersion();
  // Reflects the visible plates: the lowest version of the set, or no selection; nothing heard.
  void UpdateVersionMenu(MKRX_VersionSet const& versions);
  void RegisterMessageCallbacks(MKRX_SheetPanel* sheetPanel);
  void RegisterMessageCallbacks(MKRX_SheetView* view);

  MCTL_PopupButton& VersionPopup() { return m_VersionPopup; }
  MCTL_IconButton& InfoButton() { return m_InfoButton; }

  void DoVersionPopupValueChanged(UCTL_ControlValueChangedMessage const& message);
  void DoVersionInfoButtonClicked(UCTL_ControlClickedMessage const& message);

protected:
  OSStatus DoControlBoundsChanged(PPx::SysCarbonEvent& event, ControlRef control, UInt32 attributes,
                                  const HIRect& previous, const HIRect& current) override;
  OSStatus DoControlDraw(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                         RgnHandle region, CGContextRef context) override;

private:
  void InitControls();

  // Outlives the button that borrows it.
  UMAC_IconRef m_InfoIcon;
  MCTL_PopupButton m_VersionPopup;
  MCTL_IconButton m_InfoButton;
};
