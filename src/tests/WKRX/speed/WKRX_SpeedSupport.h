// What the Windows speed programs share: a bitmap surface to paint into, the median of timed
// runs, and a sheet of four banded plates written for the run.
#pragma once

#include "IMPN/IMPN_Sheet.h"

#include "PreviewFileWriter.h"
#include "SpecFromPath.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A 32-bit top-down bitmap in a memory context, as a window's surface is.
class WKRX_SpeedCanvas {
public:
  WKRX_SpeedCanvas(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    m_DC = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    m_Bitmap = CreateDIBSection(m_DC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_Previous = SelectObject(m_DC, m_Bitmap);
  }
  ~WKRX_SpeedCanvas() {
    SelectObject(m_DC, m_Previous);
    DeleteObject(m_Bitmap);
    DeleteDC(m_DC);
  }
  WKRX_SpeedCanvas(const WKRX_SpeedCanvas&) = delete;
  WKRX_SpeedCanvas& operator=(const WKRX_SpeedCanvas&) = delete;

  HDC DC() const { return m_DC; }
  bool IsValid() const { return m_Bitmap != nullptr; }

private:
  HDC m_DC = nullptr;
  HBITMAP m_Bitmap = nullptr;
  HGDIOBJ m_Previous = nullptr;
};

// Milliseconds per call of the median run; each run calls the work `repeats` times, for work
// that alone is below the clock's grain.
inline double WKRX_MedianMilliseconds(int runs, const std::function<void()>& work,
                                      int repeats = 1) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    for (int r = 0; r < repeats; ++r)
      work();
    GdiFlush();
    QueryPerformanceCounter(&end);
    times.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                    static_cast<double>(frequency.QuadPart) / repeats);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Four plates, each inked (and its thumbnail shaded) in bands of its own, so that every tile
// holds several ink sets; written to temporary files named after the stem.
inline IMPN_Sheet* WKRX_MakeBandedSheet(std::uint32_t width, std::uint32_t length,
                                        const std::string& fileStem) {
  static const char* const kInks[] = {"Cyan", "Magenta", "Yellow", "Black"};
  GFIL_FileSpecVector front;
  for (int plate = 0; plate < 4; ++plate) {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(width, length, 8);
    file.job.inkName = kInks[plate];
    file.job.color = static_cast<std::uint16_t>(1 + plate);
    const std::uint32_t period = 37 + 16 * static_cast<std::uint32_t>(plate);
    file.image.bits = [period](std::uint32_t x, std::uint32_t y) {
      return (x + 2 * y) % period < period / 2;
    };
    file.thumbnail.grey = [period](std::uint32_t x, std::uint32_t y) -> std::uint8_t {
      return (x + y) % period < period / 2 ? 255 : 0;
    };
    const std::string path =
        PreviewFixture::TempFilePath(fileStem + "_" + std::to_string(plate) + ".tif");
    PreviewFixture::Write(path, file);
    front.push_back(PreviewFixture::SpecFromPath(path));
  }
  GFIL_FileSpecVector back;
  return new IMPN_Sheet(front, back);
}
