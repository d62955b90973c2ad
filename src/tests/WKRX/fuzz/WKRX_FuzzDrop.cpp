// hdrop: files dropped from the shell, as the DROPFILES block in global memory that the drag
// source hands over. Blocks are built from valid files and paths of every bad sort, wide or narrow,
// and mutated: the names' offset out of the block or into its header, the list without its closing
// zero or cut in a name, the header's flags garbled, thousands of names. Each goes through the
// sheet view's real drop target, so DragQueryFileW, the view's FilesDropped and the sheet window's
// taking of the new sheet all run. The list part also goes through WTLU_ParseFileList. A block
// whose list lies wholly inside it must add exactly its valid files to the shown sheet; any other
// block must leave the sheet as it was.
#include "fuzz/WKRX_FuzzShell.h"

// Before the sheet window, whose docking library brings windowsx.h and its SubclassWindow macro.
#include "WTLU/WTLU_FileDialog.h"

#include "GFIL/GFIL_Utils.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Surface.h"
#include "WKRX/WKRX_Application.h"
#include "WKRX/WKRX_SheetView.h"
#include "WKRX/WKRX_SheetWindow.h"
#include "WKRX/WKRX_ViewMessages.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Offers one block of global memory as dropped files; the block stays with this object.
class DropDataObject : public IDataObject {
public:
  explicit DropDataObject(const Bytes& block) {
    m_Memory = GlobalAlloc(GMEM_MOVEABLE, std::max<std::size_t>(block.size(), 1));
    if (m_Memory != nullptr && !block.empty()) {
      std::memcpy(GlobalLock(m_Memory), block.data(), block.size());
      GlobalUnlock(m_Memory);
    }
  }
  virtual ~DropDataObject() {
    if (m_Memory != nullptr)
      GlobalFree(m_Memory);
  }
  DropDataObject(const DropDataObject&) = delete;
  DropDataObject& operator=(const DropDataObject&) = delete;

  bool IsAllocated() const { return m_Memory != nullptr; }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK)
      return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = m_Memory;
    medium->pUnkForRelease = this;
    return S_OK;
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryGetData(FORMATETC* format) override {
    if (format == nullptr || !(format->tymed & TYMED_HGLOBAL) || format->cfFormat != CF_HDROP)
      return DV_E_FORMATETC;
    return S_OK;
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
  HGLOBAL m_Memory = nullptr;
};

// The names of a block as a careful reader sees them: none unless the offset lies past the header
// and inside the block and the list ends, with its empty name, inside the block.
struct ReadBlock {
  bool wellFormed = false;
  std::vector<std::wstring> names;
};

ReadBlock Read(const Bytes& block) {
  ReadBlock read;
  DROPFILES header = {};
  if (block.size() < sizeof(header))
    return read;
  std::memcpy(&header, block.data(), sizeof(header));
  if (header.pFiles < sizeof(header) || header.pFiles >= block.size())
    return read;
  const std::size_t unit = header.fWide ? 2 : 1;
  std::size_t at = header.pFiles;
  std::string narrow;
  std::wstring wide;
  while (true) {
    if (at + unit > block.size())
      return read;  // cut short
    unsigned code = block[at];
    if (unit == 2)
      code |= static_cast<unsigned>(block[at + 1]) << 8;
    at += unit;
    if (code != 0) {
      if (unit == 2)
        wide += static_cast<wchar_t>(code);
      else
        narrow += static_cast<char>(code);
      continue;
    }
    if (unit == 1 && !narrow.empty()) {
      const int length = MultiByteToWideChar(CP_ACP, 0, narrow.data(),
                                             static_cast<int>(narrow.size()), nullptr, 0);
      wide.assign(static_cast<std::size_t>(length), L'\0');
      MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), &wide[0],
                          length);
    }
    if (wide.empty())
      break;
    read.names.push_back(wide);
    wide.clear();
    narrow.clear();
  }
  read.wellFormed = true;
  return read;
}

class DropFuzz : public WKRX_FuzzTarget {
public:
  DropFuzz() {
    WKRX_TestFolder& folder = m_Shell.Folder();
    m_Base = folder.WritePreview(L"base.krx", "Drop", 0, "Black");
    m_Valid.push_back(m_Base);
    m_Valid.push_back(folder.WritePreview(L"good0.krx", "Drop", 0, "Cyan"));
    m_Valid.push_back(folder.WritePreview(L"good1.tif", "Drop", 0, "Magenta"));
    m_Valid.push_back(folder.WritePreview(L"good 2.PRV", "Drop", 0, "Yellow"));
    m_Valid.push_back(m_Shell.Long().Take(folder.WritePreview(L"deep.krx", "Drop", 0, "Spot")));
    folder.Write(L"junk.krx", "II*\0 not a preview file");
    folder.Write(L"letter.doc", "Dear reader");
    CreateDirectoryW(folder.File(L"folder.krx").c_str(), nullptr);

    m_Registry = std::make_unique<IMPN_Registry>();
    GFIL_FileSpecVector specs = {GFIL_SpecFromPlatformPath(m_Base)};
    m_Registry->RegisterFiles(specs, false);
    std::vector<IMPN_Sheet*> sheets;
    m_Registry->GetAllSheets(sheets);
    if (sheets.size() != 1)
      throw WKRX_FuzzFailure("the base sheet cannot be read");
    m_Sheet = IMPN_SheetReference(sheets[0]);
    m_App = std::make_unique<WKRX_Application>(0);
    m_Window = m_App->OpenSheetWindow(m_Sheet, nullptr, true);
    if (m_Window == nullptr || m_Window->Sheet() != m_Sheet.Get())
      throw WKRX_FuzzFailure("the base sheet cannot be shown");
  }
  ~DropFuzz() override {
    m_App.reset();
    WKRX_PumpMessages();
  }

  void Iterate(WKRX_FuzzRandom& random) override {
    m_Shell.ResetBoxes();
    // The base sheet shown again, as a drop hands a sheet to the frame.
    if (m_Window->Sheet() != m_Sheet.Get())
      SendMessageW(m_Window->m_hWnd, WKRX_WM_FILESDROPPED, 0,
                   reinterpret_cast<LPARAM>(m_Sheet.Get()));
    WKRX_FUZZ_CHECK(m_Window->Sheet() == m_Sheet.Get(), "the base sheet did not come back");

    std::set<int> drawn;
    bool uncertain = false;
    const Bytes block = Block(random, drawn, uncertain);
    const ReadBlock read = Read(block);
    ParseAsFileList(block);

    DropDataObject data(block);
    WKRX_FUZZ_CHECK(data.IsAllocated(), "no global memory for a block");
    WKRX_DropTarget* target = m_Window->Viewer().View().DropTarget();
    WKRX_FUZZ_CHECK(target != nullptr, "the view has no drop target");
    POINTL point = {10, 10};
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(&data, MK_LBUTTON, point, &effect);
    effect = DROPEFFECT_COPY;
    target->Drop(&data, MK_LBUTTON, point, &effect);
    WKRX_PumpMessages();

    // What the block must add: its valid files not shown yet, each once.
    std::set<int> added;
    if (read.wellFormed) {
      for (const std::wstring& name : read.names) {
        const auto found = m_Forms.find(name);
        if (found != m_Forms.end() && found->second > 0)
          added.insert(found->second);
      }
    }
    const std::size_t plates = m_Window->Sheet()->GetFrontSurface().GetSeparations().size();
    if (!read.wellFormed) {
      WKRX_FUZZ_CHECK(m_Window->Sheet() == m_Sheet.Get(),
                      "a block whose list does not lie inside it changed the sheet");
      ++m_Malformed;
    } else if (!uncertain) {
      // (A drop of files the sheet shows already may still hand over a sheet built afresh.)
      std::string names;
      for (const std::wstring& name : read.names)
        names += " \"" + WKRX_FuzzPrintable(name, 80) + "\"";
      WKRX_FUZZ_CHECK(plates == 1 + added.size(),
                      std::to_string(added.size()) + " valid files dropped, " +
                          std::to_string(plates - 1) + " plates added:" + names);
    }
    m_Names += read.names.size();
    m_Added += plates - 1;
    ++m_Blocks;
  }

  std::string Summary() const override {
    return std::to_string(m_Blocks) + " blocks dropped (" + std::to_string(m_Malformed) +
           " malformed), " + std::to_string(m_Names) + " names, " + std::to_string(m_Added) +
           " plates added";
  }

private:
  // A block of paths, drawn and then perhaps mutated. Valid paths are remembered in m_Forms.
  Bytes Block(WKRX_FuzzRandom& random, std::set<int>& drawn, bool& uncertain) {
    std::vector<std::wstring> names;
    if (random.OneIn(40)) {
      // Thousands of names. (Fewer than 6000: the names are read one by one with
      // DragQueryFileW, which walks the list from its start for each, so that 20000 long names
      // take several seconds.)
      const std::wstring name = random.OneIn(2) ? L"x" : m_Shell.Folder().File(L"missing.krx");
      names.assign(1000 + random.Below(5000), name);
    } else {
      for (std::size_t i = random.OneIn(8) ? 0 : 1 + random.Below(5); i > 0; --i) {
        if (random.OneIn(3)) {
          const int file = static_cast<int>(random.Below(m_Valid.size()));
          const WKRX_FuzzPath path =
              WKRX_DrawValidPath(random, m_Valid[static_cast<std::size_t>(file)], file, false);
          names.push_back(path.path);
          if (path.kind == WKRX_FuzzPath::Kind::Valid)
            m_Forms[path.path] = file;
          else
            uncertain = true;
          drawn.insert(file);
          continue;
        }
        const WKRX_FuzzPath path = WKRX_DrawInvalidPath(random, m_Shell.Folder().Path());
        // A name of the list cannot hold a zero: it would end there.
        names.push_back(path.path.substr(0, path.path.find(L'\0')));
        uncertain = uncertain || path.kind == WKRX_FuzzPath::Kind::Either;
      }
    }

    DROPFILES header = {};
    header.pFiles = sizeof(DROPFILES);
    header.pt = {static_cast<LONG>(random.Below(100)), static_cast<LONG>(random.Below(100))};
    header.fNC = random.OneIn(4) ? TRUE : FALSE;
    header.fWide = random.OneIn(4) ? FALSE : TRUE;
    Bytes list;
    for (const std::wstring& name : names) {
      if (header.fWide) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.c_str());
        list.insert(list.end(), bytes, bytes + (name.size() + 1) * sizeof(wchar_t));
      } else {
        const int length =
            WideCharToMultiByte(CP_ACP, 0, name.c_str(), static_cast<int>(name.size() + 1), nullptr,
                                0, nullptr, nullptr);
        std::string narrow(static_cast<std::size_t>(std::max(length, 1)), '\0');
        WideCharToMultiByte(CP_ACP, 0, name.c_str(), static_cast<int>(name.size() + 1), &narrow[0],
                            length, nullptr, nullptr);
        list.insert(list.end(), narrow.begin(), narrow.end());
      }
    }
    list.insert(list.end(), header.fWide ? 2 : 1, 0);

    switch (random.Below(10)) {
      case 0:  // the names somewhere else
        header.pFiles = random.Pick(std::vector<DWORD>{
            0, 1, 4, sizeof(DROPFILES) - 1, sizeof(DROPFILES) + 1,
            static_cast<DWORD>(sizeof(DROPFILES) + list.size()),
            static_cast<DWORD>(sizeof(DROPFILES) + list.size() + 2 + random.Below(64)), 0x7FFFFFFF,
            0xFFFFFFF0, static_cast<DWORD>(random.Next())});
        break;
      case 1:  // without the closing zero, or cut inside a name
        list.resize(list.size() - (header.fWide ? 2 : 1) -
                    random.Below(std::min<std::size_t>(list.size() - 1, 8)));
        break;
      case 2:
        header.fWide = random.Pick(std::vector<BOOL>{FALSE, TRUE, 2, -1});
        uncertain = true;
        break;
      case 3:
        random.Mutate(list, 256 * 1024);
        uncertain = true;
        break;
      default:
        break;
    }
    Bytes block(sizeof(header));
    std::memcpy(block.data(), &header, sizeof(header));
    block.insert(block.end(), list.begin(), list.end());
    if (random.OneIn(6)) {
      // Room after the list, zeroed or not.
      const Bytes tail =
          random.OneIn(2) ? Bytes(random.Size(64), 0) : random.Bytes(random.Size(64));
      block.insert(block.end(), tail.begin(), tail.end());
    }
    if (random.OneIn(20))
      block.resize(random.Below(sizeof(header) + 1));  // not even a header
    return block;
  }

  // The list part as the open dialog's buffer: a folder then names, or one path.
  static void ParseAsFileList(const Bytes& block) {
    if (block.size() < sizeof(DROPFILES))
      return;
    DROPFILES header = {};
    std::memcpy(&header, block.data(), sizeof(header));
    if (!header.fWide || header.pFiles >= block.size())
      return;
    const std::size_t units = (block.size() - header.pFiles) / sizeof(wchar_t);
    std::vector<wchar_t> buffer(units + 1, L'\0');
    std::memcpy(buffer.data(), block.data() + header.pFiles, units * sizeof(wchar_t));
    GFIL_FileSpecVector files;
    WTLU_ParseFileList(buffer.data(), units, files);
    std::size_t zeros = 1;
    for (std::size_t i = 0; i < units; ++i)
      zeros += buffer[i] == L'\0' ? 1 : 0;
    WKRX_FUZZ_CHECK(files.size() <= zeros, "the file list gave more files than it has names");
  }

  WKRX_FuzzShell m_Shell;
  std::wstring m_Base;
  std::vector<std::wstring> m_Valid;
  // Every drawn form of a valid file (0: the shown base file, already on the sheet).
  std::map<std::wstring, int> m_Forms;
  std::unique_ptr<IMPN_Registry> m_Registry;
  IMPN_SheetReference m_Sheet;
  std::unique_ptr<WKRX_Application> m_App;
  WKRX_SheetWindow* m_Window = nullptr;
  std::uint64_t m_Blocks = 0;
  std::uint64_t m_Malformed = 0;
  std::uint64_t m_Names = 0;
  std::uint64_t m_Added = 0;
};

}  // namespace

std::unique_ptr<WKRX_FuzzTarget> WKRX_MakeDropFuzz() {
  return std::make_unique<DropFuzz>();
}
