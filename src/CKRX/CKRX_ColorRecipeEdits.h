// What a colour editor changed in the user's colour recipes, held until the user confirms: new
// colours by name, and deleted names with the kind of recipe each showed. Applying them touches
// only those names, so recipes the editor left alone (of any kind) and recipes stored meanwhile
// (by a palette or another editor) stay as they are. Main thread only.
#pragma once

#include "IMPN/IMPN_ColorDBFile.h"
#include "IMPN/IMPN_ColorRecipe.h"

#include <cstdint>
#include <map>
#include <string>

class CKRX_ColorRecipeEdits {
public:
  // The name takes an RGB recipe of that colour (a later colour replaces an earlier one).
  void Recolor(std::string const& name, IMPN_RGBColor8 const& colour);
  // The name's recipe goes, unless it is no longer of the kind the editor showed; a colour
  // given to the name before is forgotten.
  void Delete(std::string const& name, std::uint32_t shownKind);
  bool IsEmpty() const { return m_Recolored.empty() && m_Deleted.empty(); }

  // Applies the edits to the custom colours and writes them to their file. When the file cannot
  // be written the custom colours are left as they were before, and the edits are kept.
  IMPN_ColorFileStatus SaveToCustomColors() const;

private:
  void ApplyToCustomColors() const;

  std::map<std::string, IMPN_RGBColor8, LessThanString> m_Recolored;
  std::map<std::string, std::uint32_t, LessThanString> m_Deleted;
};
