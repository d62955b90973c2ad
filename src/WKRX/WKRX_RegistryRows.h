// The rows of the job browser's tree, one class per level of the job tree: imposition (job),
// signature, sheet (a "Web"), surface and separation. A row keeps its job node (owned by the
// browser's registry), hands it to each of its cells, inserts the rows of the node's children and
// compares itself with a sibling through the nodes. UI thread only.
#pragma once

#include "IMPN/IMPN_Node.h"
#include "WMCT/WMCT_RowBase.h"

#include <memory>

class IMPN_Imposition;
class IMPN_Separation;
class IMPN_Sheet;
class IMPN_Signature;
class IMPN_Surface;
class WKRX_RegistryCell;

// Row kinds; a kind is also the row's level in the tree.
enum : int {
  kWKRX_ImpositionRow = 0,
  kWKRX_SignatureRow = 1,
  kWKRX_SheetRow = 2,
  kWKRX_SurfaceRow = 3,
  kWKRX_SeparationRow = 4
};

class WKRX_RegistryItem : public WMCT_RowBase {
public:
  // Sign of the nodes' comparison by the key of the header position: Details 1, Print Time 2,
  // Resolution the resolution key, anything else the name; 0 against a row of another family.
  int Compare(const WMCT_RowBase& other, int column) const override;

  virtual void SetSeparation(IMPN_Separation*) {}
  virtual void SetSurface(IMPN_Surface*) {}
  virtual void SetSheet(IMPN_Sheet*) {}
  virtual void SetSignature(IMPN_Signature*) {}
  virtual void SetImposition(IMPN_Imposition*) {}
  virtual IMPN_Node* GetNode() const = 0;
  // Inserts one row per child node under item, each with its node and check picture, and below
  // them their own children.
  virtual void InsertChildren(WMCT_MultiColumnTreeCtrl& control, const WMCT_TreeItem& item) = 0;
  virtual int GetLevel() const = 0;

  // The sort key behind a header position.
  static IMPN_Node::SortKey SortKeyOf(int column);

protected:
  // Calls setter on the cell of every column of the row.
  template <class Setter>
  void ForEachCell(Setter&& setter) const;
  // Inserts a row of kind under parent for child, then its children.
  template <class Node>
  static void InsertChild(WMCT_MultiColumnTreeCtrl& control, const WMCT_TreeItem& parent, int kind,
                          Node* child);
};

class WKRX_ImpositionItem : public WKRX_RegistryItem {
public:
  void SetImposition(IMPN_Imposition* imposition) override;
  IMPN_Node* GetNode() const override;
  void InsertChildren(WMCT_MultiColumnTreeCtrl& control, const WMCT_TreeItem& item) override;
  int GetLevel() const override { return kWKRX_ImpositionRow; }
  static std::unique_ptr<WMCT_RowBase> Create();

private:
  IMPN_Imposition* m_Node = nullptr;
};

class WKRX_SignatureItem : public WKRX_RegistryItem {
public:
  void SetSignature(IMPN_Signature* signature) override;
  IMPN_Node* GetNode() const override;
  void InsertChildren(WMCT_MultiColumnTreeCtrl& control, const WMCT_TreeItem& item) override;
  int GetLevel() const override { return kWKRX_SignatureRow; }
  static std::unique_ptr<WMCT_RowBase> Create();

private:
  IMPN_Signature* m_Node = nullptr;
};

class WKRX_SheetItem : public WKRX_RegistryItem {
public:
  void SetSheet(IMPN_Sheet* sheet) override;
  IMPN_Node* GetNode() const override;
  // The back surface's row first, then the front's; a surface without separations has none.
  void InsertChildren(WMCT_MultiColumnTreeCtrl& control, const WMCT_TreeItem& item) override;
  int GetLevel() const override { return kWKRX_SheetRow; }
  static std::unique_ptr<WMCT_RowBase> Create();

private:
  IMPN_Sheet* m_Node = nullptr;
};

class WKRX_SurfaceItem : public WKRX_RegistryItem {
public:
  void SetSurface(IMPN_Surface* surface) override;
  IMPN_Node* GetNode() const override;
  void InsertChildren(WMCT_MultiColumnTreeCtrl& control, const WMCT_TreeItem& item) override;
  int GetLevel() const override { return kWKRX_SurfaceRow; }
  static std::unique_ptr<WMCT_RowBase> Create();

private:
  IMPN_Surface* m_Node = nullptr;
};

class WKRX_SeparationItem : public WKRX_RegistryItem {
public:
  void SetSeparation(IMPN_Separation* separation) override;
  IMPN_Node* GetNode() const override;
  void InsertChildren(WMCT_MultiColumnTreeCtrl&, const WMCT_TreeItem&) override {}
  int GetLevel() const override { return kWKRX_SeparationRow; }
  static std::unique_ptr<WMCT_RowBase> Create();

private:
  IMPN_Separation* m_Node = nullptr;
};
