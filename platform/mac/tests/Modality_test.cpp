// What a click or a key reaches while a sheet or an application-modal window waits: a sheet holds
// back its own window alone, an alert or a modal dialog every window, the palettes and the menu
// bar, whose titles then show disabled.
#include "StandInRoutingTest.h"

#include <HIToolbox/Events.h>
#include <HIToolbox/StandInScreen.h>
#include <StandInTest/Script.h>

#include <cairo.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UInt32 kPressA = 0x41202020;    // 'A   '
constexpr UInt32 kPressB = 0x42202020;    // 'B   '
constexpr UInt32 kPressP = 0x50202020;    // 'P   '
constexpr UInt32 kMenuOpen = 0x6f70656e;  // 'open'

// Counts the commands that reach a target, by command.
OSStatus CountModalityCommand(EventHandlerCallRef, EventRef event, void* data) {
  HICommand command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                    &command);
  ++(*static_cast<std::map<UInt32, int>*>(data))[command.commandID];
  return noErr;
}

enum class Modal {
  kNone,
  kSheetOnA,
  kAppModal
};

// A press and release at a global point, never taken as a double click.
void ClickAt(CGFloat x, CGFloat y) {
  StandIn_AdvanceClock(1);
  StandIn_Input down;
  down.kind = StandIn_InputKind::MouseDown;
  down.global = CGPointMake(x, y);
  StandIn_DeliverInput(down);
}

class ModalityTest : public StandInRoutingTest {
protected:
  void SetUp() override {
    StandInRoutingTest::SetUp();
    CreateNewMenu(1, 0, &m_Bar);
    CreateNewMenu(2, 0, &m_File);
    SetMenuTitleWithCFString(m_File, CFSTR("File"));
    AppendMenuItemTextWithCFString(m_File, CFSTR("Open"), 0, kMenuOpen, nullptr);
    SetItemCmd(m_File, 1, 'O');
    AppendMenuItemTextWithCFString(m_Bar, CFSTR(""), 0, 0, nullptr);
    SetMenuItemHierarchicalMenu(m_Bar, 1, m_File);
    SetRootMenu(m_Bar);
    const EventTypeSpec process{kEventClassCommand, kEventCommandProcess};
    InstallEventHandler(GetApplicationEventTarget(), &CountModalityCommand, 1, &process,
                        &m_Commands, &m_Handler);
  }
  void TearDown() override {
    RemoveEventHandler(m_Handler);
    SetRootMenu(nullptr);
    DisposeMenu(m_File);
    DisposeMenu(m_Bar);
    StandInRoutingTest::TearDown();
  }

  WindowRef WithButton(WindowClass windowClass, Rect content, UInt32 command) {
    WindowRef window = Make(windowClass, content);
    SetControlCommandID(AddView(window, "push", CGRectMake(10, 10, 80, 20)), command);
    return window;
  }

  // B behind A, both documents, a palette, and what the case puts up.
  void Arrange(Modal modal) {
    m_B = WithButton(kDocumentWindowClass, Rect{100, 500, 300, 800}, kPressB);
    m_A = WithButton(kDocumentWindowClass, Rect{100, 100, 300, 400}, kPressA);
    WithButton(kFloatingWindowClass, Rect{400, 100, 500, 300}, kPressP);
    if (modal == Modal::kSheetOnA)
      ShowSheetWindow(Make(kSheetWindowClass, Rect{0, 0, 50, 100}, false), m_A);
    else if (modal == Modal::kAppModal)
      Make(kMovableModalWindowClass, Rect{400, 500, 500, 700});
  }

  std::map<UInt32, int> m_Commands;
  WindowRef m_A = nullptr;
  WindowRef m_B = nullptr;
  MenuRef m_Bar = nullptr;
  MenuRef m_File = nullptr;
  EventHandlerRef m_Handler = nullptr;
};

TEST_F(ModalityTest, ASheetHoldsBackItsWindowAloneAnAlertEveryWindowAndTheMenuBar) {
  const HIRect title = StandIn_MenuBarTitleBounds(1);
  struct Input {
    const char* what;
    std::function<void()> give;
    UInt32 command;  // what reaching it runs
  };
  const Input inputs[] = {
      {"A's button", [] { ClickAt(115, 115); }, kPressA},
      // The first click brings B forward, the second presses its button.
      {"B's button", [] { ClickAt(515, 115), ClickAt(515, 115); }, kPressB},
      {"the palette's button", [] { ClickAt(115, 415); }, kPressP},
      {"Command-O", [] { StandIn_DeliverInput(Key(StandIn_InputKind::KeyDown, 'o', cmdKey)); },
       kMenuOpen},
  };
  struct Case {
    Modal modal;
    const char* modalName;
    std::vector<int> reached;  // per input: how often its command ran
    std::vector<int> beeps;
  };
  const Case cases[] = {
      {Modal::kNone, "nothing modal", {1, 1, 1, 1}, {0, 0, 0, 0}},
      {Modal::kSheetOnA, "a sheet on A", {0, 1, 1, 1}, {1, 0, 0, 0}},
      {Modal::kAppModal, "a modal dialog", {0, 0, 0, 0}, {1, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < std::size(inputs); ++i) {
      Arrange(c.modal);
      m_Commands.clear();
      const long beeps = StandIn_BeepCount();
      inputs[i].give();
      EXPECT_EQ(c.reached[i], m_Commands[inputs[i].command])
          << c.modalName << ", " << inputs[i].what;
      EXPECT_EQ(c.beeps[i], StandIn_BeepCount() - beeps) << c.modalName << ", " << inputs[i].what;
      for (WindowRef made : m_Windows)
        DisposeWindow(made);
      m_Windows.clear();
    }
    // The menu bar: its menus open (Escape closes them) unless an alert or modal dialog waits.
    Arrange(c.modal);
    const long beeps = StandIn_BeepCount();
    StandIn_ScriptInput(Key(StandIn_InputKind::KeyDown, 0x1B));
    ClickAt(CGRectGetMidX(title), CGRectGetMidY(title));
    EXPECT_EQ(c.modal == Modal::kAppModal ? 1 : 0, StandIn_BeepCount() - beeps) << c.modalName;
    StandIn_ScriptInputClear();
    for (WindowRef made : m_Windows)
      DisposeWindow(made);
    m_Windows.clear();
  }
}

TEST_F(ModalityTest, AWindowUnderItsSheetComesForwardWithItOnAClick) {
  Arrange(Modal::kSheetOnA);
  ClickAt(515, 115);
  EXPECT_EQ(m_B, ActiveNonFloatingWindow());
  const long beeps = StandIn_BeepCount();
  ClickAt(115, 115);
  EXPECT_EQ(m_A, ActiveNonFloatingWindow());
  EXPECT_EQ(0, StandIn_BeepCount() - beeps);
  EXPECT_TRUE(m_Commands.empty());
  // Active, it still holds the click back.
  ClickAt(115, 115);
  EXPECT_EQ(1, StandIn_BeepCount() - beeps);
  EXPECT_TRUE(m_Commands.empty());
}

// Whether two images of the menu bar differ in any pixel.
bool MenuBarsDiffer(cairo_surface_t* a, cairo_surface_t* b) {
  const int height = cairo_image_surface_get_height(a);
  const int stride = cairo_image_surface_get_stride(a);
  const unsigned char* pa = cairo_image_surface_get_data(a);
  const unsigned char* pb = cairo_image_surface_get_data(b);
  for (int i = 0; i < height * stride; ++i)
    if (pa[i] != pb[i])
      return true;
  return false;
}

TEST_F(ModalityTest, TheMenuBarsTitlesShowDisabledWhileAModalDialogWaitsNotUnderASheet) {
  auto image = [] {
    return std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>(StandIn_CopyMenuBarImage(0),
                                                                        &cairo_surface_destroy);
  };
  Arrange(Modal::kNone);
  const auto plain = image();
  ShowSheetWindow(Make(kSheetWindowClass, Rect{0, 0, 50, 100}, false), m_A);
  EXPECT_FALSE(MenuBarsDiffer(plain.get(), image().get()));
  WindowRef modal = Make(kMovableModalWindowClass, Rect{400, 500, 500, 700});
  EXPECT_TRUE(MenuBarsDiffer(plain.get(), image().get()));
  HideWindow(modal);
  EXPECT_FALSE(MenuBarsDiffer(plain.get(), image().get()));
}

}  // namespace
