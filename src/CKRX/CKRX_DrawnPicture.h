#pragma once

#include <optional>

// What a view drew last, kept so that a repaint asked for while nothing it shows has changed
// can be skipped. Picture holds every input of the drawing and compares with ==.
template <class Picture>
class CKRX_DrawnPicture {
public:
  // True before the first drawing, after Forget, and when now differs from the last drawing.
  bool Differs(const Picture& now) const { return !m_Drawn || !(*m_Drawn == now); }
  void Drew(const Picture& picture) { m_Drawn = picture; }
  // The view drew something else (or nothing): the next picture is new whatever it holds.
  void Forget() { m_Drawn.reset(); }

private:
  std::optional<Picture> m_Drawn;
};
