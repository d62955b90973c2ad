// Linked into the timed builds of the two programs, and only there: each time a sheet view starts
// on its picture it writes "begun SECONDS", and each time it has drawn all of it "drawn SECONDS",
// as a line of the file named by PROJ_PICTURE_REPORT, with the wall-clock time (seconds since
// 1970), so that the timing script outside tells how long a user waited.
#include "CKRX/CKRX_SheetView.h"
#include "WallSeconds.h"

#include <cstdio>
#include <cstdlib>

namespace {

class PictureReport final : public CKRX_PictureListener {
public:
  PictureReport() {
    char const* path = std::getenv("PROJ_PICTURE_REPORT");
    if (path == nullptr || *path == '\0')
      return;
    m_File = std::fopen(path, "a");
    if (m_File)
      CKRX_SheetView::SetPictureListener(this);
  }
  ~PictureReport() {
    CKRX_SheetView::SetPictureListener(nullptr);
    if (m_File)
      std::fclose(m_File);
  }
  PictureReport(PictureReport const&) = delete;
  PictureReport& operator=(PictureReport const&) = delete;

  void DrawingBegun() override { Write("begun"); }
  void PictureDrawn() override { Write("drawn"); }

private:
  void Write(char const* what) {
    std::fprintf(m_File, "%s %.6f\n", what, WallSeconds());
    std::fflush(m_File);
  }

  std::FILE* m_File = nullptr;
};

PictureReport const g_Report;

}  // namespace
