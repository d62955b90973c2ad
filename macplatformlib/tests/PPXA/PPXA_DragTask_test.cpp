// Drag tasks: the data drag with its outline, the view's picture, subclasses' own drags and the
// failures that stop a drag before it starts.
#include "PPXA/PPXA_DragTask.h"

#include "support/PPXA_Fixture.h"

#include <cstring>
#include <memory>
#include <string>
#include <StandInTest/Drag.h>
#include <StandInTest/Drawing.h>
#include <StandInTest/Files.h>
#include <StandInTest/Script.h>

namespace {

// The one flavour type every drag here adds and reads back; GetFlavorData finds the data by this
// type together with the item number.
constexpr FlavorType kDragFlavor = 0x74657374;  // 'test'

class PPXA_DragTaskTest : public PPXA_FixtureTest {
protected:
  void SetUp() override {
    PPXA_FixtureTest::SetUp();
    m_Regions = StandIn_RegionLiveCount();
    m_Drags = StandIn_DragLiveCount();
    m_MouseDown = std::make_unique<PPx::SysCarbonEvent>();
    m_MouseDown->MakeEvent(kEventClassMouse, kEventMouseDown);
    // Point is vertical first, so {40, 30} puts the mouse at h 30, v 40, which the data-drag test
    // reads back as where.h.
    m_MouseDown->SetParameter(kEventParamMouseLocation, typeQDPoint, Point{40, 30});
  }
  // Scripted mouse and key input left over from a test is cleared so it cannot drive the next
  // test's tracking; the live counts are compared before the base TearDown runs.
  void TearDown() override {
    m_MouseDown.reset();
    StandIn_ScriptInputClear();
    EXPECT_EQ(m_Regions, StandIn_RegionLiveCount());
    EXPECT_EQ(m_Drags, StandIn_DragLiveCount());
    PPXA_FixtureTest::TearDown();
  }

  // The pixels of the recorded region.
  static long Area(const StandIn_TrackedDrag& drag) {
    long area = 0;
    // Sums width times height of each rectangle, in long; a frame's pieces don't overlap, so for
    // the 40 by 20 case this is 40 + 40 + 18 + 18 = 116.
    for (const Rect& r : drag.region)
      area += long(r.right - r.left) * (r.bottom - r.top);
    return area;
  }

  std::unique_ptr<PPx::SysCarbonEvent> m_MouseDown;
  // Region count taken at SetUp; TearDown and the per-case checks inside the data-drag test
  // compare against it.
  long m_Regions = 0;
  long m_Drags = 0;
};

TEST_F(PPXA_DragTaskTest, DataDragsCarryACopyOfTheDataAndAOnePixelFrame) {
  struct Case {
    Rect bounds;
    long area;
    std::size_t rects;
  };
  // Rect is top, left, bottom, right: {10, 20, 30, 60} is 40 wide and 20 high, giving a one-pixel
  // frame of 116 pixels in four pieces; a shape 1 wide or 2 high has no inside, so its outline is
  // the whole rectangle as one piece.
  const Case cases[] = {
      {{10, 20, 30, 60}, 2 * 40 + 2 * 20 - 4, 4},  // a frame: top, two sides, bottom
      {{10, 20, 15, 21}, 5, 1},                    // 1 pixel wide: the rectangle itself
      {{10, 20, 12, 30}, 20, 1},                   // 2 pixels high: no inside either
  };
  for (const Case& c : cases) {
    char data[] = "payload";
    {
      // Length 7 copies the letters without the terminating zero; item 5, the flavour and
      // flavorSenderOnly are all read back from the tracked record below.
      PPXA::DragTask task(*m_MouseDown, c.bounds, 5, kDragFlavor, data, 7, flavorSenderOnly);
      std::memcpy(data, "changed", 7);  // the drag holds its own copy
      // The record is read right after construction with no DoDrag, so this constructor itself has
      // tracked the drag.
      const StandIn_TrackedDrag drag = StandIn_LastTrackedDrag();
      EXPECT_EQ(c.area, Area(drag));
      EXPECT_EQ(c.rects, drag.region.size());
      ASSERT_EQ(1u, drag.flavors.size());
      EXPECT_EQ(5u, drag.flavors[0].item);
      EXPECT_EQ(kDragFlavor, drag.flavors[0].type);
      EXPECT_EQ(std::string("payload"),
                std::string(drag.flavors[0].data.begin(), drag.flavors[0].data.end()));
      EXPECT_EQ(flavorSenderOnly, drag.flavors[0].flags);
      ASSERT_EQ(1u, drag.itemBounds.size());
      EXPECT_TRUE(EqualRect(&c.bounds, &drag.itemBounds[0]));
      EXPECT_EQ(mouseDown, drag.event.what);
      EXPECT_EQ(30, drag.event.where.h);
      // A data drag carries an outline region but no picture.
      EXPECT_FALSE(drag.hasImage);
      Size size = 7;
      char inDrag[7] = {};
      // The task is still in scope, so its drag is live and the flavour can be read through its
      // DragRef.
      EXPECT_EQ(noErr, GetFlavorData(task.GetDragRef(), 5, kDragFlavor, inDrag, &size, 0));
    }
    // Leaving the scope destroys the task, which must dispose its drag and regions for each case,
    // not only by TearDown.
    EXPECT_EQ(m_Drags, StandIn_DragLiveCount());
    EXPECT_EQ(m_Regions, StandIn_RegionLiveCount());
  }
}

// Fills a 4 by 3 rectangle at the view's origin with opaque red, so the drag picture is red at (3,
// 2) and transparent at (10, 5).
OSStatus FillRed(EventHandlerCallRef, EventRef event, void*) {
  CGContextRef context = nullptr;
  GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context,
                    nullptr, &context);
  CGContextSetRGBFillColor(context, 1, 0, 0, 1);
  CGContextFillRect(context, CGRectMake(0, 0, 4, 3));
  return noErr;
}

TEST_F(PPXA_DragTaskTest, ViewDragsCarryTheViewReferenceAndItsPictureUnderTheMouse) {
  // The view's 20 by 10 size becomes the picture's width and height.
  HIViewRef view = StandIn_NewView("userpane", CGRectMake(7, 8, 20, 10));
  const EventTypeSpec draw = {kEventClassControl, kEventControlDraw};
  EventHandlerRef handler = nullptr;
  InstallControlEventHandler(view, FillRed, 1, &draw, nullptr, &handler);
  {
    // The image offset read back is this point negated, (-6, -2), so the picture is placed that
    // far up and left of the mouse.
    PPXA::DragTask task(*m_MouseDown, view, 3, kDragFlavor, CGPointMake(6, 2),
                        kDragDarkTranslucency);
    const StandIn_TrackedDrag drag = StandIn_LastTrackedDrag();
    ASSERT_EQ(1u, drag.flavors.size());
    // The flavour data is the HIViewRef value itself, exactly pointer-sized, copied out below to
    // compare.
    ASSERT_EQ(sizeof view, drag.flavors[0].data.size());
    HIViewRef carried = nullptr;
    std::memcpy(&carried, drag.flavors[0].data.data(), sizeof carried);
    EXPECT_EQ(view, carried);
    ASSERT_TRUE(drag.hasImage);
    EXPECT_EQ(20u, drag.imageWidth);
    EXPECT_EQ(10u, drag.imageHeight);
    EXPECT_EQ(0xFFFF0000u, drag.ImagePixel(3, 2));
    EXPECT_EQ(0u, drag.ImagePixel(10, 5));  // transparent where the view drew nothing
    EXPECT_EQ(-6.0, drag.imageOffset.x);
    EXPECT_EQ(-2.0, drag.imageOffset.y);
    EXPECT_EQ(kDragDarkTranslucency, drag.imageFlags);
    // A view drag carries a picture and leaves the outline region empty, the opposite of the data
    // drag.
    EXPECT_TRUE(drag.region.empty());
  }
  RemoveEventHandler(handler);
  CFRelease(view);
}

// A drag that makes its flavours and region itself.
class OwnDrag : public PPXA::DragTask {
public:
  // Takes only the event; the flavours and region come from the two overrides, and after DoDrag
  // the test expects m_Calls to be 2.
  explicit OwnDrag(const PPx::SysCarbonEvent& event) : DragTask(event) {}
  void AddFlavors(DragRef drag) override {
    AddDragItemFlavor(drag, 1, kDragFlavor, "x", 1, 0);
    ++m_Calls;
  }
  void MakeDragRegion(DragRef, RgnHandle region) override {
    // A 3 by 3 square, so the tracked region's area comes out as 9.
    SetRectRgn(region, 0, 0, 3, 3);
    ++m_Calls;
  }
  int m_Calls = 0;
};

// Handles both drag enter and drag receive, but sets the would-accept parameter only on enter so
// the target takes the drop; receive just reports noErr.
OSStatus AcceptAndReceive(EventHandlerCallRef, EventRef event, void*) {
  const Boolean accept = true;
  if (GetEventKind(event) == kEventControlDragEnter)
    SetEventParameter(event, kEventParamControlWouldAcceptDrop, typeBoolean, sizeof accept,
                      &accept);
  return noErr;
}

TEST_F(PPXA_DragTaskTest, SubclassesBuildTheirDragAndLearnHowTrackingEnded) {
  WindowRef window = nullptr;
  Rect bounds{100, 100, 200, 200};
  ASSERT_EQ(noErr,
            CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &window));
  ShowWindow(window);
  HIViewRef target = StandIn_NewView("userpane", CGRectMake(0, 0, 10, 10));
  // HIViewAddSubview retains the target, so dropping this test's reference on the next line leaves
  // it alive in the window.
  HIViewAddSubview(ContentViewOf(window), target);
  CFRelease(target);
  // Without drag tracking on, the target gets no drag enter or receive events.
  SetControlDragTrackingEnabled(target, true);
  const EventTypeSpec kinds[] = {{kEventClassControl, kEventControlDragEnter},
                                 {kEventClassControl, kEventControlDragReceive}};
  EventHandlerRef handler = nullptr;
  InstallControlEventHandler(target, AcceptAndReceive, 2, kinds, nullptr, &handler);
  {
    OwnDrag drag(*m_MouseDown);
    // DoDrag's tracking consumes this scripted input: a move onto the target, then a release there
    // drops on it.
    ScriptMouse(StandIn_InputKind::MouseMoved, target, CGPointMake(5, 5));
    ScriptMouse(StandIn_InputKind::MouseUp, target, CGPointMake(5, 5));
    EXPECT_EQ(noErr, drag.DoDrag());
    EXPECT_EQ(2, drag.m_Calls);
    // The 3 by 3 region from MakeDragRegion.
    EXPECT_EQ(9, Area(StandIn_LastTrackedDrag()));
  }
  {
    OwnDrag drag(*m_MouseDown);
    ScriptMouse(StandIn_InputKind::MouseMoved, target, CGPointMake(5, 5));
    // Escape during tracking cancels the drag, and DoDrag returns userCanceledErr.
    ScriptEscape();
    EXPECT_EQ(userCanceledErr, drag.DoDrag());
  }
  RemoveEventHandler(handler);
  DisposeWindow(window);
}

TEST_F(PPXA_DragTaskTest, FailuresToStartThrowAndLeaveNothingBehind) {
  struct Case {
    const char* call;
    const char* text;
  };
  const Case cases[] = {{"NewDrag", "NewDrag() failed"}, {"CopyRgn", "CopyRgn() failed"}};
  for (const Case& c : cases) {
    // The count of tracked drags before the attempt; it must not change because the constructor
    // throws before tracking.
    const long tracked = StandIn_LastTrackedDrag().count;
    StandIn_FilesFailNext(c.call, memFullErr);
    char data[] = "d";
    try {
      PPXA::DragTask task(*m_MouseDown, Rect{0, 0, 10, 10}, 1, kDragFlavor, data, 1, 0);
      // Reached only if the constructor did not throw.
      ADD_FAILURE() << c.call;
    } catch (const PPx::OSError& e) {
      EXPECT_EQ(memFullErr, e.GetStatus());
      EXPECT_STREQ(c.text, e.what());
    }
    EXPECT_EQ(tracked, StandIn_LastTrackedDrag().count);  // never tracked
    // No destructor runs for a constructor that throws, so whatever was made before the failing
    // call must already be disposed.
    EXPECT_EQ(m_Drags, StandIn_DragLiveCount());
    EXPECT_EQ(m_Regions, StandIn_RegionLiveCount());
  }
}

}  // namespace
