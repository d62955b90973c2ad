/*
 * Sets up and reads back an explorer-style multiple-selection open-file dialog. WTLU_OpenFileName
 * copies the caller's texts and filter into owned strings and points its OPENFILENAMEW at them and
 * at a file buffer it owns. Before each run, PrepareRun picks the owner and empties the buffer.
 * Outcome turns the dialog's return value and extended error into IDOK, IDCANCEL or a
 * WTLU_Exception. GetFileSpecs then hands the buffer to WTLU_ParseFileList.
 */
#include "WTLU/WTLU_FileDialog.h"

#include <algorithm>
#include <cstdio>

#include "GFIL/win/GFIL_FileSpecWin32.h"
#include "GLIB/GLIB_Exception.h"
#include "GLIB/GLIB_LogMessage.h"

namespace {

// The length of a filter list including its final extra 0, or 0 for none.
std::size_t FilterLength(const wchar_t* filter) {
  // A null filter or an empty first string means no filter; the length 0 makes m_Filter empty, and
  // lpstrFilter becomes null.
  if (filter == nullptr || filter[0] == L'\0') {
    return 0;
  }
  std::size_t i = 0;
  // Stops at the first pair of adjacent zeros. For L"A\0*.a\0\0" it stops at i = 5 (both index 5
  // and index 6 are 0) and returns 7, so both final zeros are kept.
  while (filter[i] != L'\0' || filter[i + 1] != L'\0') {
    ++i;
  }
  return i + 2;
}

// The original argument decides the result: for a null argument the field stays null rather than
// pointing at the empty string stored in its place.
const wchar_t* TextOrNull(const std::wstring& text, const wchar_t* given) {
  return given ? text.c_str() : nullptr;
}

// The string starting at start, ending at its 0 or at the end of the buffer.
std::wstring StringAt(const wchar_t* buffer, std::size_t size, std::size_t start) {
  std::size_t end = start;
  // Bounded by size, so a buffer without a final 0 is not read past its end.
  while (end < size && buffer[end] != L'\0') {
    ++end;
  }
  return std::wstring(buffer + start, end - start);
}

// A path the file layer refuses is left out; the others of the list are kept.
void AppendSpec(const std::wstring& path, GFIL_FileSpecVector& files) {
  try {
    files.push_back(GFIL_FileSpecWin32(path.c_str()));
  } catch (const GLIB_Exception& error) {
    GLIB_LogMessage::Log(GLIB_SEVERITY_WARNING, error.message(), __FILE__, __LINE__);
  }
}

}  // namespace

void WTLU_ParseFileList(const wchar_t* buffer, std::size_t size, GFIL_FileSpecVector& files) {
  // The list is cleared first, so every early return leaves files empty.
  files.clear();
  if (buffer == nullptr || size == 0) {
    return;
  }
  const std::wstring first = StringAt(buffer, size, 0);
  // An empty first string means nothing was chosen.
  if (first.empty()) {
    return;
  }
  std::size_t next = first.size() + 1;
  // Single selection: the first string is the full path when no second string follows it or the
  // buffer ends right after it.
  if (next >= size || buffer[next] == L'\0') {
    AppendSpec(first, files);
    return;
  }
  // A folder, then the names in it.
  std::wstring folder = first;
  // A trailing backslash is dropped so that the join adds exactly one: folder "C:\" and name
  // "a.txt" give "C:\a.txt", not "C:\\a.txt".
  if (folder.back() == L'\\') {
    folder.pop_back();
  }
  while (next < size && buffer[next] != L'\0') {
    const std::wstring name = StringAt(buffer, size, next);
    AppendSpec(folder + L'\\' + name, files);
    // Steps past the name and its terminating 0 to the next string; the empty string that ends the
    // list stops the loop.
    next += name.size() + 1;
  }
}

WTLU_OpenFileName::WTLU_OpenFileName(HWND owner, const wchar_t* title, const wchar_t* initialFolder,
                                     const wchar_t* filter, const wchar_t* defaultExtension,
                                     DWORD flags, std::size_t bufferSize)
    : m_Owner(owner),
      m_Title(title ? title : L""),
      m_InitialFolder(initialFolder ? initialFolder : L""),
      m_Filter(filter ? filter : L"", FilterLength(filter)),
      m_DefaultExtension(defaultExtension ? defaultExtension : L""),
      m_BufferSize(std::max<std::size_t>(bufferSize, 1)),
      m_Buffer(std::make_unique<wchar_t[]>(m_BufferSize)) {
  // The structure's own size: 88 bytes is the 32-bit layout only.
  m_Ofn.lStructSize = sizeof(OPENFILENAMEW);
  m_Ofn.hwndOwner = owner;
  m_Ofn.hInstance = ATL::_AtlBaseModule.GetResourceInstance();
  m_Ofn.lpstrFilter = m_Filter.empty() ? nullptr : m_Filter.c_str();
  m_Ofn.lpstrCustomFilter = nullptr;
  m_Ofn.nFilterIndex = 0;
  m_Ofn.lpstrFile = m_Buffer.get();
  // The clamp keeps nMaxFile within DWORD range even if the buffer size is larger.
  m_Ofn.nMaxFile = static_cast<DWORD>(std::min<std::size_t>(m_BufferSize, MAXDWORD));
  m_Ofn.lpstrFileTitle = nullptr;
  m_Ofn.lpstrInitialDir = TextOrNull(m_InitialFolder, initialFolder);
  m_Ofn.lpstrTitle = TextOrNull(m_Title, title);
  m_Ofn.lpstrDefExt = TextOrNull(m_DefaultExtension, defaultExtension);
  // The hook flag is required because WTLU_FileDialogT attaches itself as this structure's hook.
  m_Ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
}

void WTLU_OpenFileName::PrepareRun(HWND parent) {
  // An owner given at construction wins over each run's parent.
  m_Ofn.hwndOwner = m_Owner ? m_Owner : parent;
  // Zero-filling before each run means the dialog starts with no file name and no list from an
  // earlier run is left behind.
  std::fill(m_Buffer.get(), m_Buffer.get() + m_BufferSize, L'\0');
}

INT_PTR WTLU_OpenFileName::Outcome(BOOL confirmed, DWORD error) const {
  if (confirmed) {
    return IDOK;
  }
  // An unconfirmed dialog with error 0 was cancelled by the user.
  if (error == 0) {
    return IDCANCEL;
  }
  char message[128] = {};
  if (error == FNERR_BUFFERTOOSMALL) {
    // The system put the size it needs in the buffer's first unit.
    std::snprintf(message, sizeof(message),
                  "GetOpenFileName() buffer too small (was %d, needed %d)",
                  static_cast<int>(m_Ofn.nMaxFile),
                  static_cast<int>(static_cast<unsigned short>(m_Buffer[0])));
  } else {
    // Any other error code is reported by its number.
    std::snprintf(message, sizeof(message), "GetOpenFileName() failed with error code: %d",
                  static_cast<int>(error));
  }
  throw WTLU_Exception(error, message, __FILE__, __LINE__);
}

void WTLU_OpenFileName::GetFileSpecs(GFIL_FileSpecVector& files) const {
  // Parses the full buffer size; WTLU_ParseFileList itself stops at the list's end.
  WTLU_ParseFileList(m_Buffer.get(), m_BufferSize, files);
}
