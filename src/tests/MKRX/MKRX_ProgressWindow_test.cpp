// The progress sheet: what it shows of the shared record, its Stop button, its end when hidden,
// and the hand-over of the end of a task that runs on a thread of its own.
#include "support/MKRX_Fixture.h"

#include "MKRX/MKRX_ProgressWindow.h"
#include "MKRX/MKRX_ProgressWindowData.h"
#include "MacModalInput.h"
#include "PPXA/PPXA_MessageDialog.h"
#include "USTR/USTR_String.h"

#include <StandInTest/Script.h>

#include <atomic>
#include <thread>
#include <StandInTest/Events.h>

namespace {

USTR_String Units(const char* text) {
  USTR_String result;
  for (const char* c = text; *c; ++c)
    result.push_back(static_cast<USTR_String::value_type>(*c));
  return result;
}

class MKRX_ProgressWindowTest : public MKRX_Fixture {
protected:
  void SetUp() override {
    MKRX_Fixture::SetUp();
    Rect const bounds = {100, 100, 400, 600};
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds,
                                     &m_Parent));
    ShowWindow(m_Parent);
  }
  void TearDown() override {
    DisposeWindow(m_Parent);
    MKRX_Fixture::TearDown();
  }

  HIViewRef StopButton(WindowRef sheet) const {
    HIViewRef view = nullptr;
    HIViewFindByID(HIViewGetRoot(sheet), ControlID{0x53746F70, 0}, &view);  // 'Stop'
    return view;
  }

  WindowRef m_Parent = nullptr;
  MKRX_ProgressWindowData m_Data;
};

TEST_F(MKRX_ProgressWindowTest, IndeterminateUntilTheFirstValueThenTheValueAndMessage) {
  auto* sheet = new MKRX_ProgressWindow(m_Parent, &m_Data);
  EXPECT_TRUE(IsWindowVisible(sheet->GetSysWindow()));
  MKRX_ProgressWindow* stored = nullptr;
  EXPECT_EQ(noErr, GetWindowProperty(sheet->GetSysWindow(), 0x4E6C7432, 0x50726757, sizeof stored,
                                     nullptr, &stored));
  EXPECT_EQ(sheet, stored);
  StandIn_AdvanceClock(0.1);
  EXPECT_TRUE(sheet->IsBarIndeterminate());
  EXPECT_TRUE(sheet->StatusText().empty());

  m_Data.progress = 40;
  m_Data.SetMessage(Units("Sheet 2 of 5"));
  StandIn_AdvanceClock(0.05);
  EXPECT_TRUE(sheet->IsBarIndeterminate());  // polled only every 0.1 s
  StandIn_AdvanceClock(0.05);
  EXPECT_FALSE(sheet->IsBarIndeterminate());
  EXPECT_EQ(40, sheet->BarValue());
  EXPECT_EQ(Units("Sheet 2 of 5"), sheet->StatusText());

  m_Data.progress = MKRX_ProgressWindowData::kNoProgress;
  StandIn_AdvanceClock(0.1);
  EXPECT_FALSE(sheet->IsBarIndeterminate());  // never switched back
  sheet->Hide();
}

TEST_F(MKRX_ProgressWindowTest, StopOnlyRaisesTheFlagAndHidingEndsThePolling) {
  long const timers = StandIn_TimerLiveCount();
  auto* sheet = new MKRX_ProgressWindow(m_Parent, &m_Data);
  WindowRef const window = sheet->GetSysWindow();
  EXPECT_EQ(timers + 1, StandIn_TimerLiveCount());
  for (int click = 0; click < 2; ++click) {
    StandIn_ClickView(StopButton(window), CGPointMake(5, 5), 0);
    EXPECT_TRUE(m_Data.stop);
    EXPECT_TRUE(IsWindowVisible(window));  // the sheet never hides itself
  }
  sheet->Hide();  // posts the sheet's deletion
  EXPECT_EQ(timers, StandIn_TimerLiveCount());
  m_Data.progress = 70;
  StandIn_AdvanceClock(1.0);  // no tick reads the record (a sanitiser run sees any)
}

// The owner's completion hides the sheet and may still run an alert and read the sheet: the
// sheet goes from the event loop after its tick, not inside it nor in the alert's loop.
TEST_F(MKRX_ProgressWindowTest, TheSheetHiddenInsideItsOwnTickGoesAfterTheTick) {
  long const windows = StandIn_WindowLiveCount();
  MKRX_ProgressWindow* sheet = nullptr;
  long barAfterAlert = -1;
  sheet = new MKRX_ProgressWindow(m_Parent, &m_Data, [&] {
    sheet->Hide();
    MacModalInput user;
    user.Return();
    PPXA::MessageDialog::ShowWarning(CFSTR("Done"), nullptr, nullptr, nullptr, nullptr);
    barAfterAlert = sheet->BarValue();
  });
  m_Data.progress = 40;
  m_Data.done = true;
  StandIn_AdvanceClock(0.1);
  EXPECT_EQ(40, barAfterAlert);
  StandIn_RunUntilIdle();
  EXPECT_EQ(windows, StandIn_WindowLiveCount());
}

TEST_F(MKRX_ProgressWindowTest, TheEndOfATaskThreadReachesTheOwnerOnTheMainThread) {
  std::thread::id const mainThread = std::this_thread::get_id();
  std::atomic<int> completions{0};
  bool onMainThread = false;
  MKRX_ProgressWindow* sheet = nullptr;
  sheet = new MKRX_ProgressWindow(m_Parent, &m_Data, [&] {
    ++completions;
    onMainThread = std::this_thread::get_id() == mainThread;
    sheet->Hide();  // the owner's completion frees the sheet
  });
  std::thread task([this] {
    for (int percent = 0; percent <= 100 && !m_Data.stop; percent += 10) {
      m_Data.progress = percent;
      m_Data.SetMessage(Units(percent % 20 ? "odd step" : "even step"));
    }
    m_Data.done = true;  // last
  });
  for (int tick = 0; tick < 1000 && completions == 0; ++tick) {
    StandIn_AdvanceClock(0.1);
    std::this_thread::yield();
  }
  task.join();
  StandIn_AdvanceClock(0.5);
  EXPECT_EQ(1, completions.load());
  EXPECT_TRUE(onMainThread);
}

}  // namespace
