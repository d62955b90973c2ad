// The rows of the job browser's list: one class per level of the job tree. Each row shows one
// node of the list's registry (not owned) with a check box that ticks the node's whole subtree;
// its children are made each time it is opened. Main thread only.
#pragma once

#include "PPXA/PPXA_DataBrowser.h"
#include "UMAC/UMAC_IconRef.h"

#include <QD/QuickDraw.h>

#include <vector>

class IMPN_Imposition;
class IMPN_Node;
class IMPN_Separation;
class IMPN_Sheet;
class IMPN_Signature;
class IMPN_Surface;
class MKRX_RegistryBrowser;

// The list's columns.
enum : DataBrowserPropertyID {
  kMKRX_CheckColumn = 0x4368656B,      // 'Chek'
  kMKRX_ItemColumn = 0x4974656D,       // 'Item'
  kMKRX_InfoColumn = 0x496E666F,       // 'Info'
  kMKRX_PrintTimeColumn = 0x5072546D,  // 'PrTm'
  kMKRX_ResolutionColumn = 0x52736C6E  // 'Rsln'
};

class MKRX_RegistryItem : public PPXA::DataBrowserItem {
public:
  MKRX_RegistryItem(IMPN_Node* node, OSType iconType);
  ~MKRX_RegistryItem() override;

  OSStatus GetSetData(DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                      Boolean setValue) override;
  // By the job model's order of the column's key; true when this row's node comes first.
  bool CompareToItem(PPXA::DataBrowserItem const* other,
                     DataBrowserPropertyID property) const override;
  void HandleNotification(DataBrowserItemNotification message,
                          DataBrowserItemDataRef itemData) override;

  // Opens sheet windows for what is ticked below the row.
  virtual void OpenItem() = 0;
  virtual void AddChildrenToBrowser() = 0;
  virtual int GetType() const = 0;

  int GetSelectedState() const;
  IMPN_Node* GetNode() const { return m_Node; }
  MKRX_RegistryBrowser* GetRegistryBrowser() const;
  // Redraws this row and its ancestors, then every row below it.
  void UpdateSelections();

protected:
  static CFStringRef NewText(const char* text);
  OSStatus DrawInfoText(DataBrowserItemState itemState, CGRect const& rect, CGContextRef context,
                        CFStringRef text) const;
  // The icon of the given type and creator, or null when none is registered.
  static IconRef LookUpIcon(OSType iconType);
  // Plots a 16 x 16 icon at (x, y) of the flipped cell space.
  void PlotIcon(CGContextRef context, IconRef icon, CGFloat x, CGFloat y,
                DataBrowserItemState itemState) const;

private:
  void NotifyParentOfSelection(PPXA::DataBrowserItem* row);
  void NotifyChildrenOfSelection();
  void Tick();

  IMPN_Node* m_Node;
  UMAC_IconRef m_Icon;
};

class MKRX_ImpositionItem : public MKRX_RegistryItem {
public:
  explicit MKRX_ImpositionItem(IMPN_Imposition* job);
  OSStatus GetSetData(DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                      Boolean setValue) override;
  OSStatus CustomDrawItem(DataBrowserPropertyID property, DataBrowserItemState itemState,
                          CGRect const& rect, CGContextRef context) override;
  void OpenItem() override;
  void AddChildrenToBrowser() override;
  int GetType() const override { return 1; }

private:
  IMPN_Imposition* m_Job;
};

class MKRX_SignatureItem : public MKRX_RegistryItem {
public:
  explicit MKRX_SignatureItem(IMPN_Signature* signature);
  OSStatus GetSetData(DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                      Boolean setValue) override;
  OSStatus CustomDrawItem(DataBrowserPropertyID property, DataBrowserItemState itemState,
                          CGRect const& rect, CGContextRef context) override;
  void OpenItem() override;
  void AddChildrenToBrowser() override;
  int GetType() const override { return 2; }

private:
  IMPN_Signature* m_Signature;
};

class MKRX_SheetItem : public MKRX_RegistryItem {
public:
  struct InkSwatch {
    RGBColor color;
    bool unknown;
  };

  explicit MKRX_SheetItem(IMPN_Sheet* sheet);
  OSStatus GetSetData(DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                      Boolean setValue) override;
  OSStatus CustomDrawItem(DataBrowserPropertyID property, DataBrowserItemState itemState,
                          CGRect const& rect, CGContextRef context) override;
  void OpenItem() override;
  void AddChildrenToBrowser() override;
  int GetType() const override { return 3; }

  std::vector<InkSwatch> const& FrontSwatches() const { return m_FrontSwatches; }
  std::vector<InkSwatch> const& BackSwatches() const { return m_BackSwatches; }

private:
  void InitSheetInfo();
  static void DrawSwatches(CGContextRef context, std::vector<InkSwatch> const& swatches, CGFloat y);

  IMPN_Sheet* m_Sheet;
  UMAC_IconRef m_WorkStyleIcon;
  UMAC_IconRef m_OrientationIcon;
  bool m_IconsLookedUp = false;
  bool m_InksInitialised = false;
  std::vector<InkSwatch> m_FrontSwatches;
  std::vector<InkSwatch> m_BackSwatches;
};

class MKRX_SurfaceItem : public MKRX_RegistryItem {
public:
  MKRX_SurfaceItem(IMPN_Surface* surface, bool front);
  OSStatus GetSetData(DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                      Boolean setValue) override;
  OSStatus CustomDrawItem(DataBrowserPropertyID property, DataBrowserItemState itemState,
                          CGRect const& rect, CGContextRef context) override;
  void OpenItem() override {}
  void AddChildrenToBrowser() override;
  int GetType() const override { return 4; }

private:
  IMPN_Surface* m_Surface;
  bool m_Front;
};

class MKRX_SeparationItem : public MKRX_RegistryItem {
public:
  explicit MKRX_SeparationItem(IMPN_Separation* separation);
  OSStatus GetSetData(DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                      Boolean setValue) override;
  OSStatus CustomDrawItem(DataBrowserPropertyID property, DataBrowserItemState itemState,
                          CGRect const& rect, CGContextRef context) override;
  void OpenItem() override {}
  void AddChildrenToBrowser() override {}
  int GetType() const override { return 5; }

  // The '?Ink' icon of every separation row, looked up once.
  static IconRef UnknownInkIcon();

private:
  IMPN_Separation* m_Separation;
  UMAC_IconRef m_InkTypeIcon;
  bool m_InkTypeLookedUp = false;
};
