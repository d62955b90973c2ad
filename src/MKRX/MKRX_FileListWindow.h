// The list of the files a job-browser scan rejected, each with its reason, under the report's
// message and the scanned folder's path. A plain document window that owns itself. Main thread
// only.
#pragma once

#include "GFIL/GFIL_FileSpec.h"
#include "MCTL/MCTL_Controls.h"
#include "PPXA/PPXA_DataBrowser.h"
#include "PPXA/PPXA_Window.h"

#include <PPx/PPxCommandDoers.h>

#include <string>
#include <vector>

// One rejected file: its name (the part of its classic path after the last ':') and the reason.
class MKRX_FileListItem : public PPXA::DataBrowserItem {
public:
  MKRX_FileListItem(std::string const& path, std::string const& details);

  OSStatus GetSetData(DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                      Boolean setValue) override;
  // True when this row's key is greater: the list sorts decreasing to show increasing names.
  bool CompareToItem(PPXA::DataBrowserItem const* other,
                     DataBrowserPropertyID property) const override;

  std::string const& FileName() const { return m_FileName; }
  std::string const& Details() const { return m_Details; }

private:
  std::string m_FileName;
  std::string m_Details;
};

class MKRX_FileListBrowser : public PPXA::DataBrowser {
public:
  const char* ClassName() const override { return "MKRX_FileListBrowser"; }
  void InsertFileItem(std::string const& path, std::string const& details);
};

class MKRX_FileListWindow : public PPXA::Window,
                            public PPx::CommandProcessDoer,
                            public PPx::CommandUpdateStatusDoer {
public:
  // Throws PPx::OSError when the nib window or one of its views is missing.
  MKRX_FileListWindow();
  const char* ClassName() const override { return "MKRX_FileListWindow"; }

  // Fills the window; the lists are copied into rows.
  void SetFileDetails(GFIL_FileSpecVector const& files, std::vector<std::string> const& reasons,
                      CFStringRef message);

  MKRX_FileListBrowser& GetBrowser() { return m_Browser; }
  MCTL_StaticText& GetMessageText() { return m_MessageText; }
  MCTL_StaticText& GetPathText() { return m_PathText; }

  // The window of a WindowRef; null for others.
  static MKRX_FileListWindow* GetObject(WindowRef window);

protected:
  OSStatus DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command, UInt32 keyModifiers,
                            UInt32 menuContext) override;
  OSStatus DoCommandUpdateStatus(PPx::SysCarbonEvent& event, HICommand& command,
                                 UInt32 menuContext) override;

private:
  void InstallHandlersOnWindow();
  void InitWindow();
  void FitReasons(std::vector<std::string> const& reasons);

  MKRX_FileListBrowser m_Browser;
  MCTL_StaticText m_MessageText;
  MCTL_StaticText m_PathText;
};
