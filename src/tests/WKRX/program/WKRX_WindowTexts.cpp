// Prints the visible top-level windows of the desktop it runs on and the texts of their controls,
// for the screen tests, which see the windows' pixels but not their texts. One line a window and
// one a control below it, fields separated by tabs, in UTF-8; a line break or tab in a text is
// written as \n or \t:
//
//   window  HWND  CLASS  TITLE
//   control HWND  ID     CLASS  LEFT,TOP,RIGHT,BOTTOM  TEXT   (its rectangle on the screen)
//   part    INDEX TEXT              (each part of a status bar, after its control line)
//
// A status bar is a control of the status bar class, or one with the frames' status bar id (the
// frames make theirs of a class of their own).
//
// A window that does not answer within a second leaves its text empty.
//
//   WKRX_WindowTexts.exe
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr UINT kWindowTextsWait = 1000;  // milliseconds a window has to answer
constexpr int kWindowTextsMaxChars = 4096;
constexpr int kWindowTextsStatusBarId = 0xE801;

std::string Utf8(const std::wstring& text) {
  std::wstring escaped;
  for (const wchar_t c : text) {
    if (c == L'\n')
      escaped += L"\\n";
    else if (c == L'\t')
      escaped += L"\\t";
    else if (c != L'\r')
      escaped += c;
  }
  if (escaped.empty())
    return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, escaped.data(), static_cast<int>(escaped.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, escaped.data(), static_cast<int>(escaped.size()), &out[0], size,
                        nullptr, nullptr);
  return out;
}

void PrintLine(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

std::string HandleText(HWND window) {
  char text[32];
  std::snprintf(text, sizeof(text), "%p", static_cast<void*>(window));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  const int length = GetClassNameW(window, name, 256);
  return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

// WM_GETTEXT, which the system carries across processes, with a bound on the wait.
std::wstring TextOf(HWND window) {
  std::vector<wchar_t> text(kWindowTextsMaxChars, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, kWindowTextsWait, &copied))
    return std::wstring();
  return std::wstring(text.data(), copied < text.size() ? copied : text.size() - 1);
}

// A buffer in another process's memory, freed with its handle.
class RemoteBuffer {
public:
  RemoteBuffer(DWORD processId, SIZE_T size)
      : m_Process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                              processId)),
        m_Size(size) {
    if (m_Process != nullptr)
      m_Address = VirtualAllocEx(m_Process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteBuffer() {
    if (m_Address != nullptr)
      VirtualFreeEx(m_Process, m_Address, 0, MEM_RELEASE);
    if (m_Process != nullptr)
      CloseHandle(m_Process);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  void* Address() const { return m_Address; }

  std::wstring ReadText() const {
    std::vector<wchar_t> text(m_Size / sizeof(wchar_t), L'\0');
    SIZE_T read = 0;
    if (m_Address == nullptr ||
        !ReadProcessMemory(m_Process, m_Address, text.data(), text.size() * sizeof(wchar_t), &read))
      return std::wstring();
    text.back() = L'\0';
    return std::wstring(text.data());
  }

private:
  HANDLE m_Process;
  SIZE_T m_Size;
  void* m_Address = nullptr;
};

// A status bar's parts: SB_GETTEXTW writes into the bar's own process, so the text is fetched
// through a buffer there.
void PrintStatusParts(HWND bar) {
  DWORD_PTR parts = 0;
  if (!SendMessageTimeoutW(bar, SB_GETPARTS, 0, 0, SMTO_ABORTIFHUNG, kWindowTextsWait, &parts))
    return;
  DWORD processId = 0;
  GetWindowThreadProcessId(bar, &processId);
  for (DWORD_PTR part = 0; part < parts && part < 256; ++part) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(bar, SB_GETTEXTLENGTHW, part, 0, SMTO_ABORTIFHUNG, kWindowTextsWait,
                             &length))
      continue;
    const SIZE_T chars = LOWORD(length) + 1;
    RemoteBuffer buffer(processId, chars * sizeof(wchar_t));
    DWORD_PTR ignored = 0;
    std::wstring text;
    if (buffer.Address() != nullptr &&
        SendMessageTimeoutW(bar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(buffer.Address()),
                            SMTO_ABORTIFHUNG, kWindowTextsWait, &ignored))
      text = buffer.ReadText();
    PrintLine("part\t" + std::to_string(part) + "\t" + Utf8(text));
  }
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
  const std::wstring name = ClassOf(control);
  const int id = GetDlgCtrlID(control);
  RECT rect = {};
  GetWindowRect(control, &rect);
  const std::string place = std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                            std::to_string(rect.right) + "," + std::to_string(rect.bottom);
  PrintLine("control\t" + HandleText(control) + "\t" + std::to_string(id) + "\t" + Utf8(name) +
            "\t" + place + "\t" + Utf8(TextOf(control)));
  if (name == STATUSCLASSNAMEW || id == kWindowTextsStatusBarId)
    PrintStatusParts(control);
  return TRUE;
}

BOOL CALLBACK PrintTopLevel(HWND window, LPARAM) {
  if (!IsWindowVisible(window))
    return TRUE;
  wchar_t title[kWindowTextsMaxChars] = {};
  const int length = GetWindowTextW(window, title, kWindowTextsMaxChars);
  PrintLine("window\t" + HandleText(window) + "\t" + Utf8(ClassOf(window)) + "\t" +
            Utf8(std::wstring(title, static_cast<std::size_t>(length > 0 ? length : 0))));
  EnumChildWindows(window, PrintControl, 0);
  return TRUE;
}

}  // namespace

int wmain() {
  return EnumWindows(PrintTopLevel, 0) ? 0 : 1;
}
