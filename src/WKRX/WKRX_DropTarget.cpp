/*
 * Turns OLE drags over a view window into messages for the dispatcher: enter, over, leave and drop
 * each broadcast one, around the base drop target's own handling. Only data that offers a file
 * list in global memory (CF_HDROP) counts, and DragEnter answers S_FALSE for anything else. On a
 * drop, ReadFileList checks the DROPFILES block against its size and turns its names into wide
 * strings for the drop message. The frame window is then brought forward.
 */
#include "WKRX/WKRX_DropTarget.h"

#include "WTLU/WTLU_ComGuard.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr const char* kClassName = "WKRX_DropTarget";
constexpr const char* kHeaderName = "WKRX_DropTarget.h";

// Keeps a global block locked while it lives, so that whatever a receiver throws, the block is
// unlocked again.
class GlobalLockScope {
public:
  // Locking may fail; the destructor unlocks only a block that was locked.
  explicit GlobalLockScope(HGLOBAL block) : m_Block(block), m_Data(GlobalLock(block)) {}
  const void* Data() const { return m_Data; }
  ~GlobalLockScope() {
    if (m_Data != nullptr)
      GlobalUnlock(m_Block);
  }
  GlobalLockScope(const GlobalLockScope&) = delete;
  GlobalLockScope& operator=(const GlobalLockScope&) = delete;

  bool IsLocked() const { return m_Data != nullptr; }

private:
  HGLOBAL m_Block;
  void* m_Data;
};

// A narrow name as the system takes it, in the ANSI code page.
GLIB_WString WideFromAnsi(const char* name, std::size_t length) {
  if (length == 0)
    return GLIB_WString();
  // Lengths beyond INT_MAX are clamped; the first call measures the wide length, and the second
  // converts into the string sized by it.
  const int count = static_cast<int>(std::min<std::size_t>(length, INT_MAX));
  const int wide = MultiByteToWideChar(CP_ACP, 0, name, count, nullptr, 0);
  if (wide <= 0)
    return GLIB_WString();
  GLIB_WString path(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name, count, &path[0], wide);
  return path;
}

// The names of the block's list, read in one pass; false, and no names, unless the list lies
// wholly inside the block. DragQueryFileW would trust the block, reading from the offset the drag
// source wrote until an empty name wherever that is, and walk the list from its start for every
// name. An empty list counts as none.
bool ReadFileList(HGLOBAL block, const void* data, std::vector<GLIB_WString>& paths) {
  paths.clear();
  const SIZE_T size = GlobalSize(block);
  DROPFILES header = {};
  if (size < sizeof(header))
    return false;
  std::memcpy(&header, data, sizeof(header));
  // The names must start after the header and inside the block.
  if (header.pFiles < sizeof(header) || header.pFiles >= size)
    return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  const std::size_t unit = header.fWide ? sizeof(wchar_t) : 1;
  std::size_t nameStart = header.pFiles;
  // Steps one character at a time: a wide list "a\0b\0\0" yields "a" at the first zero and "b" at
  // the second, and returns at the third, where a name would start empty.
  for (std::size_t at = header.pFiles; at + unit <= size; at += unit) {
    const bool zero = bytes[at] == 0 && (unit == 1 || bytes[at + 1] == 0);
    if (!zero)
      continue;
    if (at == nameStart)
      return !paths.empty();
    if (header.fWide) {
      GLIB_WString path((at - nameStart) / unit, L'\0');
      std::memcpy(&path[0], bytes + nameStart, at - nameStart);
      paths.push_back(std::move(path));
    } else {
      paths.push_back(
          WideFromAnsi(reinterpret_cast<const char*>(bytes + nameStart), at - nameStart));
    }
    nameStart = at + unit;
  }
  // The block ended before the terminating empty name, so the names already read are dropped.
  paths.clear();
  return false;
}

}  // namespace

GLIB_String WKRX_DragEnterMessage::AsString() const {
  return "One or more files were dragged into a target window.";
}

GLIB_String WKRX_DragOverMessage::AsString() const {
  return "One or more files were dragged over a target window.";
}

GLIB_String WKRX_DragLeaveMessage::AsString() const {
  return "One or more files were dragged out of a target window.";
}

GLIB_String WKRX_DragDroppedMessage::AsString() const {
  return "One or more files were dropped onto a target window.";
}

FORMATETC WKRX_DropTarget::FileListFormat() {
  // A file list in global memory; lindex -1 asks for all of the data.
  return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

WKRX_DropTarget::WKRX_DropTarget(HWND view, HWND frame) : CIDropTarget(view), m_Frame(frame) {}

STDMETHODIMP WKRX_DropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point,
                                        DWORD* effect) {
  // The base runs first; its result is returned only when the data offers a file list.
  const HRESULT result = CIDropTarget::DragEnter(data, keyState, point, effect);
  return WTLU_GuardComCall(kClassName, kHeaderName, [&]() -> HRESULT {
    FORMATETC files = FileListFormat();
    if (data == nullptr || data->QueryGetData(&files) != S_OK)
      return S_FALSE;
    m_Dispatcher.BroadcastMessage(WKRX_DragEnterMessage());
    return result;
  });
}

STDMETHODIMP WKRX_DropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
  const HRESULT guarded = WTLU_GuardComCall(kClassName, kHeaderName, [&]() -> HRESULT {
    m_Dispatcher.BroadcastMessage(WKRX_DragOverMessage());
    return S_OK;
  });
  // When the broadcast fails, its result is returned without the base's handling.
  if (guarded != S_OK)
    return guarded;
  return CIDropTarget::DragOver(keyState, point, effect);
}

STDMETHODIMP WKRX_DropTarget::DragLeave() {
  const HRESULT guarded = WTLU_GuardComCall(kClassName, kHeaderName, [&]() -> HRESULT {
    m_Dispatcher.BroadcastMessage(WKRX_DragLeaveMessage());
    return S_OK;
  });
  // The base always runs, but a failed broadcast takes precedence over its result.
  const HRESULT result = CIDropTarget::DragLeave();
  return guarded != S_OK ? guarded : result;
}

bool WKRX_DropTarget::OnDrop(FORMATETC* format, STGMEDIUM* medium, DWORD*, POINTL) {
  // Other formats or media are ignored and reported as handled, without raising the frame.
  if (format == nullptr || medium == nullptr || format->cfFormat != CF_HDROP ||
      medium->tymed != TYMED_HGLOBAL)
    return true;
  {
    // The inner scope unlocks the block before the frame is brought forward.
    GlobalLockScope lock(medium->hGlobal);
    std::vector<GLIB_WString> paths;
    if (lock.IsLocked() && ReadFileList(medium->hGlobal, lock.Data(), paths))
      m_Dispatcher.BroadcastMessage(WKRX_DragDroppedMessage(std::move(paths)));
  }
  SetForegroundWindow(m_Frame);
  return true;
}
