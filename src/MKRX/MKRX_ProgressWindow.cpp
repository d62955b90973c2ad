#include "MKRX/MKRX_ProgressWindow.h"

#include "MKRX/MKRX_Signatures.h"
#include "UCTL/UCTL_Messages.h"

#include <utility>

namespace {

constexpr PropertyTag kProgressWindowTag = 0x50726757;  // 'PrgW'
constexpr EventTimerInterval kPollInterval = 0.1;

constexpr ControlID kMessageID = {0x504D7367, 0};  // 'PMsg'
constexpr ControlID kBarID = {0x50426172, 0};      // 'PBar'
constexpr ControlID kTextID = {0x50547874, 0};     // 'PTxt'
constexpr ControlID kStopID = {0x53746F70, 0};     // 'Stop'

}  // namespace

MKRX_ProgressWindow::MKRX_ProgressWindow(WindowRef parent, MKRX_ProgressWindowData* data,
                                         std::function<void()> completion)
    : m_Data(data),
      m_Completion(std::move(completion)) {
  // A failed load shows in the controls' look-up, which throws.
  Initialize(CFSTR("MKRX_Localized"), CFSTR("Progress Window"));
  InitWindow();
  InstallHandlersOnWindow();
  InstallCallbacks();
  Show(parent);
  PPx::Timer::Install(kPollInterval, kPollInterval);
}

void MKRX_ProgressWindow::InitWindow() {
  m_Message.Attach(FindViewByID(kMessageID));
  m_ProgressBar.Attach(FindViewByID(kBarID));
  m_StatusText.Attach(FindViewByID(kTextID));
  m_StopButton.Attach(FindViewByID(kStopID));
  // Until the task reports a value the bar only shows that work goes on.
  m_ProgressBar.SetControlIndeterminate(true);
}

void MKRX_ProgressWindow::InstallHandlersOnWindow() {
  MKRX_ProgressWindow* self = this;
  SetWindowProperty(GetSysWindow(), kMKRX_Creator, kProgressWindowTag, sizeof self, &self);
}

void MKRX_ProgressWindow::InstallCallbacks() {
  m_StopButton.Register(new GLIB_Callback<MKRX_ProgressWindow, UCTL_ControlClickedMessage>(
      this, &MKRX_ProgressWindow::OnStopButtonClicked));
}

void MKRX_ProgressWindow::OnStopButtonClicked(UCTL_ControlClickedMessage const&) {
  m_Data->stop = true;
}

void MKRX_ProgressWindow::DoTimer() {
  std::int32_t const progress = m_Data->progress;
  if (progress != MKRX_ProgressWindowData::kNoProgress)
    m_ProgressBar.SetControlIndeterminate(false);  // never switched back
  m_ProgressBar.SetControlValue(progress);
  m_StatusText.SetControlText(m_Data->Message());
  if (m_Data->done && m_Completion) {
    // The completion hides the sheet, whose deletion waits for the end of this tick.
    PPXA::SelfDeleting::Busy const busy(*this);
    std::function<void()> const completion = std::move(m_Completion);
    m_Completion = nullptr;
    completion();
  }
}

OSStatus MKRX_ProgressWindow::DoWindowHidden(PPx::SysCarbonEvent& event, WindowRef window) {
  PPx::Timer::Remove();
  return PPXA::Sheet::DoWindowHidden(event, window);
}
