/*
 * Tests the UCTL controls with gtest. Null controls take every setter call and still report zero,
 * empty, hidden and disabled. A pop-up button matches items exactly and by case, and reports a
 * failed selection as -1, checked through a subclass that keeps its items and logs the values it
 * is given. Control messages reach only the callbacks registered for their own type, with their
 * fields intact.
 */
#include "UCTL/UCTL_Control.h"
#include "support/UCTL_TestText.h"
#include "UCTL/UCTL_Messages.h"
#include "UCTL/UCTL_NullControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Converts the ASCII texts to 16-bit strings with U and keeps their order.
USTR_StringVector Items(std::vector<char const*> const& texts) {
  USTR_StringVector items;
  for (char const* text : texts)
    items.push_back(U(text));
  return items;
}

// A pop-up button that keeps its items and records the values it is given.
class RecordingPopupButton : public UCTL_NullPopupButton {
public:
  // Keeping the items lets IndexOfMenuItem and SelectMenuItem on this button find them; the null
  // button's empty list gives -1 for every text.
  void SetMenuItems(USTR_StringVector const& items) override { m_Items = items; }
  USTR_StringVector MenuItems() override { return m_Items; }
  // Logs every index in call order, including the -1 that SelectMenuItem passes for a text it
  // cannot find.
  void SetControlValue(long index) override { m_Values.push_back(index); }

  std::vector<long> m_Values;

private:
  USTR_StringVector m_Items;
};

TEST(UCTL_NullControls, NullPopupButtonReportsNothingWhateverWasSet) {
  UCTL_NullPopupButton button;
  // Calling through the base reference shows that the null overrides are what virtual dispatch
  // reaches.
  UCTL_PopupButton& popup = button;
  popup.SetMenuItems(Items({"Points", "Picas"}));
  popup.SetControlValue(1);
  popup.SetControlTitle(U("Units"));
  popup.SetMenuItemEnabled(1, true);
  popup.SetControlVisible(true);
  popup.SetControlEnabled(true);
  popup.MoveControlTo(10, 20);
  popup.SetControlSize(30, 40);

  EXPECT_EQ(0, popup.ControlValue());
  EXPECT_TRUE(popup.MenuItems().empty());
  EXPECT_TRUE(popup.ControlTitle().empty());
  EXPECT_TRUE(popup.ControlValueAsText().empty());
  // MoveControlTo and SetControlSize leave the bounds at the all-zero rectangle.
  EXPECT_EQ(IMPN_RectT<long>(0, 0, 0, 0), popup.ControlBounds());
  EXPECT_FALSE(popup.IsControlVisible());
  EXPECT_FALSE(popup.IsControlEnabled());
  // -1 is the not-found index, even for an item that was just set.
  EXPECT_EQ(-1, popup.IndexOfMenuItem(U("Points")));
}

TEST(UCTL_NullControls, NullCheckBoxReportsOffAndEmpty) {
  UCTL_NullCheckBox box;
  UCTL_CheckBox& check = box;
  // Mixed is set, but off is read back.
  check.SetControlValue(kUCTL_ButtonMixed);
  check.SetControlText(U("Show guides"));
  check.SetControlVisible(true);
  check.MoveControlBy(5, 5);

  EXPECT_EQ(kUCTL_ButtonOff, check.ControlValue());
  EXPECT_TRUE(check.ControlText().empty());
  EXPECT_EQ(IMPN_RectT<long>(0, 0, 0, 0), check.ControlBounds());
  EXPECT_FALSE(check.IsControlVisible());
  EXPECT_FALSE(check.IsControlEnabled());
}

TEST(UCTL_PopupButton, IndexOfMenuItemFindsTheFirstEqualItem) {
  RecordingPopupButton button;
  button.SetMenuItems(Items({"Front", "Back", "Front", "front"}));
  struct Case {
    char const* text;
    long index;
  };
  // Only an exact, case-sensitive match counts, and the first of two equal items wins. The empty
  // text gives -1 because no item is empty.
  Case const cases[] = {
      {"Front", 0},                // occurs twice: the first
      {"Back", 1},  {"front", 3},  // case matters
      {"Fron", -1},                // no prefix match
      {"", -1},
  };
  for (Case const& c : cases)
    EXPECT_EQ(c.index, button.IndexOfMenuItem(U(c.text))) << c.text;
}

TEST(UCTL_PopupButton, SelectMenuItemSetsTheIndexOrMinusOne) {
  RecordingPopupButton button;
  button.SetMenuItems(Items({"pt", "p", "in"}));
  // "in" sits at index 2. The absent "mm" still reaches SetControlValue as -1 rather than being
  // skipped.
  button.SelectMenuItem(U("in"));
  button.SelectMenuItem(U("mm"));
  EXPECT_EQ((std::vector<long>{2, -1}), button.m_Values);
}

// Keeps each message type in its own field, so a message delivered to the wrong callback would
// show as an extra entry there.
class MessageListener : public GLIB_MessageTarget {
public:
  void OnClicked(UCTL_ControlClickedMessage const& m) {
    clicks.push_back({m.ControlID(), m.Modifiers()});
  }
  void OnValue(UCTL_ControlValueChangedMessage const& m) {
    values.push_back({m.ControlID(), m.Value()});
  }
  void OnSelection(UCTL_RowItemSelectionChangedMessage const& m) {
    selections.push_back(m.Selected());
  }
  void OnOrder(UCTL_RowItemOrderChangedMessage const&) { ++orderChanges; }

  // Pairs of control ID and modifier flags, in the order they arrived.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> clicks;
  std::vector<std::pair<std::uint32_t, std::int32_t>> values;
  std::vector<bool> selections;
  int orderChanges = 0;
};

TEST(UCTL_Messages, ReachOnlyTheirOwnListenersWithTheirFields) {
  UCTL_NullPopupButton button;
  MessageListener listener;
  button.Register(new GLIB_Callback<MessageListener, UCTL_ControlClickedMessage>(
      &listener, &MessageListener::OnClicked));
  button.Register(new GLIB_Callback<MessageListener, UCTL_ControlValueChangedMessage>(
      &listener, &MessageListener::OnValue));
  button.Register(new GLIB_Callback<MessageListener, UCTL_RowItemSelectionChangedMessage>(
      &listener, &MessageListener::OnSelection));
  button.Register(new GLIB_Callback<MessageListener, UCTL_RowItemOrderChangedMessage>(
      &listener, &MessageListener::OnOrder));

  // Each of the four message types is broadcast once, and each must reach only its own callback.
  button.BroadcastMessage(
      UCTL_ControlClickedMessage(0x756E6974u, kUCTL_ShiftKey | kUCTL_OptionKey));
  button.BroadcastMessage(UCTL_ControlValueChangedMessage(7, -1));
  button.BroadcastMessage(UCTL_RowItemSelectionChangedMessage(false));
  button.BroadcastMessage(UCTL_RowItemOrderChangedMessage());

  ASSERT_EQ(1u, listener.clicks.size());
  EXPECT_EQ(0x756E6974u, listener.clicks[0].first);
  // Shift and option together read back as 9.
  EXPECT_EQ(9u, listener.clicks[0].second);
  ASSERT_EQ(1u, listener.values.size());
  EXPECT_EQ(7u, listener.values[0].first);
  // The value is signed: -1 comes through unchanged, while the ID is unsigned.
  EXPECT_EQ(-1, listener.values[0].second);
  EXPECT_EQ(std::vector<bool>{false}, listener.selections);
  EXPECT_EQ(1, listener.orderChanges);
}

TEST(UCTL_Messages, AnswerTheirClassNames) {
  // AsString answers the message's own class name.
  EXPECT_EQ("UCTL_ControlClickedMessage", UCTL_ControlClickedMessage(1, 0).AsString());
  EXPECT_EQ("UCTL_ControlValueChangedMessage", UCTL_ControlValueChangedMessage(1, 0).AsString());
  EXPECT_EQ("UCTL_RowItemSelectionChangedMessage",
            UCTL_RowItemSelectionChangedMessage(true).AsString());
  EXPECT_EQ("UCTL_RowItemOrderChangedMessage", UCTL_RowItemOrderChangedMessage().AsString());
}

}  // namespace
