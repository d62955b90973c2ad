// Redraw tracking of the stand-in's windows: dirty regions, the render pass that draws only what
// is dirty, the change count and the backing store handed out.
#include "StandInToolboxTest.h"

#include <cairo.h>

#include <functional>
#include <string>
#include <StandInTest/Views.h>

namespace {

// A user pane that counts its draw events and fills itself with its colour.
struct PaintedPane {
  // View handle; AddPane releases its own reference once the view is added to the content view.
  HIViewRef view = nullptr;
  // Raised by every draw event, so tests can tell which panes a render pass drew.
  int draws = 0;
  // Red channel PaintPane uses; changing it makes the next draw change pixels.
  float red = 1;
};

// Draw handler: counts the draw, takes the pass's CGContext from the event and fills the pane's
// own bounds with opaque red at pane->red, with no green or blue.
OSStatus PaintPane(EventHandlerCallRef, EventRef event, void* data) {
  auto* pane = static_cast<PaintedPane*>(data);
  ++pane->draws;
  CGContextRef context = nullptr;
  GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context,
                    nullptr, &context);
  HIRect bounds;
  HIViewGetBounds(pane->view, &bounds);
  CGContextSetRGBFillColor(context, pane->red, 0, 0, 1);
  CGContextFillRect(context, bounds);
  return noErr;
}

class RedrawTest : public StandInToolboxTest {
protected:
  // Builds a window with 300 x 200 content and two 40 x 30 panes. It renders once so nothing
  // starts dirty, then zeroes the draw counts that first render raised.
  void SetUp() override {
    StandInToolboxTest::SetUp();
    m_Window = NewWindow(Rect{100, 50, 300, 350});  // 300 x 200 content
    HIViewFindByID(HIViewGetRoot(m_Window), kHIViewWindowContentID, &m_Content);
    AddPane(&m_Left, CGRectMake(10, 10, 40, 30));
    AddPane(&m_Right, CGRectMake(100, 10, 40, 30));
    ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
    m_Left.draws = m_Right.draws = 0;
  }
  void TearDown() override {
    DisposeWindow(m_Window);
    StandInToolboxTest::TearDown();
  }
  // Creates a user pane, installs PaintPane with the pane as its data, adds it to the content view
  // and then releases the local reference.
  void AddPane(PaintedPane* pane, CGRect frame) {
    pane->view = StandIn_NewView("userpane", frame);
    const EventTypeSpec draw = {kEventClassControl, kEventControlDraw};
    InstallControlEventHandler(pane->view, PaintPane, 1, &draw, pane, nullptr);
    HIViewAddSubview(m_Content, pane->view);
    CFRelease(pane->view);
  }

  WindowRef m_Window = nullptr;
  HIViewRef m_Content = nullptr;
  PaintedPane m_Left;
  PaintedPane m_Right;
};

// Zero or negative width or height counts as empty; dirty and changed bounds report "nothing" this
// way.
bool IsEmpty(const HIRect& r) {
  return r.size.width <= 0 || r.size.height <= 0;
}

TEST_F(RedrawTest, OneChangeMarksOneViewAndTheRenderDrawsOnlyIt) {
  EXPECT_TRUE(IsEmpty(StandIn_WindowDirtyBounds(m_Window)));
  // Each case applies one change to the right pane and names the dirty rectangle it must produce,
  // in window structure coordinates.
  struct Case {
    const char* change;
    std::function<void(HIViewRef)> make;
    HIRect dirty;  // in the structure: the title band is 22 high
  };
  // The right pane's frame at x 100, y 10, moved down by the 22-high title band.
  const HIRect right = CGRectMake(100, 22 + 10, 40, 30);
  // For the move case, moving by 50 dirties the old x 100..140 and the new x 150..190, whose union
  // is 90 wide.
  const Case cases[] = {
      {"needs display", [](HIViewRef v) { HIViewSetNeedsDisplay(v, true); }, right},
      {"needs display in a rectangle",
       [](HIViewRef v) {
         // The part at x 5, y 6 of the pane becomes structure x 100 + 5, y 22 + 10 + 6 = 38.
         const HIRect part = CGRectMake(5, 6, 10, 8);
         HIViewSetNeedsDisplayInRect(v, &part, true);
       },
       CGRectMake(105, 22 + 16, 10, 8)},
      {"needs display in a rectangle past its edges: the part inside",
       [](HIViewRef v) {
         // Clipped to the 40 x 30 pane, the part becomes x 30..40 and y 0..15, so structure x 130,
         // y 32, 10 x 15.
         const HIRect part = CGRectMake(30, -5, 50, 20);
         HIViewSetNeedsDisplayInRect(v, &part, true);
       },
       CGRectMake(130, 22 + 10, 10, 15)},
      {"highlight", [](HIViewRef v) { HiliteControl(v, 10); }, right},
      {"disabled", [](HIViewRef v) { DisableControl(v); }, right},
      {"deactivated", [](HIViewRef v) { DeactivateControl(v); }, right},
      {"title", [](HIViewRef v) { SetControlTitleWithCFString(v, CFSTR("x")); }, right},
      {"value",
       [](HIViewRef v) {
         // Both the maximum and the value change; the case expects only the pane's rectangle to be
         // dirty.
         SetControl32BitMaximum(v, 5);
         SetControl32BitValue(v, 3);
       },
       right},
      {"moved: where it was and where it is", [](HIViewRef v) { HIViewMoveBy(v, 50, 0); },
       CGRectMake(100, 22 + 10, 90, 30)},
      {"hidden", [](HIViewRef v) { HIViewSetVisible(v, false); }, right},
  };
  for (const Case& c : cases) {
    // Counts are zeroed in each case so each case's draws are measured alone.
    m_Left.draws = m_Right.draws = 0;
    c.make(m_Right.view);
    const HIRect dirty = StandIn_WindowDirtyBounds(m_Window);
    EXPECT_TRUE(CGRectEqualToRect(c.dirty, dirty))
        << c.change << ": " << dirty.origin.x << "," << dirty.origin.y << " " << dirty.size.width
        << "x" << dirty.size.height;
    // The render must draw only what is dirty: the left pane's count stays zero, and both the
    // dirty bounds and the pane's needs-display flag are cleared.
    ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
    EXPECT_EQ(0, m_Left.draws) << c.change;
    EXPECT_TRUE(IsEmpty(StandIn_WindowDirtyBounds(m_Window))) << c.change;
    EXPECT_FALSE(HIViewGetNeedsDisplay(m_Right.view)) << c.change;
    // Back as it was, for the next case.
    HIViewSetVisible(m_Right.view, true);
    // Puts the pane back at x 100, y 10, undoing the move case.
    HIViewPlaceInSuperviewAt(m_Right.view, 100, 10);
    EnableControl(m_Right.view);
    ActivateControl(m_Right.view);
    HiliteControl(m_Right.view, 0);
    // This render clears whatever the restoring calls dirtied, so the next case starts from empty
    // dirty bounds.
    StandIn_WindowRender(m_Window);
  }
  // Nothing dirty: nothing is drawn.
  m_Left.draws = m_Right.draws = 0;
  ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
  EXPECT_EQ(0, m_Left.draws + m_Right.draws);
}

// A timer that sets its window's controls at every firing to what they already show (a progress
// report, the buttons of an idle browser) must cost no drawing.
TEST_F(RedrawTest, SettingAControlToTheStateItHasMarksNothing) {
  // kind is the view kind passed to StandIn_NewView, setting names the state, and set applies it.
  struct Case {
    const char* kind;
    const char* setting;
    std::function<void(HIViewRef)> set;
  };
  const Case cases[] = {
      {"push", "shown", [](HIViewRef v) { HIViewSetVisible(v, true); }},
      {"push", "enabled", [](HIViewRef v) { EnableControl(v); }},
      {"push", "disabled", [](HIViewRef v) { DisableControl(v); }},
      {"push", "active", [](HIViewRef v) { ActivateControl(v); }},
      {"push", "highlight", [](HIViewRef v) { HiliteControl(v, 0); }},
      {"push", "title",
       [](HIViewRef v) {
         CFStringRef title = CFStringCreateWithCString(nullptr, "Open", kCFStringEncodingUTF8);
         SetControlTitleWithCFString(v, title);
         CFRelease(title);
       }},
      {"progress", "value", [](HIViewRef v) { SetControl32BitValue(v, 40); }},
      {"progress", "minimum", [](HIViewRef v) { SetControl32BitMinimum(v, 0); }},
      {"progress", "maximum", [](HIViewRef v) { SetControl32BitMaximum(v, 100); }},
      {"progress", "indeterminate",
       [](HIViewRef v) {
         const Boolean on = true;
         SetControlData(v, kControlEntireControl, 0x696e6465 /* 'inde' */, sizeof on, &on);
       }},
      {"statictext", "text",
       [](HIViewRef v) {
         CFStringRef text = CFStringCreateWithCString(nullptr, "3 of 7", kCFStringEncodingUTF8);
         // The CFString reference is passed by address, so sizeof text is the pointer's size; the
         // string is released right after the call.
         SetControlData(v, kControlEntireControl, kControlStaticTextCFStringTag, sizeof text,
                        &text);
         CFRelease(text);
       }},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh control at x 150, y 60, clear of both panes.
    HIViewRef control = StandIn_NewView(c.kind, CGRectMake(150, 60, 80, 20));
    HIViewAddSubview(m_Content, control);
    CFRelease(control);
    c.set(control);  // the first time it may change
    // Renders away whatever the insertion and the first setting dirtied, so only the second
    // setting is measured.
    StandIn_WindowRender(m_Window);
    c.set(control);  // the second time it is what it was
    const HIRect dirty = StandIn_WindowDirtyBounds(m_Window);
    EXPECT_TRUE(IsEmpty(dirty)) << c.kind << " " << c.setting << ": " << dirty.origin.x << ","
                                << dirty.origin.y << " " << dirty.size.width << "x"
                                << dirty.size.height;
    // Removing the control and rendering again leaves the window clean for the next case.
    HIViewRemoveFromSuperview(control);
    StandIn_WindowRender(m_Window);
  }
}

TEST_F(RedrawTest, ChangesOfAHiddenViewOrOfAViewInNoWindowMarkNothing) {
  // Hiding the content view hides both panes; the render then clears the dirt that hiding made.
  HIViewSetVisible(m_Content, false);
  StandIn_WindowRender(m_Window);
  HIViewSetNeedsDisplay(m_Right.view, true);  // its superview hides it
  EXPECT_TRUE(IsEmpty(StandIn_WindowDirtyBounds(m_Window)));
  // Shown and rendered again so the fixture's window is visible and clean.
  HIViewSetVisible(m_Content, true);
  StandIn_WindowRender(m_Window);

  // A view never added to any window: its changes have no window to dirty, so m_Window must stay
  // clean.
  HIViewRef loose = StandIn_NewView("push", CGRectMake(0, 0, 20, 20));
  HIViewSetNeedsDisplay(loose, true);
  HiliteControl(loose, 10);
  CFRelease(loose);
  EXPECT_TRUE(IsEmpty(StandIn_WindowDirtyBounds(m_Window)));
}

TEST_F(RedrawTest, TheChangeCountMovesOnlyWhenPixelsChanged) {
  // Counts changes of the window's pixels; the checks are relative to this starting value.
  const long start = StandIn_WindowChangeCount(m_Window);
  HIViewSetNeedsDisplay(m_Right.view, true);
  StandIn_WindowRender(m_Window);  // drawn again the same
  EXPECT_EQ(1, m_Right.draws);
  // A redraw that produces identical pixels leaves the count unchanged.
  EXPECT_EQ(start, StandIn_WindowChangeCount(m_Window));

  m_Right.red = 0;
  HIViewSetNeedsDisplay(m_Right.view, true);
  StandIn_WindowRender(m_Window);
  EXPECT_EQ(start + 1, StandIn_WindowChangeCount(m_Window));
  // Red 0 with green and blue 0 and opaque alpha reads back as 0xFF000000 at x 110, y 22 + 20,
  // inside the right pane.
  EXPECT_EQ(0xFF000000u, StandIn_WindowPixel(m_Window, 110, 22 + 20));

  // A context on the window's port counts when it is flushed or ends after drawing, once.
  CGrafPtr port = GetWindowPort(m_Window);
  CGContextRef context = nullptr;
  ASSERT_EQ(noErr, QDBeginCGContext(port, &context));
  QDEndCGContext(port, &context);  // drew nothing
  EXPECT_EQ(start + 1, StandIn_WindowChangeCount(m_Window));
  ASSERT_EQ(noErr, QDBeginCGContext(port, &context));
  CGContextSetRGBFillColor(context, 0, 0, 1, 1);
  CGContextFillRect(context, CGRectMake(0, 0, 5, 5));
  // The flush after a drawn fill counts as one change.
  CGContextFlush(context);
  EXPECT_EQ(start + 2, StandIn_WindowChangeCount(m_Window));
  QDEndCGContext(port, &context);  // nothing drawn since the flush
  EXPECT_EQ(start + 2, StandIn_WindowChangeCount(m_Window));
  ASSERT_EQ(noErr, QDBeginCGContext(port, &context));
  // Drawing and then ending without a flush also counts once.
  CGContextFillRect(context, CGRectMake(0, 0, 5, 5));
  QDEndCGContext(port, &context);
  EXPECT_EQ(start + 3, StandIn_WindowChangeCount(m_Window));

  SetPort(port);
  const Rect paint{0, 0, 4, 4};
  // Painting through the window's port with QuickDraw counts as a change too; the count is read
  // after the port is released.
  PaintRect(&paint);
  SetPort(nullptr);
  EXPECT_EQ(start + 4, StandIn_WindowChangeCount(m_Window));
}

TEST_F(RedrawTest, ARenderPassTellsTheBoundsOfThePixelsItChanged) {
  // The whole window redrawn, one pane's colour changed: only that pane's pixels moved.
  m_Right.red = 0;
  // Dirtying the content view redraws both panes; the left one draws the same pixels again.
  HIViewSetNeedsDisplay(m_Content, true);
  StandIn_WindowRender(m_Window);
  EXPECT_EQ(1, m_Left.draws);
  // StandIn_WindowRenderedChange gives the bounds of the pixels the last pass changed, not of what
  // it drew.
  const HIRect changed = StandIn_WindowRenderedChange(m_Window);
  HIRect content;
  HIViewGetFrame(m_Content, &content);
  // Only the right pane's pixels moved: x 100, 40 x 30, 10 below the content's top.
  EXPECT_TRUE(CGRectEqualToRect(CGRectMake(100, content.origin.y + 10, 40, 30), changed))
      << changed.origin.x << "," << changed.origin.y << " " << changed.size.width << "x"
      << changed.size.height;

  HIViewSetNeedsDisplay(m_Content, true);
  StandIn_WindowRender(m_Window);  // drawn again the same
  // A second identical pass changes no pixels, so the changed bounds are empty.
  EXPECT_TRUE(IsEmpty(StandIn_WindowRenderedChange(m_Window)));
}

TEST_F(RedrawTest, TheBackingStoreHandedOutIsTheWholeStructure) {
  // The caller releases the surface with cairo_surface_destroy; it covers the title band as well
  // as the content.
  cairo_surface_t* store = StandIn_CopyWindowBackingStore(m_Window);
  ASSERT_NE(nullptr, store);
  EXPECT_EQ(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_format(store));
  EXPECT_EQ(300, cairo_image_surface_get_width(store));
  EXPECT_EQ(22 + 200, cairo_image_surface_get_height(store));
  // Flushes before reading the raw data so any drawing cairo has pending is in memory.
  cairo_surface_flush(store);
  // Row 32 is the title band's 22 rows plus the pane's y 10; x 20 lies within the left pane's x
  // 10..50.
  const auto* row = reinterpret_cast<const UInt32*>(cairo_image_surface_get_data(store) +
                                                    cairo_image_surface_get_stride(store) * 32);
  EXPECT_EQ(0xFFFF0000u, row[20]);  // the left pane
  EXPECT_EQ(StandIn_WindowPixel(m_Window, 20, 32), row[20]);
  cairo_surface_destroy(store);

  // A new size is a new store, all of it dirty.
  const Rect bigger{100, 50, 320, 400};
  // Content {100, 50, 320, 400} is 350 wide and 220 tall, so the structure is 350 x 242.
  SetWindowBounds(m_Window, kWindowContentRgn, &bigger);
  store = StandIn_CopyWindowBackingStore(m_Window);
  EXPECT_EQ(350, cairo_image_surface_get_width(store));
  // A resized window gets a new store whose whole structure is dirty.
  EXPECT_TRUE(CGRectEqualToRect(CGRectMake(0, 0, 350, 242), StandIn_WindowDirtyBounds(m_Window)));
  cairo_surface_destroy(store);
  // A null window yields no store.
  EXPECT_EQ(nullptr, StandIn_CopyWindowBackingStore(nullptr));
}

}  // namespace
