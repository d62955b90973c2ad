// The Mac program on an X display of its own (run under tools/screen-run) at rest once its job
// browser has opened: with the browser's folder dialog up, with the browser shown and with it
// hidden again (Escape and Ctrl+W, as a user does), the program asks nothing of the display while
// nothing changes, although the browser's timer turns its loop every few milliseconds. The display
// itself watches the program's connection (the X RECORD extension), so the count is of what the
// program sent, whatever the machine's speed. Ctrl+Q ends the program.
#include "MKRX_ScreenTest.h"

#include "MKRX/MKRX_RegistryWindow.h"

#include <StandInTest/Navigation.h>

#define Cursor XCursor
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>
#undef Cursor

#include <memory>

namespace {

constexpr UInt32 kJobBrowserCommand = 0x534A4272;  // 'SJBr'

// Firings of the probe's quarter-second timer a span at rest lasts, and those before it, in
// which requests the program sent as it settled may still be on their way to the display.
constexpr int kRestFirings = 8;
constexpr int kLeadFirings = 2;

// Counts the requests one X client sends, from a connection of its own, as the display reports
// them to it.
class RequestCounter {
public:
  // The client that owns the resource (any of its windows).
  RequestCounter(Display* control, unsigned long resource) : m_Control(control) {
    m_Data = XOpenDisplay(nullptr);
    int major = 0;
    int minor = 0;
    if (m_Data == nullptr || !XRecordQueryVersion(control, &major, &minor))
      return;
    XRecordRange* range = XRecordAllocRange();
    if (range == nullptr)
      return;
    range->core_requests.first = 1;  // every core request
    range->core_requests.last = X_NoOperation;
    range->ext_requests.ext_major.first = 128;  // and every extension's
    range->ext_requests.ext_major.last = 255;
    range->ext_requests.ext_minor.first = 0;
    range->ext_requests.ext_minor.last = 65535;
    XRecordClientSpec client = resource;
    m_Context = XRecordCreateContext(control, 0, &client, 1, &range, 1);
    XFree(range);
    XSync(control, False);
    if (m_Context != 0)
      m_Enabled = XRecordEnableContextAsync(m_Data, m_Context, &Take,
                                            reinterpret_cast<XPointer>(this)) != 0;
  }
  ~RequestCounter() {
    if (m_Enabled) {
      XRecordDisableContext(m_Control, m_Context);
      XSync(m_Control, False);
    }
    if (m_Context != 0)
      XRecordFreeContext(m_Control, m_Context);
    if (m_Data)
      XCloseDisplay(m_Data);
  }
  RequestCounter(const RequestCounter&) = delete;
  RequestCounter& operator=(const RequestCounter&) = delete;

  bool Recording() const { return m_Enabled; }
  // The requests reported so far.
  long Count() {
    if (m_Enabled)
      XRecordProcessReplies(m_Data);
    return m_Requests;
  }

private:
  static void Take(XPointer self, XRecordInterceptData* data) {
    if (data->category == XRecordFromClient)
      ++reinterpret_cast<RequestCounter*>(self)->m_Requests;
    XRecordFreeData(data);
  }

  Display* m_Control;
  Display* m_Data = nullptr;
  XRecordContext m_Context = 0;
  bool m_Enabled = false;
  long m_Requests = 0;
};

enum class Stage {
  kOpening,
  kFolderDialog,  // the browser and its folder dialog over it: a span at rest, then Escape
  kBrowser,       // the browser with no folder: a span at rest, then Ctrl+W
  kHidden,        // the browser hidden: a span at rest
  kDone
};

struct Probe : MKRX_StagedProbe<Stage> {
  std::unique_ptr<RequestCounter> counter;
  int firings = 0;     // of the current span, from the first that found the windows settled
  long spanStart = 0;  // the count when the span began
  long requests[3] = {-1, -1, -1};  // sent during each span
};

MKRX_RegistryWindow* ShownBrowser() {
  for (WindowRef window : MKRX_ShownWindows())
    if (MKRX_RegistryWindow* browser = MKRX_RegistryWindow::GetObject(window))
      return browser;
  return nullptr;
}

// Once the state shows and the windows stopped redrawing, counts a span of firings; true at the
// span's end, with what the program sent during it kept as the stage's.
bool RestedThrough(Probe& probe, bool shown, int span) {
  if (probe.firings == 0 && !(shown && probe.watch.Settled(MKRX_ShownWindows())))
    return false;
  ++probe.firings;
  if (probe.firings == kLeadFirings)
    probe.spanStart = probe.counter->Count();
  if (probe.firings < kLeadFirings + kRestFirings)
    return false;
  probe.requests[span] = probe.counter->Count() - probe.spanStart;
  probe.firings = 0;
  return true;
}

void Step(Probe& probe, EventLoopTimerRef timer) {
  switch (probe.stage) {
    case Stage::kOpening:
      if (!MKRX_SampleJobShown(probe))
        return;
      probe.counter =
          std::make_unique<RequestCounter>(probe.driver, probe.presenter->MenuBarXWindow());
      if (!probe.counter->Recording()) {
        ADD_FAILURE() << "the display records no client's requests";
        return probe.Finish(timer);
      }
      MKRX_PostCommand(kJobBrowserCommand);
      return probe.Enter(Stage::kFolderDialog);
    case Stage::kFolderDialog:
      if (!RestedThrough(probe, StandIn_FrontNavWindow().window != nullptr && ShownBrowser(), 0))
        return;
      MKRX_PressKey(probe.driver, XK_Escape, true);
      MKRX_PressKey(probe.driver, XK_Escape, false);
      XFlush(probe.driver);
      return probe.Enter(Stage::kBrowser);
    case Stage::kBrowser:
      if (!RestedThrough(probe, StandIn_FrontNavWindow().window == nullptr && ShownBrowser(), 1))
        return;
      MKRX_PressWithCommand(probe.driver, XK_w);
      return probe.Enter(Stage::kHidden);
    case Stage::kHidden:
      if (!RestedThrough(probe, ShownBrowser() == nullptr, 2))
        return;
      probe.counter.reset();
      return probe.Finish(timer);
    default:
      return;
  }
}

TEST_F(MKRX_ProgramScreenTest, AtRestAfterTheJobBrowserOpenedTheProgramSendsTheDisplayNothing) {
  Probe probe;
  ASSERT_TRUE(RunStages<&Step>(probe));
  EXPECT_EQ(0, probe.requests[0]) << "with the folder dialog up";
  EXPECT_EQ(0, probe.requests[1]) << "with the browser shown";
  EXPECT_EQ(0, probe.requests[2]) << "with the browser hidden";
}

}  // namespace
