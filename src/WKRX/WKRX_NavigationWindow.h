// The navigation palette of a sheet window: the sheet's thumbnail, turned as the view shows the
// sheet, veiled except inside a frame that marks what the view shows. A click centres the frame
// there, a drag of the frame moves it and a band drawn elsewhere becomes the new frame; the frame
// hands each to the view. Positions cross between view and palette as fractions of the unturned
// image, so neither needs the other's scale.
#pragma once

#include "CKRX/CKRX_DrawnPicture.h"
#include "IMPN/IMPN_BitMap.h"
#include "IMPN/IMPN_Color.h"
#include "IMPN/IMPN_Geometry.h"
#include "IMPN/IMPN_SheetReference.h"
#include "WKRX/WKRX_ViewMessages.h"
#include "WKRX/WKRX_ViewTransform.h"

#include <windows.h>

#include <atlbase.h>
#include <atlgdi.h>
#include <atlwin.h>

#include <cstdint>
#include <vector>

#include "WTLA/win/DockingWindow.h"

class IMPN_Sheet;
class IMPN_ThumbnailImage;
class WKRX_SheetView;

// The palette's arithmetic, apart from its window.
namespace WKRX_Navigation {

// The thumbnail's extent turned: width and length exchanged at 90 and 270 degrees.
SIZE TurnedExtent(long width, long length, long rotation);
// A frame in turned-thumbnail coordinates mapped onto the upright thumbnail.
RECT UprightFrame(const RECT& frame, long width, long length, long rotation);
// Where the upright thumbnail lands on the turned picture, shifted by offset.
WKRX_ViewTransform ThumbnailTransform(long width, long length, long rotation, POINT offset);
// The turned thumbnail's offset in a client area: centred, halves rounded toward zero.
POINT CentringOffset(SIZE client, SIZE turned);
// The frame moved by (dx, dy) and kept inside extent: it stops at an edge with its size, and an
// axis along which it is larger than the extent does not move.
RECT MoveInside(const RECT& frame, long dx, long dy, SIZE extent);
// The frame from fractions (top, left, width, height) of a thumbnail of width x length.
RECT FrameFromFractions(const IMPN_RectT<double>& fractions, long width, long length);
// Constant alpha of a veil whose colour covers percent of what lies below.
BYTE VeilAlpha(int percent);

// Everything the palette's picture is drawn from: two equal pictures draw the same pixels.
struct Picture {
  const IMPN_Sheet* sheet = nullptr;
  // Both sides': a side's thumbnail is made again when older than it.
  std::uint32_t frontStamp = 0;
  std::uint32_t backStamp = 0;
  SIZE client = {0, 0};
  SIZE extent = {0, 0};
  RECT frame = {0, 0, 0, 0};
  long rotation = 0;
  bool frontShown = true;
  bool sideEmpty = false;
  bool pageEdges = false;
  bool pageNumbers = false;
  IMPN_RGBAColor8 screen;
  IMPN_RGBAColor8 frameColour;
  IMPN_RGBColor8 pageEdgeColour;

  bool operator==(const Picture& other) const;
};

}  // namespace WKRX_Navigation

class WKRX_NavigationWindow : public dockwins::CTitleDockingWindowImpl<WKRX_NavigationWindow> {
public:
  using CBase = dockwins::CTitleDockingWindowImpl<WKRX_NavigationWindow>;

  enum MouseMode {
    kMouseNone = 0,
    kMousePressed = 1,
    kMouseMovingFrame = 2,
    kMouseBand = 3
  };

  // The view's sheet, side, rotation and overlay switches; a view without a sheet clears it. The
  // view keeps the sheet: the frame gives the palette the view again whenever its sheet changes.
  void SetView(WKRX_SheetView& view);

  IMPN_Sheet* Sheet() const { return m_Sheet.Get(); }
  const RECT& ViewFrame() const { return m_ViewFrame; }
  long Rotation() const { return m_Rotation; }
  bool FrontShown() const { return m_FrontShown; }
  bool SideEmpty() const { return m_SideEmpty; }
  bool PageEdgesShown() const { return m_ShowPageEdges; }
  bool PageNumbersShown() const { return m_ShowPageNumbers; }
  int MouseMode() const { return m_MouseMode; }
  SIZE Extent() const { return SIZE{m_Width, m_Length}; }
  // Docked or floating, for the current rotation.
  SIZE PreferredSize() const;
  void GetMinMaxInfo(MINMAXINFO* info);

  // The picture into dc, as the paint draws it into its buffer.
  void DrawPicture(HDC dc, const RECT& client);
  // What the palette would now draw into its client area.
  WKRX_Navigation::Picture CurrentPicture(const RECT& client) const;

  BEGIN_MSG_MAP(WKRX_NavigationWindow)
  MESSAGE_HANDLER(WKRX_WM_VIEWFRAMECHANGED, OnViewFrameChanged)
  MESSAGE_HANDLER(WKRX_WM_ZOOMLEVELCHANGED, OnViewFrameChanged)
  MESSAGE_HANDLER(WKRX_WM_FRONTSIDESHOWN, OnSideShown)
  MESSAGE_HANDLER(WKRX_WM_BACKSIDESHOWN, OnSideShown)
  MESSAGE_HANDLER(WKRX_WM_PAGEEDGESSHOWN, OnOverlaySwitch)
  MESSAGE_HANDLER(WKRX_WM_PAGEEDGESHIDDEN, OnOverlaySwitch)
  MESSAGE_HANDLER(WKRX_WM_PAGENUMBERSSHOWN, OnOverlaySwitch)
  MESSAGE_HANDLER(WKRX_WM_PAGENUMBERSHIDDEN, OnOverlaySwitch)
  MESSAGE_HANDLER(WKRX_WM_SHEETCONTENTCHANGED, OnSheetContentChanged)
  MESSAGE_HANDLER(WKRX_WM_ROTATIONCHANGED, OnRotationChanged)
  MESSAGE_HANDLER(WM_ACTIVATE, OnActivate)
  MESSAGE_HANDLER(WM_CLOSE, OnClose)
  MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
  MESSAGE_HANDLER(WM_ERASEBKGND, OnAnswerOne)
  MESSAGE_HANDLER(WM_NCACTIVATE, OnAnswerOne)
  MESSAGE_HANDLER(WM_PAINT, OnPaint)
  MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
  MESSAGE_HANDLER(WM_SIZE, OnSize)
  MESSAGE_HANDLER(WM_LBUTTONDOWN, OnButtonDown)
  MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
  MESSAGE_HANDLER(WM_LBUTTONUP, OnButtonUp)
  CHAIN_MSG_MAP(CBase)
  END_MSG_MAP()

private:
  LRESULT OnViewFrameChanged(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnSideShown(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnOverlaySwitch(UINT message, WPARAM, LPARAM, BOOL&);
  LRESULT OnSheetContentChanged(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnRotationChanged(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnActivate(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnSetCursor(UINT, WPARAM, LPARAM lParam, BOOL& handled);
  LRESULT OnAnswerOne(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
  LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnButtonDown(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&);

  // Client point to turned-thumbnail coordinates.
  POINT ToThumbnail(POINT client) const;
  SIZE Turned() const;
  bool InsideThumbnail(POINT p) const;
  bool HasExtent() const { return m_Width > 0 && m_Length > 0; }
  void SideChanged();
  // The thumbnail of the side shown (the other side's when it is empty), rebuilt when older than
  // its surface; null when there is none.
  IMPN_ThumbnailImage* ShownThumbnail();
  // The picture at the palette's extent: the thumbnail's own bitmap when it has that size, else
  // a copy sampled to it, made again only when the thumbnail changes.
  const IMPN_BitMap& PictureAtExtent(const IMPN_BitMap& thumbnail);
  void DrawPages(HDC dc, const WKRX_ViewTransform& place);
  void ScrollViewToFrame();
  void ZoomViewToFrame();
  void Repaint();
  // Repaints unless the picture is the one last drawn: the view reports its frame on every paint.
  void RepaintWhenChanged();

  // Held while shown: the palette draws and regenerates its thumbnail until the next SetView.
  IMPN_SheetReference m_Sheet;
  double m_Reduction = 1.0;
  std::vector<std::uint8_t> m_Sampled;
  IMPN_BitMap m_SampledMap;
  const std::uint8_t* m_SampledFrom = nullptr;
  long m_SampledStamp = 0;
  long m_Width = 0;
  long m_Length = 0;
  RECT m_ViewFrame = {0, 0, 0, 0};
  long m_Rotation = 0;
  bool m_FrontShown = true;
  bool m_SideEmpty = false;
  bool m_ShowPageEdges = false;
  bool m_ShowPageNumbers = false;
  POINT m_Press = {-1, -1};
  POINT m_Last = {-1, -1};
  int m_MouseMode = kMouseNone;
  CKRX_DrawnPicture<WKRX_Navigation::Picture> m_Drawn;
};
