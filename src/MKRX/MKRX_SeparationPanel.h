// One row of the separations palette, standing for one separation of the front sheet: its
// visibility (with the Shift and Option pivots), its ink colour, opaque or transparent printing,
// its opacity or, while the densitometer is active, its measured density, and a text that cycles
// through the ink name, the file name and the CMYK recipe. The row is also the handle by which
// the user drags the separation to another place in the lay-down order. The panel writes the
// user's choices into the separation and announces them on its own dispatcher.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "IMPN/IMPN_Geometry.h"
#include "MCTL/MCTL_Controls.h"
#include "UCTL/UCTL_Messages.h"
#include "MKRX/MKRX_SeparationMessages.h"
#include "PPXA/PPXA_NibView.h"
#include "USTR/USTR_String.h"

#include <PPx/PPxEventTarget.h>
#include <PPx/PPxView.h>
#include <PPx/PPxViewDoers.h>

#include <cstdint>

class IMPN_Separation;
class MKRX_InkSwatchControl;
class MKRX_SheetView;
namespace PPXA {
class ToggleButton;
}

class MKRX_SeparationPanel : public PPXA::NibView<PPx::View, PPx::UserPane>,
                             public PPx::ControlDrawDoer,
                             public PPx::ControlHitTestDoer,
                             public PPx::ControlTrackDoer,
                             public PPx::CommandProcessDoer,
                             public GLIB_MessageTarget,
                             public GLIB_MessageDispatcher {
public:
  static constexpr OSType kDragFlavor = 0x53657050;  // 'SepP'

  // Without its nib view the panel has no controls: HasView() is false and the caller adds it
  // nowhere.
  MKRX_SeparationPanel();
  ~MKRX_SeparationPanel() override;
  const char* ClassName() const override { return "MKRX_SeparationPanel"; }
  bool HasView() const { return GetSysView() != nullptr; }

  // Once, right after construction.
  void SetSeparation(IMPN_Separation* separation);
  void RegisterMessageCallbacks(MKRX_SheetView* view);

  IMPN_Separation* GetSeparation() const { return m_Separation; }
  std::uint16_t GetCheckBoxValue() const;
  // The stored density when the separation is visible, else 0.
  float GetInkDensity() const;
  unsigned long GetTextIndex() const { return m_TextIndex; }
  USTR_StringVector const& GetTexts() const { return m_Texts; }
  bool IsInfoModeEnabled() const { return m_InfoMode; }

  // An index beyond the texts is ignored.
  void SetTextIndex(long index);
  // Each stamps the separation only when its visibility really changes.
  void ShowSeparation();
  void HideSeparation();
  void SetInfoModeEnabled(bool enabled);
  // The ink resolved again from the colour databases (after they changed).
  void RefreshDefaultInk();
  void RefreshInkDensity();
  void RefreshInkDensity(IMPN_RectT<long> const& rect);

  // The controls, for the panel's container and its tests.
  MKRX_InkSwatchControl* Swatch() const { return m_Swatch; }
  MCTL_CheckBox& CheckBox() { return m_CheckBox; }
  PPXA::ToggleButton* TransparencyButton() const { return m_TransparencyButton; }
  MCTL_Slider& OpacitySlider() { return m_OpacitySlider; }
  MCTL_StaticText& SeparationText() { return m_SeparationText; }
  MCTL_StaticText& InfoText() { return m_InfoText; }

  void DoCheckBoxValueChanged(UCTL_ControlValueChangedMessage const& message);
  void DoSliderValueChanged(UCTL_ControlValueChangedMessage const& message);
  void DoSeparationTextClicked(UCTL_ControlClickedMessage const& message);

protected:
  OSStatus DoControlBoundsChanged(PPx::SysCarbonEvent& event, ControlRef control, UInt32 attributes,
                                  const HIRect& previous, const HIRect& current) override;
  OSStatus DoControlDraw(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                         RgnHandle region, CGContextRef context) override;
  OSStatus DoControlHitTest(PPx::SysCarbonEvent& event, ControlRef control, HIPoint where,
                            ControlPartCode& part) override;
  OSStatus DoControlTrack(PPx::SysCarbonEvent& event, ControlRef control, const CGPoint& where,
                          UInt32 modifiers, ControlActionUPP action,
                          ControlPartCode& part) override;
  OSStatus DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command, UInt32 keyModifiers,
                            UInt32 menuContext) override;

private:
  // Clears the ready flag while the panel changes its own controls.
  class NotReady {
  public:
    explicit NotReady(bool& ready) : m_Ready(ready), m_Was(ready) { m_Ready = false; }
    ~NotReady() { m_Ready = m_Was; }
    NotReady(NotReady const&) = delete;
    NotReady& operator=(NotReady const&) = delete;

  private:
    bool& m_Ready;
    bool m_Was;
  };

  void InitControls();
  void InstallEventHandlers();
  void SetVisibility(bool visible);
  void ShowSwatchInk();
  OSStatus DoInkChanged(PPx::SysCarbonEvent& event);
  void DragPanel(PPx::SysCarbonEvent const& event, CGPoint const& where);
  void ShowText();

  IMPN_Separation* m_Separation = nullptr;
  MKRX_InkSwatchControl* m_Swatch = nullptr;
  MCTL_CheckBox m_CheckBox;
  PPXA::ToggleButton* m_TransparencyButton = nullptr;
  MCTL_Slider m_OpacitySlider;
  MCTL_StaticText m_SeparationText;
  MCTL_StaticText m_InfoText;
  USTR_StringVector m_Texts;
  unsigned long m_TextIndex = 0;
  bool m_InfoMode = false;
  float m_InkDensity = 0;
  bool m_Ready = false;
  // The text's own track handler starts drags on the text too.
  class TextTrackDoer : public PPx::ControlTrackDoer {
  public:
    explicit TextTrackDoer(MKRX_SeparationPanel& panel) : m_Panel(panel) {}

  protected:
    OSStatus DoControlTrack(PPx::SysCarbonEvent& event, ControlRef control, const CGPoint& where,
                            UInt32 modifiers, ControlActionUPP action,
                            ControlPartCode& part) override {
      return m_Panel.DoControlTrack(event, control, where, modifiers, action, part);
    }

  private:
    MKRX_SeparationPanel& m_Panel;
  };
  TextTrackDoer m_TextTrackDoer{*this};
  // Warned once per run: the user colours could not be saved.
  static bool sm_SaveFailureWarned;
};
