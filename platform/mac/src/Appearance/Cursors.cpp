// Cursors of the Mac stand-in (see HIToolbox/Appearance.h): theme cursors by number, resource
// cursors from PNG files in the main bundle's resources.
#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFURL.h>
#include <CoreGraphics/CoreGraphics.h>
#include <HIToolbox/Appearance.h>

#include "iStandInAppearance.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

// This is what a resource cursor record points at: the resource type and id it was read from and
// the PNG's pixel size. DisposeCCursor deletes it along with its record.
struct StandIn_ResourceCursor {
  OSType type = 0;
  SInt16 id = 0;
  std::size_t width = 0, height = 0;
};

// This counts up for each handle NewCursorHandle gives out and down for each DisposeCCursor of a
// non-null handle.
std::atomic<long> standin_appearance::g_liveResourceCursors{0};

namespace {

constexpr OSType kColourCursor = 0x63727372;  // 'crsr'
constexpr OSType kPlainCursor = 0x43555253;   // 'CURS'

// g_Mutex guards g_Current, the cursor last set. Show and SetThemeCursor replace g_Current whole,
// and StandIn_CurrentCursor copies it.
std::mutex g_Mutex;
StandIn_CursorRecord g_Current;

// The cursor's image size from "<type>_<id>.png" in the main bundle's resources; false when the
// bundle lacks it or it is no PNG image.
bool ReadCursor(OSType type, SInt16 id, StandIn_ResourceCursor* cursor) {
  CFBundleRef bundle = CFBundleGetMainBundle();
  if (bundle == nullptr)
    return false;
  // The resource name comes from the type and id. For example, colour cursor 128 is looked up as
  // "crsr_128.png", and any other type uses the "CURS_" prefix.
  const std::string name =
      std::string(type == kColourCursor ? "crsr_" : "CURS_") + std::to_string(id);
  CFStringRef resource = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
  CFURLRef url =
      resource ? CFBundleCopyResourceURL(bundle, resource, CFSTR("png"), nullptr) : nullptr;
  if (resource)
    CFRelease(resource);
  if (url == nullptr)
    return false;
  CGDataProviderRef provider = CGDataProviderCreateWithURL(url);
  CFRelease(url);
  CGImageRef image = provider ? CGImageCreateWithPNGDataProvider(provider, nullptr, false,
                                                                 kCGRenderingIntentDefault)
                              : nullptr;
  CGDataProviderRelease(provider);
  if (image == nullptr)
    return false;
  cursor->type = type;
  cursor->id = id;
  // Only the size is kept. The image itself is released at once.
  cursor->width = CGImageGetWidth(image);
  cursor->height = CGImageGetHeight(image);
  CGImageRelease(image);
  return true;
}

// A handle (a pointer to a pointer) to a record that holds the cursor; null when it cannot be
// read.
template <class Record>
Record** NewCursorHandle(OSType type, SInt16 id) {
  // The cursor, record and handle cell are each held by a unique_ptr until all three exist. A
  // failed read or a throwing allocation then frees what was made. The releases at the end hand
  // ownership to the caller.
  auto cursor = std::make_unique<StandIn_ResourceCursor>();
  if (!ReadCursor(type, id, cursor.get()))
    return nullptr;
  auto record = std::make_unique<Record>();
  auto handle = std::make_unique<Record*>(record.get());
  record->cursor = cursor.release();
  record.release();
  ++standin_appearance::g_liveResourceCursors;
  return handle.release();
}

void Show(const StandIn_ResourceCursor& cursor) {
  std::lock_guard<std::mutex> lock(g_Mutex);
  // The record is reset first so that nothing of an earlier theme cursor remains. theme false
  // marks a resource cursor.
  g_Current = StandIn_CursorRecord{};
  g_Current.theme = false;
  g_Current.resourceType = cursor.type;
  g_Current.resourceID = cursor.id;
  g_Current.width = cursor.width;
  g_Current.height = cursor.height;
}

}  // namespace

OSStatus SetThemeCursor(ThemeCursor inCursor) {
  // Numbers above kThemePointingHandCursor answer paramErr and leave the current cursor as it was.
  if (inCursor > kThemePointingHandCursor)
    return paramErr;
  std::lock_guard<std::mutex> lock(g_Mutex);
  // The fresh record has only the theme number set.
  g_Current = StandIn_CursorRecord{};
  g_Current.themeCursor = inCursor;
  return noErr;
}

CCrsrHandle GetCCursor(SInt16 crsrID) {
  return NewCursorHandle<CCrsr>(kColourCursor, crsrID);
}

void SetCCursor(CCrsrHandle cCrsr) {
  // A null handle or an empty record is ignored, and the current cursor stays.
  if (cCrsr != nullptr && *cCrsr != nullptr)
    Show(*(*cCrsr)->cursor);
}

void DisposeCCursor(CCrsrHandle cCrsr) {
  if (cCrsr == nullptr)
    return;
  if (*cCrsr != nullptr) {
    // Frees in the reverse order of NewCursorHandle: the cursor, the record, then the handle cell.
    // The count drops even when the record pointer was null.
    delete (*cCrsr)->cursor;
    delete *cCrsr;
  }
  delete cCrsr;
  --standin_appearance::g_liveResourceCursors;
}

CursHandle GetCursor(SInt16 cursorID) {
  return NewCursorHandle<Cursor>(kPlainCursor, cursorID);
}

// This takes the record itself (*handle), not the handle. A null record or cursor is ignored.
void SetCursor(const Cursor* crsr) {
  if (crsr != nullptr && crsr->cursor != nullptr)
    Show(*crsr->cursor);
}

// Returns a copy taken under the lock, so the caller never sees a half-written record.
StandIn_CursorRecord StandIn_CurrentCursor() {
  std::lock_guard<std::mutex> lock(g_Mutex);
  return g_Current;
}
