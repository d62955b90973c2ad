/*
 * Drives WKRX_DropTarget through its IDropTarget calls with no real drag, and checks what reaches
 * a listener. TestDataObject plays the drag source, offering either a DROPFILES block it builds
 * itself or raw bytes given by the test, and Receiver records each message the target's dispatcher
 * delivers. The fixture makes a popup frame with a child view, gives both to a new target that
 * accepts only the file-list format, and registers one Receiver callback per message type. Tests
 * call DragEnter, DragOver, Drop and DragLeave in the order a shell would, then check the events,
 * the paths, the lock count left on the memory and, through GuardCapturingTest, what was logged.
 */
#include "WKRX/WKRX_DropTarget.h"

#include "GLIB/GLIB_Exception.h"

#include "win/GuardCapture.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Offers either files in global memory (a DROPFILES list of wide names) or plain text. The
// memory stays with this object: a released medium releases the object's reference instead.
class TestDataObject : public IDataObject {
public:
  // Each name is followed by one null, and the final extra null closes the list as an empty name.
  // For {"hello"} the list is 7 wide characters, so the block is sizeof(DROPFILES) + 14 bytes. The
  // text form uses the same block; only QueryGetData changes which format is claimed.
  explicit TestDataObject(const std::vector<std::wstring>& names, bool files = true)
      : m_Files(files) {
    std::wstring list;
    // Appending a wchar_t adds the null itself; a literal L"\0" would add nothing, because it
    // converts to an empty string.
    for (const std::wstring& name : names)
      list += name + L'\0';
    list += L'\0';
    const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    // GMEM_ZEROINIT leaves the header's point and fNC fields zero, so only pFiles and fWide need
    // setting.
    m_Memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(m_Memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(header + 1, list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(m_Memory);
  }
  // A block of exactly these bytes, as a drag source may write it.
  explicit TestDataObject(const std::vector<unsigned char>& block) : m_Files(true) {
    m_Memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
    std::memcpy(GlobalLock(m_Memory), block.data(), block.size());
    GlobalUnlock(m_Memory);
  }
  // Release never deletes, so the memory lives exactly as long as this object, and the object must
  // outlive every medium it hands out.
  virtual ~TestDataObject() { GlobalFree(m_Memory); }
  TestDataObject(const TestDataObject&) = delete;
  TestDataObject& operator=(const TestDataObject&) = delete;

  HGLOBAL Memory() const { return m_Memory; }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Each object lives on the test's stack and ends with its scope, so these counts are fixed
  // values that mean nothing.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK)
      return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = m_Memory;
    // The same handle goes out on every GetData call, so the block DragEnter reads is the one Drop
    // reads.
    medium->pUnkForRelease = this;
    return S_OK;
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryGetData(FORMATETC* format) override {
    // Only HGLOBAL media in the one format chosen by m_Files are accepted; the text test relies on
    // CF_HDROP being refused here.
    if (format == nullptr || !(format->tymed & TYMED_HGLOBAL))
      return DV_E_FORMATETC;
    const CLIPFORMAT offered = m_Files ? CF_HDROP : CF_UNICODETEXT;
    return format->cfFormat == offered ? S_OK : DV_E_FORMATETC;
  }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
  bool m_Files;
  HGLOBAL m_Memory = nullptr;
};

// Records what the view would be told.
class Receiver : public GLIB_MessageTarget {
public:
  void OnEnter(const WKRX_DragEnterMessage&) { m_Events.push_back("enter"); }
  void OnOver(const WKRX_DragOverMessage&) { m_Events.push_back("over"); }
  void OnLeave(const WKRX_DragLeaveMessage&) { m_Events.push_back("leave"); }
  // Paths are stored before the throw, so a test can see what arrived even when handling fails.
  void OnDropped(const WKRX_DragDroppedMessage& message) {
    m_Events.push_back("dropped");
    m_Paths = message.Paths();
    if (m_Throw)
      throw GLIB_Exception(1500005, L"cannot open", __FILE__, __LINE__);
  }

  std::vector<std::string> m_Events;
  std::vector<GLIB_WString> m_Paths;
  bool m_Throw = false;
};

class WKRXDropTarget : public GuardCapturingTest {
protected:
  void SetUp() override {
    GuardCapturingTest::SetUp();
    // The frame is a visible top-level popup and the view its child; the drop test expects the
    // frame to become the foreground window.
    m_Frame = CreateWindowExW(0, L"STATIC", L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                              nullptr, nullptr, nullptr, nullptr);
    m_View = CreateWindowExW(0, L"STATIC", L"view", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, m_Frame,
                             nullptr, nullptr, nullptr);
    m_Target = new WKRX_DropTarget(m_View, m_Frame);
    // The fixture holds this reference until TearDown releases it.
    m_Target->AddRef();
    // Only the file list is supported, so a text-only data object is refused on entry.
    m_Target->AddSupportedFormat(WKRX_DropTarget::FileListFormat());
    const GLIB_MessageDispatcher& dispatcher = m_Target->Dispatcher();
    dispatcher.Register(
        new GLIB_Callback<Receiver, WKRX_DragEnterMessage>(&m_Receiver, &Receiver::OnEnter));
    dispatcher.Register(
        new GLIB_Callback<Receiver, WKRX_DragOverMessage>(&m_Receiver, &Receiver::OnOver));
    dispatcher.Register(
        new GLIB_Callback<Receiver, WKRX_DragLeaveMessage>(&m_Receiver, &Receiver::OnLeave));
    dispatcher.Register(
        new GLIB_Callback<Receiver, WKRX_DragDroppedMessage>(&m_Receiver, &Receiver::OnDropped));
  }
  void TearDown() override {
    // The target is released before the windows go; destroying the frame also destroys its child
    // view.
    m_Target->Release();
    DestroyWindow(m_Frame);
    GuardCapturingTest::TearDown();
  }

  HRESULT Enter(IDataObject* data) {
    // The effect is in and out: COPY is offered, and the target may lower it.
    DWORD effect = DROPEFFECT_COPY;
    return m_Target->DragEnter(data, 0, POINTL{5, 5}, &effect);
  }
  HRESULT Drop(IDataObject* data) {
    DWORD effect = DROPEFFECT_COPY;
    return m_Target->Drop(data, 0, POINTL{6, 6}, &effect);
  }

  HWND m_Frame = nullptr;
  HWND m_View = nullptr;
  WKRX_DropTarget* m_Target = nullptr;
  Receiver m_Receiver;
};

// DragOver is still announced to the receiver even though entry was refused, while enter and
// dropped are not. Drop's result is not checked, only that nothing was delivered.
TEST_F(WKRXDropTarget, TextIsRefusedAndAnnouncedToNobody) {
  TestDataObject text({L"hello"}, false);
  EXPECT_EQ(Enter(&text), S_FALSE);
  DWORD effect = DROPEFFECT_COPY;
  m_Target->DragOver(0, POINTL{7, 7}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  Drop(&text);
  EXPECT_EQ(m_Receiver.m_Events, (std::vector<std::string>{"over"}));
  EXPECT_TRUE(m_Receiver.m_Paths.empty());
}

// The names are out of order and on two drives, and one extension is upper case: they must arrive
// unsorted and unchanged, all in one message.
TEST_F(WKRXDropTarget, ThreeFilesArriveInOneMessageInTheShellsOrder) {
  const std::vector<std::wstring> names = {L"C:\\jobs\\b.krx", L"C:\\jobs\\a.krx",
                                           L"D:\\other\\c.PRV"};
  TestDataObject files(names);
  EXPECT_EQ(Enter(&files), S_OK);
  DWORD effect = DROPEFFECT_COPY;
  EXPECT_EQ(m_Target->DragOver(0, POINTL{7, 7}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(Drop(&files), S_OK);
  EXPECT_EQ(m_Receiver.m_Events, (std::vector<std::string>{"enter", "over", "dropped"}));
  EXPECT_EQ(m_Receiver.m_Paths, (std::vector<GLIB_WString>(names.begin(), names.end())));
  EXPECT_EQ(GetForegroundWindow(), m_Frame);
}

// A path longer than the old 520-character buffer comes whole, not cut to name another file.
TEST_F(WKRXDropTarget, ALongPathArrivesWhole) {
  // 3 + 592 + 6 gives 601 characters; the assert guards that arithmetic.
  const std::wstring longPath = L"C:\\" + std::wstring(592, L'x') + L"\\s.krx";
  ASSERT_EQ(longPath.size(), 601u);
  TestDataObject files({longPath, L"C:\\short.krx"});
  Enter(&files);
  Drop(&files);
  ASSERT_EQ(m_Receiver.m_Paths.size(), 2u);
  EXPECT_EQ(m_Receiver.m_Paths[0], longPath);
  EXPECT_EQ(m_Receiver.m_Paths[1], GLIB_WString(L"C:\\short.krx"));
}

TEST_F(WKRXDropTarget, LeavingIsAnnounced) {
  TestDataObject files({L"C:\\a.krx"});
  Enter(&files);
  EXPECT_EQ(m_Target->DragLeave(), S_OK);
  EXPECT_EQ(m_Receiver.m_Events, (std::vector<std::string>{"enter", "leave"}));
}

// The memory is unlocked on every road out of the drop.
TEST_F(WKRXDropTarget, AThrowingReceiverLeavesTheMemoryUnlocked) {
  TestDataObject files({L"C:\\a.krx"});
  m_Receiver.m_Throw = true;
  Enter(&files);
  Drop(&files);
  EXPECT_EQ(m_Receiver.m_Events.back(), "dropped");
  // The lock count is read from the flags of a moveable block; zero means every GlobalLock taken
  // during the drop was matched, even though the receiver threw.
  EXPECT_EQ(GlobalFlags(files.Memory()) & GMEM_LOCKCOUNT, 0u);
  // The exception is caught inside Drop and logged; its text must appear in the first logged
  // entry.
  ASSERT_FALSE(sm_Logged.empty());
  EXPECT_NE(sm_Logged[0].m_Text.find(L"cannot open"), std::wstring::npos);
}

// A DROPFILES block whose list does not lie inside it: the offset points past the block or into
// its header, or the list ends without its empty name. Nothing is read, nothing is dropped.
struct BadBlockCase {
  const char* m_Name;
  // A DROPFILES header is 20 bytes, so an offset of 4 lands inside it.
  DWORD m_Offset;     // 0xFFFFFFFF: the block's own size
  std::size_t m_Cut;  // bytes taken off the end of the well-formed list
  BOOL m_Wide;
};

class WKRXDropTargetBadBlock : public WKRXDropTarget,
                               public testing::WithParamInterface<BadBlockCase> {};

TEST_P(WKRXDropTargetBadBlock, DropsNothing) {
  const BadBlockCase& bad = GetParam();
  std::vector<unsigned char> list;
  for (const char* name : {"C:\\a.krx", "C:\\b.krx", ""})
    for (const char* c = name;; ++c) {
      list.push_back(static_cast<unsigned char>(*c));
      if (bad.m_Wide)
        list.push_back(0);
      if (*c == '\0')
        break;
    }
  // Wide, a cut of 2 removes only the closing null. A cut of 6 also removes b's null and its 'x',
  // so the last name runs off the end. Narrow, a cut of 1 removes the closing null.
  list.resize(list.size() - bad.m_Cut);
  DROPFILES header = {};
  header.fWide = bad.m_Wide;
  header.pFiles =
      bad.m_Offset == 0xFFFFFFFF ? static_cast<DWORD>(sizeof(header) + list.size()) : bad.m_Offset;
  std::vector<unsigned char> block(sizeof(header));
  std::memcpy(block.data(), &header, sizeof(header));
  block.insert(block.end(), list.begin(), list.end());
  TestDataObject files(block);
  // The format is valid, so entry succeeds; only the contents are bad. Drop still returns S_OK but
  // delivers no dropped event.
  EXPECT_EQ(Enter(&files), S_OK);
  EXPECT_EQ(Drop(&files), S_OK);
  EXPECT_EQ(m_Receiver.m_Events, (std::vector<std::string>{"enter"}));
  EXPECT_EQ(GlobalFlags(files.Memory()) & GMEM_LOCKCOUNT, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, WKRXDropTargetBadBlock,
    testing::Values(BadBlockCase{"offset_far_past_the_end", 0xFFFFFFF0u, 0, TRUE},
                    BadBlockCase{"offset_at_the_end", 0xFFFFFFFF, 0, TRUE},
                    BadBlockCase{"offset_into_the_header", 4, 0, TRUE},
                    BadBlockCase{"list_not_closed", sizeof(DROPFILES), 2, TRUE},
                    BadBlockCase{"name_cut", sizeof(DROPFILES), 6, TRUE},
                    BadBlockCase{"narrow_list_not_closed", sizeof(DROPFILES), 1, FALSE}),
    [](const testing::TestParamInfo<BadBlockCase>& info) {
      return std::string(info.param.m_Name);
    });

// Lists as drag sources write them besides the shell's: narrow names, and wide names at an odd
// offset after padding. Every name comes, in order.
TEST_F(WKRXDropTarget, NarrowNamesAndAListAtAnOddOffsetArriveWhole) {
  const std::vector<std::string> names = {"C:\\jobs\\b.krx", "D:\\a.krx", "C:\\c.PRV"};
  for (const bool wide : {false, true}) {
    DROPFILES header = {};
    header.fWide = wide;
    // Narrow lists start right after the header. Wide ones get one padding byte, so their first
    // character sits at an odd offset.
    header.pFiles = static_cast<DWORD>(sizeof(header) + (wide ? 1 : 0));
    // The vector starts filled with 0xAB; the header is copied over its front, leaving only the
    // padding byte as 0xAB.
    std::vector<unsigned char> block(header.pFiles, 0xAB);
    std::memcpy(block.data(), &header, sizeof(header));
    for (const std::string& name : names)
      for (std::size_t i = 0; i <= name.size(); ++i) {
        block.push_back(static_cast<unsigned char>(i < name.size() ? name[i] : '\0'));
        if (wide)
          block.push_back(0);
      }
    // The empty name that closes the list: two zero bytes when wide, one when narrow.
    block.insert(block.end(), wide ? 2 : 1, 0);
    TestDataObject files(block);
    // Events are left to pile up across both rounds; only the paths are reset and checked each
    // round.
    m_Receiver.m_Paths.clear();
    Enter(&files);
    Drop(&files);
    ASSERT_EQ(m_Receiver.m_Paths.size(), names.size()) << wide;
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(m_Receiver.m_Paths[i], GLIB_WString(names[i].begin(), names[i].end())) << wide;
  }
}

TEST(WKRXDragMessages, NameThemselves) {
  EXPECT_EQ(WKRX_DragEnterMessage().AsString(),
            GLIB_String("One or more files were dragged into a target window."));
  EXPECT_EQ(WKRX_DragOverMessage().AsString(),
            GLIB_String("One or more files were dragged over a target window."));
  EXPECT_EQ(WKRX_DragLeaveMessage().AsString(),
            GLIB_String("One or more files were dragged out of a target window."));
  // The dropped message takes a path list; an empty one is enough to get its text.
  EXPECT_EQ(WKRX_DragDroppedMessage({}).AsString(),
            GLIB_String("One or more files were dropped onto a target window."));
}

}  // namespace
