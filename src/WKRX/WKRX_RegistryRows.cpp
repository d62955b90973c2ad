/*
 * Builds the rows of the job tree control, one row class per level of the job. Each row keeps a
 * pointer to its node and passes that node to each of its cells through the setter for its kind.
 * It then inserts rows for the node's children, so one InsertChildren call on a top row fills the
 * whole subtree depth first. Compare orders sibling rows through their nodes' CompareTo, using the
 * key that SortKeyOf picks for the header position.
 */
#include "WKRX/WKRX_RegistryRows.h"

#include "IMPN/IMPN_Imposition.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Signature.h"
#include "IMPN/IMPN_Surface.h"
#include "WKRX/WKRX_RegistryCells.h"
#include "WKRX/WKRX_Utils.h"
#include "WMCT/WMCT_MultiColumnTreeCtrl.h"

namespace {

// Turns any int into -1, 0 or 1 without a branch: -7 gives 0 - 1 = -1, and 42 gives 1 - 0 = 1.
int Sign(int value) {
  return (value > 0) - (value < 0);
}

// The setter of a node's own kind, on a row or on a cell.
template <class Target>
void Give(Target& target, IMPN_Imposition* node) {
  target.SetImposition(node);
}
template <class Target>
void Give(Target& target, IMPN_Signature* node) {
  target.SetSignature(node);
}
template <class Target>
void Give(Target& target, IMPN_Sheet* node) {
  target.SetSheet(node);
}
template <class Target>
void Give(Target& target, IMPN_Surface* node) {
  target.SetSurface(node);
}
template <class Target>
void Give(Target& target, IMPN_Separation* node) {
  target.SetSeparation(node);
}

}  // namespace

// Positions 1 to 3 each have their own key. Position 0 and any other number fall to
// kIdentityOrder.
IMPN_Node::SortKey WKRX_RegistryItem::SortKeyOf(int column) {
  switch (column) {
    case 1:
      return IMPN_Node::kCountOrPrintOrder;
    case 2:
      return IMPN_Node::kPrintTime;
    case 3:
      // The Resolution column sorts by resolution, as on the Mac.
      return IMPN_Node::kResolution;
    default:
      return IMPN_Node::kIdentityOrder;
  }
}

int WKRX_RegistryItem::Compare(const WMCT_RowBase& other, int column) const {
  const auto* item = dynamic_cast<const WKRX_RegistryItem*>(&other);
  if (item == nullptr)
    return 0;
  // Sign folds whatever size CompareTo returns into -1, 0 or 1. Both rows must already have their
  // nodes, because GetNode is dereferenced without a check.
  return Sign(GetNode()->CompareTo(item->GetNode(), SortKeyOf(column)));
}

template <class Setter>
void WKRX_RegistryItem::ForEachCell(Setter&& setter) const {
  // The loop walks header positions and turns each into its column id, since cells are looked up
  // by id. A cell that is not a WKRX_RegistryCell is skipped.
  for (int position = 0; position < GetColumnCount(); ++position)
    if (auto* cell = dynamic_cast<WKRX_RegistryCell*>(Cell(GetColumnId(position))))
      setter(*cell);
}

template <class Node>
void WKRX_RegistryItem::InsertChild(WMCT_MultiColumnTreeCtrl& control, const WMCT_TreeItem& parent,
                                    int kind, Node* child) {
  // The row is inserted with empty text. TVI_LAST appends it, so sibling rows keep the order of
  // the node's child list.
  const WMCT_TreeItem item = control.InsertChildRow(L"", parent, kind, TVI_LAST);
  auto* row = dynamic_cast<WKRX_RegistryItem*>(control.GetRow(item.GetItem()));
  // If the control made a row of another class for this kind, the child and its whole subtree are
  // left out.
  if (row == nullptr)
    return;
  // The overload is picked by the child's static type: a sheet child calls SetSheet. On a row of
  // another level that call reaches the base's empty virtual, and the row keeps a null node.
  Give(*row, child);
  item.SetStateImage(WKRX_Utils::CheckStateToStateImage(child->GetSelectedState()));
  // Recursion goes one level down per call. It ends at separation rows, whose InsertChildren does
  // nothing.
  row->InsertChildren(control, item);
}

// Imposition.

std::unique_ptr<WMCT_RowBase> WKRX_ImpositionItem::Create() {
  return std::make_unique<WKRX_ImpositionItem>();
}

void WKRX_ImpositionItem::SetImposition(IMPN_Imposition* imposition) {
  // The node is stored before the cells get it, so GetNode is valid once the setter returns.
  m_Node = imposition;
  ForEachCell([imposition](WKRX_RegistryCell& cell) { Give(cell, imposition); });
}

IMPN_Node* WKRX_ImpositionItem::GetNode() const {
  return m_Node;
}

void WKRX_ImpositionItem::InsertChildren(WMCT_MultiColumnTreeCtrl& control,
                                         const WMCT_TreeItem& item) {
  // One signature row per signature, in list order, each filled with its own sheets below it.
  for (IMPN_Signature* signature : m_Node->GetSignatures())
    InsertChild(control, item, kWKRX_SignatureRow, signature);
}

// Signature.

std::unique_ptr<WMCT_RowBase> WKRX_SignatureItem::Create() {
  return std::make_unique<WKRX_SignatureItem>();
}

void WKRX_SignatureItem::SetSignature(IMPN_Signature* signature) {
  m_Node = signature;
  ForEachCell([signature](WKRX_RegistryCell& cell) { Give(cell, signature); });
}

IMPN_Node* WKRX_SignatureItem::GetNode() const {
  return m_Node;
}

void WKRX_SignatureItem::InsertChildren(WMCT_MultiColumnTreeCtrl& control,
                                        const WMCT_TreeItem& item) {
  for (IMPN_Sheet* sheet : m_Node->GetSheets())
    InsertChild(control, item, kWKRX_SheetRow, sheet);
}

// Sheet.

std::unique_ptr<WMCT_RowBase> WKRX_SheetItem::Create() {
  return std::make_unique<WKRX_SheetItem>();
}

void WKRX_SheetItem::SetSheet(IMPN_Sheet* sheet) {
  m_Node = sheet;
  ForEachCell([sheet](WKRX_RegistryCell& cell) { Give(cell, sheet); });
}

IMPN_Node* WKRX_SheetItem::GetNode() const {
  return m_Node;
}

void WKRX_SheetItem::InsertChildren(WMCT_MultiColumnTreeCtrl& control, const WMCT_TreeItem& item) {
  // The list holds the addresses of the two surfaces the sheet returns by reference, not copies.
  // The rows point at the sheet's own surfaces.
  for (IMPN_Surface* surface : {&m_Node->GetBackSurface(), &m_Node->GetFrontSurface()})
    if (surface->HasSeparations())
      InsertChild(control, item, kWKRX_SurfaceRow, surface);
}

// Surface.

std::unique_ptr<WMCT_RowBase> WKRX_SurfaceItem::Create() {
  return std::make_unique<WKRX_SurfaceItem>();
}

void WKRX_SurfaceItem::SetSurface(IMPN_Surface* surface) {
  m_Node = surface;
  ForEachCell([surface](WKRX_RegistryCell& cell) { Give(cell, surface); });
}

IMPN_Node* WKRX_SurfaceItem::GetNode() const {
  return m_Node;
}

void WKRX_SurfaceItem::InsertChildren(WMCT_MultiColumnTreeCtrl& control,
                                      const WMCT_TreeItem& item) {
  // Separation rows are the leaves: each is given its node and check picture and has no children.
  for (IMPN_Separation* separation : m_Node->GetSeparations())
    InsertChild(control, item, kWKRX_SeparationRow, separation);
}

// Separation.

std::unique_ptr<WMCT_RowBase> WKRX_SeparationItem::Create() {
  return std::make_unique<WKRX_SeparationItem>();
}

void WKRX_SeparationItem::SetSeparation(IMPN_Separation* separation) {
  m_Node = separation;
  ForEachCell([separation](WKRX_RegistryCell& cell) { Give(cell, separation); });
}

IMPN_Node* WKRX_SeparationItem::GetNode() const {
  return m_Node;
}
