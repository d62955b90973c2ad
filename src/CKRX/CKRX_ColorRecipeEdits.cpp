/*
 * Collects recolours and deletions by name, then applies them to the shared custom colour map and
 * saves it. If the save fails, the map is restored from a copy taken just before.
 */
#include "CKRX/CKRX_ColorRecipeEdits.h"

#include "IMPN/IMPN_ColorDatabase.h"

#include <utility>

void CKRX_ColorRecipeEdits::Recolor(std::string const& name, IMPN_RGBColor8 const& colour) {
  m_Recolored[name] = colour;
}

void CKRX_ColorRecipeEdits::Delete(std::string const& name, std::uint32_t shownKind) {
  m_Recolored.erase(name);
  m_Deleted[name] = shownKind;
}

void CKRX_ColorRecipeEdits::ApplyToCustomColors() const {
  IMPN_ColorMap& map = IMPN_ColorDatabase::sm_CustomColorMap;
  for (auto const& deleted : m_Deleted) {
    auto const found = map.find(deleted.first);
    // The recipe is removed only while its kind still matches the kind the editor showed. A recipe
    // replaced meanwhile by one of another kind stays.
    if (found != map.end() && found->second.kind == deleted.second)
      map.erase(found);
  }
  // Deletions run first, so a name that was deleted and then recoloured ends up with the new
  // colour.
  for (auto const& recolored : m_Recolored) {
    IMPN_RGBColor8 colour = recolored.second;
    IMPN_ColorDatabase::InsertCustomColor(colour, recolored.first);
  }
}

IMPN_ColorFileStatus CKRX_ColorRecipeEdits::SaveToCustomColors() const {
  IMPN_ColorMap before = IMPN_ColorDatabase::sm_CustomColorMap;
  ApplyToCustomColors();
  IMPN_ColorFileStatus const status = IMPN_ColorDatabase::SaveCustomColors();
  if (status != kIMPN_ColorFileSaved)
    IMPN_ColorDatabase::sm_CustomColorMap = std::move(before);
  return status;
}
