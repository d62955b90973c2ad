// Nib windows and sheets: binding, lookup, closing and deletion.
#include "PPXA/PPXA_Sheet.h"
#include "PPXA/PPXA_Window.h"
#include "PPXA/PPXA_WindowRegistry.h"

#include "support/PPXA_Fixture.h"
#include <StandInTest/Files.h>
#include <StandInTest/Events.h>
#include <StandInTest/Toolbox.h>

namespace {

class PPXA_WindowTest : public PPXA_FixtureTest {};

// A window that counts its deletions.
class CountedWindow : public PPXA::Window {
public:
  explicit CountedWindow(int* deletions) : m_Deletions(deletions) {}
  // The counter must outlive the window, because the destructor runs later from the event queue
  // rather than at the call that asked for deletion.
  ~CountedWindow() override { ++*m_Deletions; }

private:
  int* m_Deletions;
};

TEST_F(PPXA_WindowTest, MissingNibsAndWindowsAnswerTheirStatusAndLeaveNothing) {
  struct Case {
    const char* nib;
    const char* window;
    OSStatus status;
  };
  // A missing nib file and a missing window inside an existing nib each give their own status, and
  // neither leaves a system window.
  const Case cases[] = {{"Missing", "AllKinds", kIBCarbonRuntimeCantFindNibFile},
                        {"Fixture", "Missing", kIBCarbonRuntimeCantFindObject}};
  for (Case const& c : cases) {
    auto window = std::make_unique<PPXA::Window>();
    CFStringRef nib = CFStringCreateWithCString(nullptr, c.nib, kCFStringEncodingUTF8);
    CFStringRef name = CFStringCreateWithCString(nullptr, c.window, kCFStringEncodingUTF8);
    EXPECT_EQ(c.status, window->Initialize(nib, name)) << c.nib << " " << c.window;
    EXPECT_EQ(nullptr, window->GetSysWindow());
    CFRelease(nib);
    CFRelease(name);
  }
  // Each named toolbox call is made to fail once during Initialize, and the memFullErr it returns
  // must come back unchanged. The live window count must fall back to the fixture's m_Windows and
  // no nib reference may stay open, so every earlier step is undone.
  for (const char* call :
       {"CreateNibReference", "CreateWindowFromNib", "SetWindowProperty", "InstallEventHandler"}) {
    StandIn_FilesFailNext(call, memFullErr);
    PPXA::Window failing;
    EXPECT_EQ(memFullErr, failing.Initialize(CFSTR("Fixture"), CFSTR("AllKinds"))) << call;
    EXPECT_EQ(nullptr, failing.GetSysWindow());
    EXPECT_EQ(m_Windows, StandIn_WindowLiveCount()) << call;
    EXPECT_EQ(0, StandIn_NibLiveCount()) << call;
  }
}

TEST_F(PPXA_WindowTest, WindowObjectsAreFoundFromTheirWindowsOnly) {
  int deletions = 0;
  auto window = new CountedWindow(&deletions);
  ASSERT_EQ(noErr, window->Initialize(CFSTR("Fixture"), CFSTR("AllKinds")));
  // The lookup works only for windows the object itself bound; a null ref and a window created
  // directly with CreateNewWindow both give null.
  EXPECT_EQ(window, PPXA::Window::GetWindowObject(window->GetSysWindow()));
  EXPECT_EQ(nullptr, PPXA::Window::GetWindowObject(nullptr));
  Rect bounds = {0, 0, 10, 10};
  WindowRef foreign = nullptr;
  CreateNewWindow(kDocumentWindowClass, 0, &bounds, &foreign);
  EXPECT_EQ(nullptr, PPXA::Window::GetWindowObject(foreign));
  DisposeWindow(foreign);
  auto sheet = new PPXA::Sheet;
  ASSERT_EQ(noErr, sheet->Initialize(CFSTR("Fixture"), CFSTR("Sheet")));
  // Sheets and windows use separate lookups, so neither finds the other's objects.
  EXPECT_EQ(nullptr, PPXA::Window::GetWindowObject(sheet->GetSysWindow()));
  EXPECT_EQ(sheet, PPXA::Sheet::GetSheetObject(sheet->GetSysWindow()));
  EXPECT_EQ(nullptr, PPXA::Sheet::GetSheetObject(window->GetSysWindow()));

  EXPECT_NE(nullptr, window->FindViewByID(FixtureID(3)));
  // An unknown view ID throws PPx::OSError carrying errUnknownControl instead of returning null.
  try {
    window->FindViewByID(FixtureID(99));
    ADD_FAILURE() << "no exception";
  } catch (PPx::OSError const& e) {
    EXPECT_STREQ("Failed to find HIView using it's HIViewID", e.what());
    EXPECT_EQ(errUnknownControl, e.GetStatus());
  }
  // The sheet is deleted directly, while the window is deleted only through Close and the queue.
  delete sheet;
  window->Close();
  StandIn_RunUntilIdle();
  EXPECT_EQ(1, deletions);
}

TEST_F(PPXA_WindowTest, CloseDeletesAndDisposesOnceWhenTheQueueRuns) {
  int deletions = 0;
  auto window = new CountedWindow(&deletions);
  ASSERT_EQ(noErr, window->Initialize(CFSTR("Fixture"), CFSTR("AllKinds")));
  window->Close();
  // A second Close before the queue runs adds no second deletion event, so one delete and one
  // dispose follow.
  window->Close();
  EXPECT_EQ(0, deletions);
  EXPECT_EQ(1, StandIn_QueuedEventCount());
  StandIn_RunUntilIdle();
  EXPECT_EQ(1, deletions);
  EXPECT_EQ(1, StandIn_WindowDisposeCount());
}

TEST_F(PPXA_WindowTest, CloseAllThenTheCloseBoxDeletesOnce) {
  int deletions = 0;
  auto window = new CountedWindow(&deletions);
  ASSERT_EQ(noErr, window->Initialize(CFSTR("Fixture"), CFSTR("AllKinds")));
  WindowRef ref = window->GetSysWindow();
  PPXA::WindowRegistry registry;
  registry.InsertWindow(ref);
  // CloseAll leaves the registry empty but must not delete the window yet, because the close box
  // event still follows.
  registry.CloseAll();
  EXPECT_EQ(0, registry.GetWindowCount(false));
  // The close box: the close event sent at once, before the queue runs.
  PPx::SysCarbonEvent close;
  close.MakeEvent(kEventClassWindow, kEventWindowClose);
  close.SetParameter(kEventParamDirectObject, typeWindowRef, ref);
  // Send delivers the event at once, outside the queue, just as a click on the close box would.
  EXPECT_EQ(noErr, close.Send(GetWindowEventTarget(ref)));
  EXPECT_EQ(0, deletions);  // not inside the close box's own event
  StandIn_RunUntilIdle();
  EXPECT_EQ(1, deletions);
  EXPECT_EQ(1, StandIn_WindowDisposeCount());
  EXPECT_EQ(0, StandIn_QueuedEventCount());
}

// A deletion that arrives while a loop runs on the object's behalf waits until the loop has
// returned, however often the object is closed meanwhile; one that is still queued when the
// object goes another way leaves the queue with it.
TEST_F(PPXA_WindowTest, ADeletionWaitsForTheObjectsOwnLoopsAndGoesWithTheObject) {
  int deletions = 0;
  auto window = new CountedWindow(&deletions);
  ASSERT_EQ(noErr, window->Initialize(CFSTR("Fixture"), CFSTR("AllKinds")));
  {
    // The two Busy guards nest, and every deletion request made inside them is held until the last
    // guard goes.
    PPXA::SelfDeleting::Busy const outer(*window);
    {
      PPXA::SelfDeleting::Busy const inner(*window);
      window->Close();
      StandIn_RunUntilIdle();
      window->Close();
      // A PostDeletion after two Close calls still ends in a single deletion and a single dispose.
      window->PostDeletion();
      StandIn_RunUntilIdle();
    }
    StandIn_RunUntilIdle();
    EXPECT_EQ(0, deletions);
    EXPECT_EQ(0, StandIn_WindowDisposeCount());
  }
  // Leaving the last guard only frees the deletion, which still needs one more queue run.
  EXPECT_EQ(0, deletions);  // not on the stack of the last loop either
  StandIn_RunUntilIdle();
  EXPECT_EQ(1, deletions);
  EXPECT_EQ(1, StandIn_WindowDisposeCount());

  auto owned = new CountedWindow(&deletions);
  // PostDeletion queues exactly one event, and deleting the object directly takes that event out
  // of the queue. The counter therefore reaches 2 without the queue running.
  owned->PostDeletion();
  EXPECT_EQ(1, StandIn_QueuedEventCount());
  delete owned;
  EXPECT_EQ(0, StandIn_QueuedEventCount());
  EXPECT_EQ(2, deletions);
}

// Counts the hidden events that reach the application.
OSStatus CountHidden(EventHandlerCallRef, EventRef, void* data) {
  ++*static_cast<int*>(data);
  // Returning eventNotHandledErr lets the event carry on to later handlers, so this count does not
  // change what the sheet does.
  return eventNotHandledErr;
}

class CountedSheet : public PPXA::Sheet {
public:
  explicit CountedSheet(int* deletions) : m_Deletions(deletions) {}
  ~CountedSheet() override { ++*m_Deletions; }

private:
  int* m_Deletions;
};

TEST_F(PPXA_WindowTest, AHiddenSheetIsDeletedOnceAndTakesItsWindow) {
  int deletions = 0;
  int hiddenAtApplication = 0;
  const EventTypeSpec hidden = {kEventClassWindow, kEventWindowHidden};
  EventHandlerRef handler = nullptr;
  // An application-level handler shows that the sheet's own handling of its hidden event lets the
  // event go on to the application.
  InstallApplicationEventHandler(CountHidden, 1, &hidden, &hiddenAtApplication, &handler);
  auto parent = std::make_unique<PPXA::Window>();
  ASSERT_EQ(noErr, parent->Initialize(CFSTR("Fixture"), CFSTR("Plain")));
  // The count is taken after the parent exists, so returning to it later shows that the sheet's
  // window was disposed along with the sheet.
  const long windows = StandIn_WindowLiveCount();
  auto sheet = new CountedSheet(&deletions);
  ASSERT_EQ(noErr, sheet->Initialize(CFSTR("Fixture"), CFSTR("Sheet")));
  EXPECT_NE(nullptr, sheet->FindViewByID(ControlID{0x73686574, 1}));
  ASSERT_EQ(noErr, sheet->Show(parent->GetSysWindow()));
  // Hiding the sheet asks for its deletion, which waits for the queue because it cannot happen
  // inside its own hidden event.
  EXPECT_EQ(noErr, sheet->Hide());
  EXPECT_EQ(0, deletions);  // not inside its own hidden event
  StandIn_RunUntilIdle();
  EXPECT_EQ(1, deletions);
  EXPECT_EQ(1, hiddenAtApplication);  // the standard handling went on
  EXPECT_EQ(windows, StandIn_WindowLiveCount());
  EXPECT_EQ(1, StandIn_WindowDisposeCount());
  RemoveEventHandler(handler);
}

}  // namespace
