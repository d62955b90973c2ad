/*
 * Helpers shared by the program's list browsers: setting up a list view's icon and columns,
 * painting a row's colour swatch over its icon, adding preview files through a file dialog, and
 * warning about files that could not be read. WKRX_AddPreviewFiles reads each chosen file into a
 * separation and hands the rejected count to WKRX_WarnRejectedFiles; the folder helpers give a
 * file spec's parent as a full path.
 */
#include "WKRX/WKRX_ListBrowsers.h"

#include "CKRX/CKRX_ReadSeparation.h"
#include "GFIL/GFIL_FileSystem.h"
#include "USTR/USTR_LocalizedString.h"
#include "WKRX/WKRX_CommandIds.h"
#include "WKRX/WKRX_MessageDialog.h"
#include "WKRX/WKRX_Preferences.h"
#include "WKRX/WKRX_RegistryText.h"
#include "WTLU/WTLU_FileDialog.h"

#include <atlbase.h>

#include <string>

namespace {
// Resource id of the 16x16 row icon bitmap.
constexpr UINT kRowIcon = 201;
constexpr UINT kTextAddFiles = 10087;
constexpr UINT kTextOneFileRejected = 10016;
constexpr UINT kTextFilesRejected = 10019;
constexpr DWORD kAddFileFlags = OFN_ALLOWMULTISELECT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
constexpr std::size_t kFileBufferSize = 0x4000;

GLIB_WString Text(UINT id) {
  return USTR_UStringToWString(iUSTR_GetLocalizedString(id));
}

GLIB_WString FullPath(const GFIL_FileSpec& spec) {
  const GFIL_FileSystem* system = spec.FileSystemImplPtr();
  // The file system's platform spec is read as the full path string; no file system or no spec
  // gives an empty path.
  const auto* path = system ? static_cast<const GLIB_WString*>(system->PlatformSpecPtr()) : nullptr;
  return path ? *path : GLIB_WString();
}
}  // namespace

void WKRX_WarnRejectedFiles(HWND owner, int rejected) {
  // A single file uses fixed texts; any other count fills the plural text.
  if (rejected == 1) {
    WKRX_MessageDialog::ShowWarningById(WKRX_Ids::kTextInvalidFiles, kTextOneFileRejected,
                                        WKRX_Ids::kTextOneFileDetail, owner);
    return;
  }
  // A translated text is no printf format: only its "%i" takes the count.
  WKRX_MessageDialog::ShowWarning(
      Text(WKRX_Ids::kTextInvalidFiles),
      WKRX_RegistryText::FillNumbers(Text(kTextFilesRejected), {rejected}),
      Text(WKRX_Ids::kTextFilesDetail), owner);
}

bool WKRX_InitListBrowser(HWND list, const std::vector<WKRX_BrowserColumn>& columns) {
  // A 16x16, 8-bit image list with room for one image; without it no columns are added.
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR8, 1, 1);
  if (!images)
    return false;
  HBITMAP icon =
      static_cast<HBITMAP>(::LoadImageW(ATL::_AtlBaseModule.GetResourceInstance(),
                                        MAKEINTRESOURCEW(kRowIcon), IMAGE_BITMAP, 16, 16, 0));
  if (icon) {
    // The image list copies the bitmap, so the bitmap is deleted at once; when loading fails the
    // list has no icon.
    ImageList_Add(images, icon, nullptr);
    ::DeleteObject(icon);
  }
  // The list destroys its image list with itself (no LVS_SHAREIMAGELISTS).
  ListView_SetImageList(list, images, LVSIL_SMALL);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    GLIB_WString title = Text(columns[i].titleId);
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = columns[i].format;
    column.cx = columns[i].width;
    column.pszText = title.data();
    // Each column's subitem is its position in columns.
    column.iSubItem = static_cast<int>(i);
    ListView_InsertColumn(list, static_cast<int>(i), &column);
  }
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  return true;
}

void WKRX_PaintRowSwatch(HWND list, HDC dc, int row, COLORREF color, bool outline) {
  RECT icon = {};
  icon.left = LVIR_ICON;
  if (!::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(&icon)))
    return;
  // Shrinks the icon rectangle by one pixel top and bottom so the swatches of adjacent rows stay
  // apart.
  icon.top += 1;
  icon.bottom -= 1;
  // SaveDC and RestoreDC undo the background colour set below.
  const int saved = ::SaveDC(dc);
  // An opaque ExtTextOut with no text fills the rectangle with the background colour.
  if (outline) {
    HBRUSH frame = ::CreateSolidBrush(color);
    ::FrameRect(dc, &icon, frame);
    ::DeleteObject(frame);
  } else {
    ::SetBkColor(dc, color);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &icon, nullptr, 0, nullptr);
  }
  ::RestoreDC(dc, saved);
}

WKRX_AddedFiles WKRX_AddPreviewFiles(HWND owner, bool fullInit) {
  WKRX_AddedFiles added;
  // Pairs of name and patterns, each ended by a null, the literal's own null ending the list.
  static const wchar_t kFilter[] = L"Preview File\0*.PRV;*.KRX\0Tessaro TIFF\0*.TIF\0";
  const GLIB_WString title = Text(kTextAddFiles);
  // Opens in the last folder used.
  WTLU_GetFileDialog dialog(nullptr, title.c_str(), WKRX_Preferences::sm_PreviousFolderPath.c_str(),
                            kFilter, nullptr, kAddFileFlags, kFileBufferSize);
  GFIL_FileSpecVector files;
  try {
    if (dialog.DoModal(owner) != IDOK)
      return added;
    dialog.GetFileSpecs(files);
  } catch (const WTLU_Exception& failure) {
    // The selection did not fit the dialog's buffer, or the dialog failed: nothing is added.
    WKRX_MessageDialog::ShowWarning(title, GLIB_WString(failure.message()), GLIB_WString(), owner);
    return added;
  }
  // chosen is true once the user confirmed, even if every file is then rejected.
  added.chosen = true;
  if (!files.empty())
    added.firstFolder = FullPath(files.front().Parent());
  int rejected = 0;
  for (const GFIL_FileSpec& spec : files) {
    // Each file is read now; a null result counts as rejected.
    std::unique_ptr<IMPN_Separation> separation = CKRX_ReadSeparation(spec, fullInit);
    if (separation)
      added.separations.push_back(std::move(separation));
    else
      ++rejected;
  }
  // One warning covers all rejected files.
  if (rejected > 0)
    WKRX_WarnRejectedFiles(owner, rejected);
  return added;
}

GLIB_WString WKRX_FolderPathOf(const GFIL_FileSpec& file) {
  // The file's parent folder as a full path, empty when it has none.
  return FullPath(file.Parent());
}
