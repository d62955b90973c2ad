// The preferences dialog's three pages: sheet colours, navigation palette and new windows, and
// measurement units. Each shows the preferences as they are when it opens and, on OK, puts its
// controls' values back and saves the store (WKRX_PreferencePageImpl).
#pragma once

#include "GLIB/GLIB_String.h"
#include "IMPN/IMPN_Color.h"
#include "WKRX/WKRX_PreferencesDialog.h"
#include "WTLU/WTLU_ColorButton.h"
#include "WTLU/WTLU_StaticTextAndDivider.h"

#include <windows.h>

#include <atlbase.h>
#include <atlframe.h>
#include <atlwin.h>

#include <array>
#include <memory>

// A colour button bound to its dialog control: the preference is its colour, and "Default
// Color" (CLR_DEFAULT) stands for the preference's factory default.
class WKRX_PreferenceColor {
public:
  void Attach(HWND page, int id, COLORREF current, COLORREF factoryDefault);
  COLORREF Value() const;
  CColorButton& Button() { return m_Button; }

private:
  CColorButton m_Button;
};

// The navigation page's sample: the picture of bitmap 202 under the palette's fog, with a frame
// in the outline colour, as the palette will look.
class WKRX_NavigationPreviewPane : public ATL::CWindowImpl<WKRX_NavigationPreviewPane>,
                                   public WTL::COwnerDraw<WKRX_NavigationPreviewPane> {
public:
  WKRX_NavigationPreviewPane();
  ~WKRX_NavigationPreviewPane() override;
  WKRX_NavigationPreviewPane(const WKRX_NavigationPreviewPane&) = delete;
  WKRX_NavigationPreviewPane& operator=(const WKRX_NavigationPreviewPane&) = delete;

  void SetColors(COLORREF outline, int outlinePercent, COLORREF fog, int fogPercent);
  COLORREF OutlineColor() const { return m_Outline; }
  COLORREF FogColor() const { return m_Fog; }
  // The bitmap's rectangle shrunk by a fifth of its width on every side, 10 left and 6 down.
  RECT SampleFrame() const;
  // Draws the sample at (0, 0) of dc.
  void Draw(HDC dc, const RECT& area);
  void DrawItem(LPDRAWITEMSTRUCT item);

  BEGIN_MSG_MAP(WKRX_NavigationPreviewPane)
  CHAIN_MSG_MAP_ALT(WTL::COwnerDraw<WKRX_NavigationPreviewPane>, 1)
  END_MSG_MAP()

private:
  HBITMAP m_Picture = nullptr;
  SIZE m_PictureSize = {0, 0};
  COLORREF m_Outline = 0x007FFF;
  COLORREF m_Fog = 0xFF7FFF;
  int m_OutlinePercent = 100;
  int m_FogPercent = 0;
};

class WKRX_SheetViewPage : public WKRX_PreferencePageImpl<WKRX_SheetViewPage> {
public:
  enum {
    IDD = 3000
  };

  BEGIN_MSG_MAP(WKRX_SheetViewPage)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  CHAIN_MSG_MAP(WTL::CPropertyPageImpl<WKRX_SheetViewPage>)
  REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  void ApplyValues();
  // In the order of the list below.
  WKRX_PreferenceColor& Color(std::size_t index) { return m_Colors[index]; }

private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);

  // Press sheet edge, bleed edges, page edges, type safety edges, unknown inks, guides.
  std::array<WKRX_PreferenceColor, 6> m_Colors;
  WTLU_StaticTextAndDivider m_Imposition{true};
  WTLU_StaticTextAndDivider m_DefaultColors{true};
};

class WKRX_NavigationPage : public WKRX_PreferencePageImpl<WKRX_NavigationPage> {
public:
  enum {
    IDD = 4000
  };

  BEGIN_MSG_MAP(WKRX_NavigationPage)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  MESSAGE_HANDLER(WM_HSCROLL, OnTrack)
  NOTIFY_CODE_HANDLER(kColorButtonSelChange, OnColorChange)
  CHAIN_MSG_MAP(WTL::CPropertyPageImpl<WKRX_NavigationPage>)
  REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  void ApplyValues();
  WKRX_NavigationPreviewPane& Preview() { return m_Preview; }
  WKRX_PreferenceColor& Outline() { return m_Outline; }
  WKRX_PreferenceColor& Fog() { return m_Fog; }

private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnTrack(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnColorChange(int, LPNMHDR, BOOL&);
  void UpdatePreview();

  WKRX_PreferenceColor m_Outline;
  WKRX_PreferenceColor m_Fog;
  WKRX_NavigationPreviewPane m_Preview;
  WTLU_StaticTextAndDivider m_Colors{true};
  WTLU_StaticTextAndDivider m_NewWindows{true};
};

class WKRX_MeasurementPage : public WKRX_PreferencePageImpl<WKRX_MeasurementPage> {
public:
  enum {
    IDD = 5000
  };

  BEGIN_MSG_MAP(WKRX_MeasurementPage)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  MESSAGE_HANDLER(WM_HSCROLL, OnTrack)
  COMMAND_HANDLER(5001, CBN_SELCHANGE, OnUnitsChange)
  CHAIN_MSG_MAP(WTL::CPropertyPageImpl<WKRX_MeasurementPage>)
  END_MSG_MAP()

  void ApplyValues();
  // The sample of the chosen unit and precisions.
  static GLIB_WString SampleText(int units, int linearPrecision, int angularPrecision);

private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnTrack(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnUnitsChange(WORD, WORD, HWND, BOOL&);
  void UpdateSample();
};

// The Preferences command: the dialog over owner; true when it ended with OK.
bool WKRX_ShowPreferencesDialog(HWND owner);
