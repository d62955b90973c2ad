// The colour editor's list of the user's recipes, one row each, in the order of the map it is
// filled from. It recolours the selected row with the system colour picker and removes the
// selected rows, keeping what it changed (CKRX_ColorRecipeEdits) for the dialog to apply. It
// broadcasts UCTL_RowItemSelectionChangedMessage when a row is selected or deselected,
// UCTL_RowItemOrderChangedMessage when rows come, go or are sorted, and
// UCTL_ControlValueChangedMessage (value 1) when a row takes a new colour. Main thread only.
#pragma once

#include "CKRX/CKRX_ColorRecipeEdits.h"
#include "GLIB/GLIB_Message.h"
#include "IMPN/IMPN_ColorRecipe.h"
#include "PPXA/PPXA_DataBrowser.h"

#include <cstdint>
#include <string>

class MKRX_ColorDBItem;

class MKRX_ColorDBBrowser : public PPXA::DataBrowser, public GLIB_MessageDispatcher {
public:
  const char* ClassName() const override { return "MKRX_ColorDBBrowser"; }

  // One row per recipe, in the map's order, each in its screen colour.
  void Initialize(IMPN_ColorMap* recipes);
  // A new top-level row.
  void InsertRecipe(std::string const& name, RGBColor const& colour,
                    std::uint32_t recipeKind = kIMPN_RecipeRGB);

  // With exactly one row selected, runs the colour picker on it; a new colour is kept.
  void EditSelectedRecipe();
  // Removes the selected rows; nothing when none is selected.
  void RemoveSelectedRecipes();

  // True from the first kept colour or removal on.
  bool HasListChanged() const { return m_ListChanged; }
  CKRX_ColorRecipeEdits const& GetEdits() const { return m_Edits; }

  // The selected top-level rows, in the list's order.
  std::vector<MKRX_ColorDBItem*> SelectedRecipes() const;

protected:
  void ItemNotification(PPXA::DataBrowserItem* item, DataBrowserItemNotification message,
                        DataBrowserItemDataRef itemData) override;

private:
  bool m_ListChanged = false;
  CKRX_ColorRecipeEdits m_Edits;
};
