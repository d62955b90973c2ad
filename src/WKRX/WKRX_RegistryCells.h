// The cells of the job browser's four columns: name and icon, a summary or a drawing of the inks,
// the print time and the resolution. A row hands each of its cells its job node once, right after
// insertion; the cell keeps what it shows in fields of its own and never reads the node again,
// except the sheet whose checked inks the Details cell draws. UI thread only.
#pragma once

#include "WMCT/WMCT_Cells.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class IMPN_Imposition;
class IMPN_Separation;
class IMPN_Sheet;
class IMPN_Signature;
class IMPN_Surface;

// What a row calls on each of its cells: the setter of the row's own kind.
class WKRX_RegistryCell {
public:
  virtual ~WKRX_RegistryCell() = default;
  virtual void SetSeparation(IMPN_Separation*) {}
  virtual void SetSurface(IMPN_Surface*) {}
  virtual void SetSheet(IMPN_Sheet*) {}
  virtual void SetSignature(IMPN_Signature*) {}
  virtual void SetImposition(IMPN_Imposition*) {}
};

// Column ids of the job browser.
enum : int {
  kWKRX_ItemColumn = 0,
  kWKRX_DetailsColumn = 1,
  kWKRX_PrintTimeColumn = 2,
  kWKRX_ResolutionColumn = 4
};

// Texts shown where a row has no value, or a value that cannot be shown.
inline constexpr wchar_t kWKRX_NoValue[] = L"----";

class WKRX_ItemCell : public WMCT_CellIconAndString, public WKRX_RegistryCell {
public:
  WKRX_ItemCell() = default;
  WKRX_ItemCell(const WKRX_ItemCell&) = default;

  std::unique_ptr<WMCT_CellBase> Clone() const override;
  static std::unique_ptr<WMCT_CellBase> Create();

  void SetSeparation(IMPN_Separation* separation) override;
  void SetSurface(IMPN_Surface* surface) override;
  void SetSheet(IMPN_Sheet* sheet) override;
  void SetSignature(IMPN_Signature* signature) override;
  void SetImposition(IMPN_Imposition* imposition) override;
};

class WKRX_InfoCell : public WMCT_CellBase, public WKRX_RegistryCell {
public:
  // Icons of the sheet's work style (0 to 4) and orientation (0 to 3); other values have none.
  static constexpr int kWorkStyles = 5;
  static constexpr int kOrientations = 4;
  static constexpr UINT kFirstWorkStyleIcon = 311;
  static constexpr UINT kFirstOrientationIcon = 341;
  static constexpr UINT kOpaqueInkIcon = 332;
  static constexpr UINT kTransparentInkIcon = 334;
  // Taller cells draw nothing: the drawing is laid out for one 18-pixel row.
  static constexpr int kMaximumHeight = 18;

  WKRX_InfoCell();
  WKRX_InfoCell(const WKRX_InfoCell& other);
  WKRX_InfoCell& operator=(const WKRX_InfoCell&) = delete;
  ~WKRX_InfoCell() override;

  std::unique_ptr<WMCT_CellBase> Clone() const override;
  void Draw(HDC dc, const RECT& rect) override;
  static std::unique_ptr<WMCT_CellBase> Create();

  void SetSeparation(IMPN_Separation* separation) override;
  void SetSurface(IMPN_Surface* surface) override;
  void SetSheet(IMPN_Sheet* sheet) override;
  void SetSignature(IMPN_Signature* signature) override;
  void SetImposition(IMPN_Imposition* imposition) override;

  const GLIB_WString& GetImpositionText() const { return m_ImpositionText; }
  const GLIB_WString& GetSignatureText() const { return m_SignatureText; }
  const GLIB_WString& GetSurfaceText() const { return m_SurfaceText; }
  const GLIB_WString& GetInkName() const { return m_InkName; }
  HICON GetWorkStyleIcon() const { return m_WorkStyleIcon; }
  HICON GetOrientationIcon() const { return m_OrientationIcon; }

  // The text and background colours of a cell state.
  static COLORREF TextColourOf(std::uint32_t state);
  static COLORREF BackgroundOf(std::uint32_t state);

private:
  void DrawSheet(HDC dc, const RECT& rect, COLORREF text);
  void DrawSeparation(HDC dc, const RECT& rect, COLORREF text);

  IMPN_Sheet* m_Sheet = nullptr;
  GLIB_WString m_ImpositionText;
  GLIB_WString m_SignatureText;
  HICON m_WorkStyleIcon = nullptr;    // shared, from the process-wide table
  HICON m_OrientationIcon = nullptr;  // shared, from the process-wide table
  bool m_InksInitialised = false;
  GLIB_WString m_SurfaceText;
  COLORREF m_InkColour = RGB(255, 255, 255);
  bool m_UnknownInk = true;
  HICON m_InkKindIcon = nullptr;  // the cell's own
  GLIB_WString m_InkName;
};

class WKRX_PrintTimeCell : public WMCT_CellDateTime, public WKRX_RegistryCell {
public:
  WKRX_PrintTimeCell() = default;
  WKRX_PrintTimeCell(const WKRX_PrintTimeCell&) = default;

  std::unique_ptr<WMCT_CellBase> Clone() const override;
  static std::unique_ptr<WMCT_CellBase> Create();

  // A time that does not parse leaves the cell unset ("----").
  void SetSeparation(IMPN_Separation* separation) override;
  void SetSheet(IMPN_Sheet* sheet) override;
};

class WKRX_ResolutionCell : public WMCT_CellString, public WKRX_RegistryCell {
public:
  WKRX_ResolutionCell() = default;
  WKRX_ResolutionCell(const WKRX_ResolutionCell&) = default;

  std::unique_ptr<WMCT_CellBase> Clone() const override;
  static std::unique_ptr<WMCT_CellBase> Create();

  void SetSeparation(IMPN_Separation* separation) override;
  void SetSurface(IMPN_Surface* surface) override;
  void SetSheet(IMPN_Sheet* sheet) override;
  void SetSignature(IMPN_Signature* signature) override;
  void SetImposition(IMPN_Imposition* imposition) override;

  // "%i dpi" with the whole dots per inch, the fraction cut off; "----" for a resolution that is
  // no number or lies beyond int.
  static GLIB_WString ResolutionText(float dotsPerInch);
};
