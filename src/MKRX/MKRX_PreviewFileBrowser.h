// The flat list of separations, one row per preview file: the file's name, its ink's swatch and
// name, and the job information read from the file, sortable by each. The add-files dialog's front
// and back lists and the ink coverage's lists are such lists. The list tells its owner through its
// dispatcher when rows are added, removed or re-sorted and when rows are selected or deselected.
// Main thread only.
#pragma once

#include "GFIL/GFIL_FileSpec.h"
#include "GLIB/GLIB_Message.h"
#include "PPXA/PPXA_DataBrowser.h"

#include <string>

class IMPN_Separation;

// The list's columns.
enum : DataBrowserPropertyID {
  kMKRX_FileNameColumn = 0x464E616D,       // 'FNam'
  kMKRX_InkSwatchColumn = 0x43537774,      // 'CSwt'
  kMKRX_InkNameColumn = 0x434E616D,        // 'CNam'
  kMKRX_JobTitleColumn = 0x5469746C,       // 'Titl'
  kMKRX_SignatureColumn = 0x53677472,      // 'Sgtr'
  kMKRX_SheetColumn = 0x57656223,          // 'Web#'
  kMKRX_PrintOrderColumn = 0x4F726472,     // 'Ordr'
  kMKRX_FileResolutionColumn = 0x52736C6E  // 'Rsln'
};

// One separation. A row made from a file the user added owns its separation; a row made from an
// existing sheet points into that sheet.
class MKRX_PreviewFileItem : public PPXA::DataBrowserItem {
public:
  MKRX_PreviewFileItem(IMPN_Separation* separation, bool owns);
  ~MKRX_PreviewFileItem() override;

  // Read only: every set request is refused.
  OSStatus GetSetData(DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                      Boolean setValue) override;
  // True when this row's key is greater than the other's; the list takes that as its sorts-before
  // test, so an increasing sort lists the greatest key first.
  bool CompareToItem(PPXA::DataBrowserItem const* other,
                     DataBrowserPropertyID property) const override;
  // Draws the ink swatch ('CSwt').
  OSStatus CustomDrawItem(DataBrowserPropertyID property, DataBrowserItemState itemState,
                          CGRect const& rect, CGContextRef context) override;

  GFIL_FileSpec GetFileSpec() const;
  IMPN_Separation* GetSeparation() const { return m_Separation; }
  // The file's colon-separated path; its name is what follows the last ':'.
  std::string const& GetClassicPath() const { return m_ClassicPath; }

private:
  // The order of the ink columns: process colours by their code, above the inks without one,
  // which go by name.
  bool InkIsGreater(MKRX_PreviewFileItem const& other) const;

  IMPN_Separation* m_Separation;
  bool m_OwnsSeparation;
  std::string m_ClassicPath;
};

class MKRX_PreviewFileBrowser : public PPXA::DataBrowser, public GLIB_MessageDispatcher {
public:
  const char* ClassName() const override { return "MKRX_PreviewFileBrowser"; }

  // A new top-level row for the separation; with owns, the row deletes it when it goes.
  void InsertSeparation(IMPN_Separation* separation, bool owns);

protected:
  // Rows added, removed or re-sorted and rows selected or deselected are broadcast.
  void ItemNotification(PPXA::DataBrowserItem* item, DataBrowserItemNotification message,
                        DataBrowserItemDataRef itemData) override;
};
