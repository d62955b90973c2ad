/*
 * Formats lengths, coordinates and distance-angle pairs as text, taking unit abbreviations from a
 * table shared by the whole class. The first object constructed fills that table with defaults.
 * SetString can replace entries afterwards, and later constructions leave them alone. Picas are
 * written by the pica formatter and get no suffix; the other known units are followed by their
 * abbreviation.
 */
#include "CKRX/CKRX_FormatNumber.h"

#include "USTR/USTR_FormatNumber.h"
#include "USTR/USTR_FormatPica.h"

USTR_StringVector CKRX_FormatNumber::sm_UnitNameAbbrev(kIMPN_UnitCount, USTR_String());
bool CKRX_FormatNumber::sm_Initialized = false;
unsigned short const CKRX_FormatNumber::sm_DegreeSymbol = 0x00B0;

namespace {

USTR_String Text(char const* text) {
  return USTR_NStringToUString(std::string(text));
}

}  // namespace

CKRX_FormatNumber::CKRX_FormatNumber() {
  if (sm_Initialized)
    return;
  // The table is indexed by unit value, so these entries must follow the order of the IMPN_Units
  // values.
  char const* const abbreviations[kIMPN_UnitCount] = {"pt", "p", "in", "mm", "cm"};
  for (long unit = 0; unit < kIMPN_UnitCount; ++unit)
    sm_UnitNameAbbrev[static_cast<std::size_t>(unit)] = Text(abbreviations[unit]);
  sm_Initialized = true;
}

void CKRX_FormatNumber::SetString(IMPN_Units units, USTR_String const& text) {
  // Unknown units are ignored, which keeps the index inside the table.
  if (IMPN_IsKnownUnit(units))
    sm_UnitNameAbbrev[static_cast<std::size_t>(units)] = text;
}

USTR_String CKRX_FormatNumber::FormatLength(double value, unsigned long precision,
                                            IMPN_Units units) {
  if (units == kIMPN_Picas)
    return USTR_FormatPica(value, precision, false);
  return USTR_FormatNumber(value, precision, false);
}

USTR_String CKRX_FormatNumber::UnitSuffix(IMPN_Units units, char const* space) {
  // Picas and unknown units get nothing. Other units get space followed by the abbreviation, such
  // as a space then "mm" when space is " ".
  if (units == kIMPN_Picas || !IMPN_IsKnownUnit(units))
    return USTR_String();
  return Text(space) + sm_UnitNameAbbrev[static_cast<std::size_t>(units)];
}

USTR_String CKRX_FormatNumber::FormatCoordinate(double x, double y, IMPN_Units units,
                                                unsigned long precision) {
  USTR_String text = Text("( ");
  text += FormatLength(x, precision, units);
  text += L", ";
  text += FormatLength(y, precision, units);
  text += L") ";
  // The space belongs to the bracket: the unit follows it directly.
  text += UnitSuffix(units, "");
  return text;
}

USTR_String CKRX_FormatNumber::FormatDistanceAngleVector(double distance, double angle,
                                                         IMPN_Units units, unsigned long precision,
                                                         unsigned long anglePrecision) {
  USTR_String text = FormatLength(distance, precision, units);
  // For millimetres the text is the distance, then " mm", then "  |  ", then the angle followed by
  // the degree sign.
  text += UnitSuffix(units, " ");
  text += L"  |  ";
  text += USTR_FormatNumber(angle, anglePrecision, true);
  text += sm_DegreeSymbol;
  return text;
}
