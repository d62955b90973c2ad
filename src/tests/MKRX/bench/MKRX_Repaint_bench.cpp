// What one report of an unchanged view frame costs the rulers and the navigation palette, against
// a floor in the same run: copying the pixels that repaint puts on the screen (both rulers, or
// the palette's view), 32 bits each. The view reports its frame on every change of what it shows,
// the tile timer's firings included. "Redrawn" is the report followed by the repaint it always led
// to (the rulers, or the palette, marked and rendered); "Report" is the report as it stands,
// followed by a render of whatever it marked. Counter "redraws": views drawn per report.
#include "support/MKRX_SheetWindowFixture.h"

#include "MKRX/MKRX_NavigationView.h"
#include "MKRX/MKRX_NavigationWindow.h"
#include "MKRX/MKRX_RulerView.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr UInt32 kRulerTopID = 0x48526C72;   // 'HRlr'
constexpr UInt32 kRulerLeftID = 0x56526C72;  // 'VRlr'

// A sheet window with its rulers and a navigation palette bound to its view, as the tests have
// them.
class RepaintRig : public MKRX_SheetWindowFixture {
public:
  void TestBody() override {}

  void Start() {
    SetUp();
    m_Window = OpenWindow();
    m_View = m_Window->GetSheetView();
    m_View->SetZoomLevel(kIMPN_ZoomLevel1to1, false);
    m_View->ScrollViewTo(40, 30, false);
    m_Top = MKRX_RulerView::FromView(m_Window->FindViewByID({kRulerTopID, 0}));
    m_Left = MKRX_RulerView::FromView(m_Window->FindViewByID({kRulerLeftID, 0}));
    m_Palette = std::make_unique<MKRX_NavigationWindow>();
    m_Palette->Show();
    m_Palette->SetView(m_View);
    Render();
  }
  void Stop() {
    m_Palette.reset();
    TearDown();
  }

  void Render() {
    StandIn_WindowRender(m_Window->GetSysWindow());
    StandIn_WindowRender(m_Palette->GetSysWindow());
  }
  // Views marked for drawing, among the two rulers and the palette's view.
  int Marked() const {
    return HIViewGetNeedsDisplay(m_Top->GetSysView()) +
           HIViewGetNeedsDisplay(m_Left->GetSysView()) +
           HIViewGetNeedsDisplay(m_Palette->GetNavigationView().GetSysView());
  }
  static std::size_t Pixels(HIViewRef view) {
    HIRect frame;
    HIViewGetFrame(view, &frame);
    return static_cast<std::size_t>(frame.size.width) * static_cast<std::size_t>(frame.size.height);
  }
  std::size_t RulerPixels() const {
    return Pixels(m_Top->GetSysView()) + Pixels(m_Left->GetSysView());
  }
  std::size_t PalettePixels() const { return Pixels(m_Palette->GetNavigationView().GetSysView()); }

  MKRX_SheetWindow* m_Window = nullptr;
  MKRX_SheetView* m_View = nullptr;
  MKRX_RulerView* m_Top = nullptr;
  MKRX_RulerView* m_Left = nullptr;
  std::unique_ptr<MKRX_NavigationWindow> m_Palette;
};

RepaintRig* sm_Rig = nullptr;

void Copy(benchmark::State& state, std::size_t pixels) {
  std::vector<std::uint32_t> from(pixels, 0x808080u);
  std::vector<std::uint32_t> to(pixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), pixels * 4);
    benchmark::ClobberMemory();
  }
}

void BM_FloorRulers(benchmark::State& state) {
  Copy(state, sm_Rig->RulerPixels());
}
BENCHMARK(BM_FloorRulers);

void BM_FloorPalette(benchmark::State& state) {
  Copy(state, sm_Rig->PalettePixels());
}
BENCHMARK(BM_FloorPalette);

void Reports(benchmark::State& state, void (*force)(RepaintRig&)) {
  RepaintRig& rig = *sm_Rig;
  long marked = 0;
  for (auto _ : state) {
    rig.m_View->BroadcastSheetViewFrameChangedMessage();
    if (force)
      force(rig);
    marked += rig.Marked();
    rig.Render();
  }
  state.counters["redraws"] =
      benchmark::Counter(static_cast<double>(marked), benchmark::Counter::kAvgIterations);
}

void BM_RulersRedrawn(benchmark::State& state) {
  Reports(state, [](RepaintRig& rig) {
    rig.m_Top->SetNeedsDisplay();
    rig.m_Left->SetNeedsDisplay();
  });
}
BENCHMARK(BM_RulersRedrawn);

void BM_PaletteRedrawn(benchmark::State& state) {
  Reports(state, [](RepaintRig& rig) {
    MKRX_NavigationView& navigation = rig.m_Palette->GetNavigationView();
    navigation.SetViewFrame(navigation.GetViewFrame());
  });
}
BENCHMARK(BM_PaletteRedrawn);

void BM_Report(benchmark::State& state) {
  Reports(state, nullptr);
}
BENCHMARK(BM_Report);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RepaintRig rig;
  rig.Start();
  sm_Rig = &rig;
  benchmark::RunSpecifiedBenchmarks();
  sm_Rig = nullptr;
  rig.Stop();
  benchmark::Shutdown();
  return 0;
}
