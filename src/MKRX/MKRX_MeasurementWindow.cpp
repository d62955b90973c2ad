/*
 * Drives the measurement palette: construction loads the window, attaches three text views found
 * by their IDs and clears them, then stores a pointer to this object as a window property. Callers
 * then fill the position line with a coordinate, or the distance, angle and delta lines from one
 * offset. All numbers are formatted with the precisions set in the preferences. Closing the window
 * only hides it, so the object and its views stay usable.
 */
#include "MKRX/MKRX_MeasurementWindow.h"

#include "CKRX/CKRX_FormatNumber.h"
#include "IMPN/IMPN_Preferences.h"
#include "MKRX/MKRX_Signatures.h"
#include "UMAC/UMAC_PlatformDetector.h"

#include <HIToolbox/MacWindows.h>

#include <cmath>

namespace {

constexpr PropertyTag kMeasurementWindowTag = 0x4D657357;  // 'MesW'
constexpr ControlID kDistanceAngleID = {0x44416E67, 0};    // 'DAng'
constexpr ControlID kDeltaID = {0x446C7461, 0};            // 'Dlta'
constexpr ControlID kPositionID = {0x4372646E, 0};         // 'Crdn'

unsigned long LinearPrecision() {
  return static_cast<unsigned long>(IMPN_Preferences::sm_LinearUnitPrecision);
}

}  // namespace

MKRX_MeasurementWindow::MKRX_MeasurementWindow() {
  // A failed load shows in the views' look-up, which throws.
  Initialize(CFSTR("MKRX_Localized"), CFSTR("Measurement Palette"));
  InitWindow();
  InstallHandlersOnWindow();
}

void MKRX_MeasurementWindow::InitWindow() {
  // Systems before 10.4 let a palette grow without limits.
  if (UMAC_PlatformDetector::SystemVersion() < 0x1040) {
    // The height may only vary between 80 and 81, so the palette can in effect grow only in width,
    // from 300 to 1000.
    HISize const minimum = {300, 80};
    HISize const maximum = {1000, 81};
    SetWindowResizeLimits(GetSysWindow(), &minimum, &maximum);
  }
  m_DistanceAngleText.Attach(FindViewByID(kDistanceAngleID));
  m_DeltaText.Attach(FindViewByID(kDeltaID));
  m_PositionText.Attach(FindViewByID(kPositionID));
  Clear();
}

void MKRX_MeasurementWindow::InstallHandlersOnWindow() {
  // The pointer itself is stored under the creator and tag, so code holding only the WindowRef can
  // get this object back.
  MKRX_MeasurementWindow* self = this;
  SetWindowProperty(GetSysWindow(), kMKRX_Creator, kMeasurementWindowTag, sizeof self, &self);
}

void MKRX_MeasurementWindow::Clear() {
  m_DistanceAngleText.SetControlText(USTR_String());
  m_DeltaText.SetControlText(USTR_String());
  m_PositionText.SetControlText(USTR_String());
}

void MKRX_MeasurementWindow::SetPositionText(double x, double y, IMPN_Units units) {
  m_PositionText.SetControlText(
      CKRX_FormatNumber().FormatCoordinate(x, y, units, LinearPrecision()));
}

// Degrees in [-180, 180], taken from acos so that the sign comes from dy alone: dx 3, dy -4 gives
// acos(3/5) of about 53.13, negated to -53.13. A zero dx gives 90 or -90, so (0, 0) gives 90.
double MKRX_MeasurementWindow::Angle(double dx, double dy) {
  static double const kPi = std::acos(-1.0);
  if (dx == 0)
    return dy < 0 ? -90 : 90;
  double const angle = std::acos(dx / std::sqrt(dx * dx + dy * dy)) * 180 / kPi;
  return dy < 0 ? -angle : angle;
}

void MKRX_MeasurementWindow::SetDeltaText(double dx, double dy, IMPN_Units units) {
  CKRX_FormatNumber format;
  // One offset fills two lines: its polar form (length and angle) and its raw components.
  double const distance = std::sqrt(dx * dx + dy * dy);
  m_DistanceAngleText.SetControlText(format.FormatDistanceAngleVector(
      distance, Angle(dx, dy), units, LinearPrecision(),
      static_cast<unsigned long>(IMPN_Preferences::sm_AngularUnitPrecision)));
  m_DeltaText.SetControlText(format.FormatCoordinate(dx, dy, units, LinearPrecision()));
}

OSStatus MKRX_MeasurementWindow::DoWindowClose(PPx::SysCarbonEvent&, WindowRef) {
  Hide();
  return noErr;
}
