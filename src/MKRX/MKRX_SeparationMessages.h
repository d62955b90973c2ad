// What the separation panels and their views tell the sheet view, each other and the sheet
// panel. Each message copies its payload; a message lives only for its broadcast.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "IMPN/IMPN_SurfaceRecords.h"

class MKRX_SeparationPanel;

// A separation's visibility or transparency changed.
class MKRX_SeparationStateChangedMessage : public GLIB_Message {
public:
  GLIB_String AsString() const override { return "MKRX_SeparationStateChangedMessage"; }
};

// The panel whose state the other panels of its surface take, or take the opposite of.
class iMKRX_PivotMessage : public GLIB_Message {
public:
  explicit iMKRX_PivotMessage(MKRX_SeparationPanel const* pivot) : m_Pivot(pivot) {}
  MKRX_SeparationPanel const* GetPivot() const { return m_Pivot; }

private:
  MKRX_SeparationPanel const* m_Pivot;
};

class MKRX_SeparationStateEqualToPivotMessage : public iMKRX_PivotMessage {
public:
  using iMKRX_PivotMessage::iMKRX_PivotMessage;
  GLIB_String AsString() const override { return "MKRX_SeparationStateEqualToPivotMessage"; }
};

class MKRX_SeparationStateOppositeToPivotMessage : public iMKRX_PivotMessage {
public:
  using iMKRX_PivotMessage::iMKRX_PivotMessage;
  GLIB_String AsString() const override { return "MKRX_SeparationStateOppositeToPivotMessage"; }
};

// The text index every panel of both surfaces is to show.
class MKRX_SeparationTextEqualToPivotMessage : public GLIB_Message {
public:
  explicit MKRX_SeparationTextEqualToPivotMessage(unsigned long index) : m_Index(index) {}
  unsigned long GetIndex() const { return m_Index; }
  GLIB_String AsString() const override { return "MKRX_SeparationTextEqualToPivotMessage"; }

private:
  unsigned long m_Index;
};

// A separation's display ink (colour or opacity) changed.
class MKRX_SeparationInkChangedMessage : public GLIB_Message {
public:
  GLIB_String AsString() const override { return "MKRX_SeparationInkChangedMessage"; }
};

// An ink without a recipe got one in the user colour database.
class MKRX_SeparationActualInkChangedMessage : public GLIB_Message {
public:
  GLIB_String AsString() const override { return "MKRX_SeparationActualInkChangedMessage"; }
};

// A surface's separations in their new order, top panel first.
class MKRX_SeparationLayDownOrderChangedMessage : public GLIB_Message {
public:
  explicit MKRX_SeparationLayDownOrderChangedMessage(IMPN_LayDownOrder order)
      : m_Order(std::move(order)) {}
  IMPN_LayDownOrder const& GetOrder() const { return m_Order; }
  GLIB_String AsString() const override { return "MKRX_SeparationLayDownOrderChangedMessage"; }

private:
  IMPN_LayDownOrder m_Order;
};

class MKRX_CheckForMatchingVersionProfileMessage : public GLIB_Message {
public:
  GLIB_String AsString() const override { return "MKRX_CheckForMatchingVersionProfileMessage"; }
};

class MKRX_RefreshInkDensityDisplayMessage : public GLIB_Message {
public:
  GLIB_String AsString() const override { return "MKRX_RefreshInkDensityDisplayMessage"; }
};
