// The program image's resources (menu, shortcuts, tool bar, icons, dialogs, pictures) joined to
// the resource search while the object lives, for tests of windows made from them.
#pragma once

#include <atlbase.h>

#include <windows.h>

#include <string>

// The file of that name in the folder of the test program.
inline std::wstring WKRX_BesideTests(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring file(path, length);
  file.erase(file.find_last_of(L"\\/") + 1);
  return file + name;
}

class WKRX_ProgramResources {
public:
  WKRX_ProgramResources()
      : m_Module(LoadLibraryExW(WKRX_BesideTests(L"HalvorenKRX.exe").c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE)) {
    if (m_Module != nullptr)
      ATL::_AtlBaseModule.AddResourceInstance(m_Module);
  }
  ~WKRX_ProgramResources() {
    if (m_Module != nullptr) {
      ATL::_AtlBaseModule.RemoveResourceInstance(m_Module);
      FreeLibrary(m_Module);
    }
  }
  WKRX_ProgramResources(const WKRX_ProgramResources&) = delete;
  WKRX_ProgramResources& operator=(const WKRX_ProgramResources&) = delete;
  HMODULE Module() const { return m_Module; }

private:
  HMODULE m_Module;
};
