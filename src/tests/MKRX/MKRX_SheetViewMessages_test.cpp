// What the sheet view tells its listeners when its state changes, and what it does with what it
// hears.
#include "support/MKRX_SheetViewFixture.h"

#include "IMPN/IMPN_Surface.h"

#include <Carbon/Carbon.h>
#include <HIToolbox/HIView.h>
#include <StandInTest/Views.h>

namespace {

// Each test gets a 600 x 400 view on a sheet of the default spec; the fixture's MakeView builds
// it, and m_View only points at it.
class MKRX_SheetViewMessagesTest : public MKRX_SheetViewFixture {
protected:
  // The base set-up runs first, so the fixture is ready before MakeView is called on it.
  void SetUp() override {
    MKRX_SheetViewFixture::SetUp();
    m_View = &MakeView(MakeSheet(MKRX_TestSheetSpec()), 600, 400);
  }
  MKRX_ProbeView* m_View = nullptr;
};

// Collects the value of each message, converted to bool, in the order the messages were heard, so
// a run of reports compares as one vector.
template <class Message>
std::vector<bool> Values(std::vector<Message> const& messages) {
  std::vector<bool> values;
  for (auto const& m : messages)
    values.push_back(m.GetValue());
  return values;
}

// One report per toggle: the first turns the view to the back and reports false, and the second
// reports true.
TEST_F(MKRX_SheetViewMessagesTest, FlippingTwiceShowsTheBackThenTheFront) {
  MKRX_Heard<MKRX_ShowThumbnailMessage> heard(m_View->Dispatcher());
  m_View->TogglePageFlipped();
  EXPECT_TRUE(m_View->IsPageFlipped());
  m_View->TogglePageFlipped();
  EXPECT_EQ((std::vector<bool>{false, true}), Values(heard.messages));
}

// Each toggle reports the switch's new state: edges go from off to on, and numbers go on, then
// off.
TEST_F(MKRX_SheetViewMessagesTest, EdgeSwitchesReportTheirNewState) {
  MKRX_Heard<MKRX_SetShowPageEdgesMessage> edges(m_View->Dispatcher());
  MKRX_Heard<MKRX_SetShowPageNumbersMessage> numbers(m_View->Dispatcher());
  m_View->ToggleShowPageEdges();
  m_View->ToggleShowPageNumbers();
  m_View->ToggleShowPageNumbers();
  EXPECT_EQ((std::vector<bool>{true}), Values(edges.messages));
  EXPECT_EQ((std::vector<bool>{true, false}), Values(numbers.messages));

  // Hiding reports both off even when nothing was shown, and showing both on.
  edges.messages.clear();
  numbers.messages.clear();
  // Edges were left on above, so this toggle turns them off and reports false before the hide adds
  // its own false.
  m_View->ToggleShowPageEdges();
  m_View->HideEdgeInfo();
  m_View->ShowEdgeInfo();
  EXPECT_EQ((std::vector<bool>{false, false, true}), Values(edges.messages));
  EXPECT_EQ((std::vector<bool>{false, true}), Values(numbers.messages));
}

// A reset sends exactly one tick message, and it lies at (0, 0).
TEST_F(MKRX_SheetViewMessagesTest, ResettingTheOriginPutsTheTickAtZero) {
  MKRX_Heard<MKRX_UpdateCursorTickMessage> heard(m_View->Dispatcher());
  m_View->ResetUnitOrigin();
  ASSERT_EQ(1u, heard.messages.size());
  EXPECT_EQ(0.0, heard.messages[0].GetValue().x);
  EXPECT_EQ(0.0, heard.messages[0].GetValue().y);
}

// Both setters broadcast, but only an opacity in range is kept.
TEST_F(MKRX_SheetViewMessagesTest, AnOpacityChangeIsReportedAndRepaints) {
  MKRX_Heard<MKRX_SurfaceOpacityChangedMessage> heard(m_View->Dispatcher());
  m_View->SetSheetOpacity(40);
  m_View->SetSheetOpacity(140);  // ignored, still reported
  EXPECT_EQ(2u, heard.messages.size());
  EXPECT_EQ(40, m_View->GetSheetOpacity());
  // The count is taken after the setters, so only the handler's own request is measured: it asks
  // for exactly one redisplay.
  long const requests = StandIn_HIViewDisplayRequests(m_View->GetSysView());
  m_View->DoSurfaceOpacityChanged(MKRX_SurfaceOpacityChangedMessage());
  EXPECT_EQ(requests + 1, StandIn_HIViewDisplayRequests(m_View->GetSysView()));
}

// AsString gives each message's class name, whatever value the message holds.
TEST_F(MKRX_SheetViewMessagesTest, MessagesNameTheirClass) {
  CGRect const r = CGRectMake(0, 0, 1, 1);
  EXPECT_EQ("MKRX_SheetViewFrameChangedMessage", MKRX_SheetViewFrameChangedMessage(r).AsString());
  EXPECT_EQ("MKRX_ShowThumbnailMessage", MKRX_ShowThumbnailMessage(true).AsString());
  EXPECT_EQ("MKRX_SetShowPageEdgesMessage", MKRX_SetShowPageEdgesMessage(true).AsString());
  EXPECT_EQ("MKRX_SetShowPageNumbersMessage", MKRX_SetShowPageNumbersMessage(true).AsString());
  EXPECT_EQ("MKRX_SurfaceOpacityChangedMessage", MKRX_SurfaceOpacityChangedMessage().AsString());
  EXPECT_EQ("MKRX_UpdateCursorTickMessage",
            MKRX_UpdateCursorTickMessage(IMPN_PointT<double>(1, 2)).AsString());
  EXPECT_EQ("MKRX_NavigationViewFrameMovedMessage",
            MKRX_NavigationViewFrameMovedMessage(r).AsString());
  EXPECT_EQ("MKRX_NavigationViewFrameResizedMessage",
            MKRX_NavigationViewFrameResizedMessage(r).AsString());
}

}  // namespace

namespace {

// Appends the ID of each processed command to the vector passed as user data and returns noErr, so
// the command counts as handled.
OSStatus KeepCommand(EventHandlerCallRef, EventRef event, void* data) {
  HICommand command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                    &command);
  static_cast<std::vector<UInt32>*>(data)->push_back(command.commandID);
  return noErr;
}

}  // namespace

TEST_F(MKRX_SheetViewMessagesTest, ThePalettesMessagesReachTheSheet) {
  // The version panel's info button asks the window for the dialog.
  std::vector<UInt32> commands;
  const EventTypeSpec process = {kEventClassCommand, kEventCommandProcess};
  EventHandlerRef handler = nullptr;
  // The handler sits on the view's own event target and is removed right after the call, so it
  // records only the command this message posts.
  InstallEventHandler(m_View->SysEventTarget(), KeepCommand, 1, &process, &commands, &handler);
  m_View->DoShowVersionInfo(MKRX_ShowVersionInfoMessage());
  RemoveEventHandler(handler);
  EXPECT_EQ((std::vector<UInt32>{0x53685649}), commands);  // 'ShVI'
  // A new lay-down order goes to the surface the message names.
  IMPN_Surface& back = m_View->GetSheet()->GetBackSurface();
  std::vector<IMPN_Separation*> const before = back.GetSeparations();
  // An order built from the back's current separations is handed back; the check is that the back
  // still holds the same separations afterwards.
  IMPN_LayDownOrder order;
  order.front = 0;
  order.separations = before;
  m_View->DoSeparationLayDownOrderChanged(MKRX_SeparationLayDownOrderChangedMessage(order));
  EXPECT_EQ(before, back.GetSeparations());
  EXPECT_EQ("MKRX_SeparationLayDownOrderChangedMessage",
            MKRX_SeparationLayDownOrderChangedMessage(order).AsString());
  EXPECT_EQ("MKRX_DisplayVersionChangedMessage",
            MKRX_DisplayVersionChangedMessage(MKRX_VersionSet()).AsString());
}
