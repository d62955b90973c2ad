#include "MKRX/MKRX_ColorDBBrowser.h"

#include "IMPN/IMPN_ColorDatabase.h"
#include "IMPN/IMPN_Preferences.h"
#include "MKRX/MKRX_ColorDBItem.h"
#include "MKRX/MKRX_Utils.h"
#include "UCTL/UCTL_Messages.h"
#include "UMAC/UMAC_ColorPicker.h"

namespace {
constexpr OSType kRGBSpace = 0x52474220;  // 'RGB '
}  // namespace

void MKRX_ColorDBBrowser::Initialize(IMPN_ColorMap* recipes) {
  if (recipes == nullptr)
    return;
  for (auto& entry : *recipes) {
    // Recipes of other kinds show their screen colour and stay as they were entered.
    IMPN_RGBColor8 colour = IMPN_Preferences::sm_DefaultSpotColor;
    IMPN_ColorDatabase::ScreenColorOf(entry.second, colour);
    InsertRecipe(entry.first, MKRX_Utils::RGB8ToRGBColor(colour), entry.second.kind);
  }
}

void MKRX_ColorDBBrowser::InsertRecipe(std::string const& name, RGBColor const& colour,
                                       std::uint32_t recipeKind) {
  auto* row = new MKRX_ColorDBItem(name, colour, recipeKind);
  if (InsertItem(row, nullptr) != noErr)
    delete row;  // a row the list did not take stays ours
}

std::vector<MKRX_ColorDBItem*> MKRX_ColorDBBrowser::SelectedRecipes() const {
  std::vector<PPXA::DataBrowserItem*> items;
  GetItems(&items, kDataBrowserItemIsSelected, nullptr, false);
  std::vector<MKRX_ColorDBItem*> rows;
  for (PPXA::DataBrowserItem* item : items)
    if (auto* row = dynamic_cast<MKRX_ColorDBItem*>(item))
      rows.push_back(row);
  return rows;
}

void MKRX_ColorDBBrowser::EditSelectedRecipe() {
  std::vector<MKRX_ColorDBItem*> const selected = SelectedRecipes();
  if (selected.size() != 1)
    return;
  MKRX_ColorDBItem* row = selected.front();
  RGBColor const current = row->GetColor();
  CMColor colour{};
  colour.rgb = CMRGBColor{current.red, current.green, current.blue};
  PickerMenuItemInfo menu = MKRX_Utils::ColorPickerEditMenu();
  bool chosen = false;
  if (UMAC_ColorPicker::PickColor(colour, kRGBSpace, kRGBSpace, chosen, menu, "", 0, 0,
                                  Point{0, 0}) != noErr ||
      !chosen)
    return;
  RGBColor const picked{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
  // Confirming the colour the row already has changes nothing.
  if (picked.red == current.red && picked.green == current.green && picked.blue == current.blue)
    return;
  // Kept before the row redraws, which may fail.
  m_Edits.Recolor(row->GetName(), MKRX_Utils::RGBToRGB8Color(picked));
  m_ListChanged = true;
  row->SetColor(picked);
  // The list's contents changed: its value is the changed flag.
  ControlID id = {0, 0};
  GetControlID(GetSysView(), &id);
  BroadcastMessage(UCTL_ControlValueChangedMessage(id.signature, 1));
}

void MKRX_ColorDBBrowser::RemoveSelectedRecipes() {
  std::vector<MKRX_ColorDBItem*> const selected = SelectedRecipes();
  if (selected.empty())
    return;
  m_ListChanged = true;
  for (MKRX_ColorDBItem* row : selected) {
    std::string const name = row->GetName();
    std::uint32_t const kind = row->GetRecipeKind();
    // A removed row deletes itself; one the list keeps stays in the database too.
    if (RemoveItem(row) == noErr)
      m_Edits.Delete(name, kind);
  }
}

void MKRX_ColorDBBrowser::ItemNotification(PPXA::DataBrowserItem* item,
                                           DataBrowserItemNotification message,
                                           DataBrowserItemDataRef itemData) {
  switch (message) {
    case kDataBrowserItemAdded:
    case kDataBrowserItemRemoved:
    case kDataBrowserContainerSorted:
      // The base binds an added row to the list and deletes a removed one.
      PPXA::DataBrowser::ItemNotification(item, message, itemData);
      BroadcastMessage(UCTL_RowItemOrderChangedMessage());
      break;
    case kDataBrowserItemSelected:
    case kDataBrowserItemDeselected:
      BroadcastMessage(UCTL_RowItemSelectionChangedMessage(message == kDataBrowserItemSelected));
      break;
    case kDataBrowserItemDoubleClicked:
      EditSelectedRecipe();
      break;
    default:
      PPXA::DataBrowser::ItemNotification(item, message, itemData);
      break;
  }
}
