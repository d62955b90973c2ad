// One row of the colour editor's list: a user recipe's name and the colour it shows, drawn as a
// swatch in the 'CSwt' column. The row remembers the kind of recipe it was made from, so that a
// deletion removes only that recipe.
#pragma once

#include "IMPN/IMPN_ColorRecipe.h"
#include "PPXA/PPXA_DataBrowser.h"

#include <cstdint>
#include <string>

// The list's columns.
constexpr DataBrowserPropertyID kMKRX_ColorNameColumn = 0x434E616D;    // 'CNam'
constexpr DataBrowserPropertyID kMKRX_ColorSwatchColumn = 0x43537774;  // 'CSwt'

class MKRX_ColorDBItem : public PPXA::DataBrowserItem {
public:
  MKRX_ColorDBItem(std::string const& name, RGBColor const& colour,
                   std::uint32_t recipeKind = kIMPN_RecipeRGB);

  std::string const& GetName() const { return m_Name; }
  RGBColor GetColor() const { return m_Color; }
  std::uint32_t GetRecipeKind() const { return m_RecipeKind; }
  // Stores the colour and redraws the swatch.
  void SetColor(RGBColor const& colour);

  OSStatus GetSetData(DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                      Boolean setValue) override;
  // True (this row sorts first) when this name is greater, byte by byte.
  bool CompareToItem(PPXA::DataBrowserItem const* other,
                     DataBrowserPropertyID property) const override;
  void CustomDrawItem(DataBrowserPropertyID property, DataBrowserItemState itemState,
                      Rect const* rect, SInt16 gdDepth, Boolean colorDevice) override;
  using PPXA::DataBrowserItem::CustomDrawItem;

  // The swatch's square in a cell: from the cell's left edge, 14 wide and 14 high about the
  // cell's vertical centre.
  static Rect SwatchRect(Rect const& cell);

private:
  std::string m_Name;
  RGBColor m_Color;
  std::uint32_t m_RecipeKind;
};
