/*
 * Opens TIFF files through libtiff and reads a private directory embedded in them beside the
 * standard tags. Open makes a TIFX_xtiff record and publishes it in thread-local state through an
 * OpeningScope. While that scope lasts, libtiff calls the tag extender DefaultDirectory at each
 * directory set-up; it hangs the record on the handle, merges the private field definitions and
 * routes tag setting through VSetField. VSetField parses the private values into the record's
 * directory. Messages reach the record through per-handle handlers, or through the thread-local
 * state and shared strings when the global handlers run.
 */
#include "TIFX/TIFX_KRXFile.h"

#include "GLIB/GLIB_Exception.h"
#include "TIFX/TIFX_StoredTile.h"
#include "TIFX/TIFX_xtiff.h"
#include "TIFX/iTIFX_Fields.h"
#include "TIFX/iTIFX_PrintDirectory.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

// The extender installed before ours, chained at the end of DefaultDirectory; null when there was
// none or it was ours.
void (*TIFX_KRXFile::sm_ParentExtender)(tiff*) = nullptr;
void (*TIFX_KRXFile::sm_ErrorHandler)(char const*, char const*, va_list) = nullptr;
void (*TIFX_KRXFile::sm_WarningHandler)(char const*, char const*, va_list) = nullptr;
// Guards the process-wide installs in SetCallbackFunctions, since libtiff keeps one extender and
// one handler pair for all handles.
std::once_flag TIFX_KRXFile::sm_CallbacksInstalled;
// Guards both last-message strings, which the global handlers may write from any thread.
std::mutex TIFX_KRXFile::sm_MessageMutex;
std::string TIFX_KRXFile::sm_LastErrorMessage;
std::string TIFX_KRXFile::sm_LastWarningMessage;

// The exported tag constants go straight to TIFFGetField, so each must equal the library's number.
static_assert(kTIFX_TagNewSubfileType == TIFFTAG_SUBFILETYPE &&
                  kTIFX_TagImageWidth == TIFFTAG_IMAGEWIDTH &&
                  kTIFX_TagImageLength == TIFFTAG_IMAGELENGTH &&
                  kTIFX_TagBitsPerSample == TIFFTAG_BITSPERSAMPLE &&
                  kTIFX_TagCompression == TIFFTAG_COMPRESSION &&
                  kTIFX_TagPhotometric == TIFFTAG_PHOTOMETRIC &&
                  kTIFX_TagOrientation == TIFFTAG_ORIENTATION &&
                  kTIFX_TagXResolution == TIFFTAG_XRESOLUTION &&
                  kTIFX_TagYResolution == TIFFTAG_YRESOLUTION &&
                  kTIFX_TagPlanarConfig == TIFFTAG_PLANARCONFIG &&
                  kTIFX_TagResolutionUnit == TIFFTAG_RESOLUTIONUNIT &&
                  kTIFX_TagTileWidth == TIFFTAG_TILEWIDTH &&
                  kTIFX_TagTileLength == TIFFTAG_TILELENGTH &&
                  kTIFX_TagInkNames == TIFFTAG_INKNAMES,
              "the exported tag numbers are the TIFF library's");

namespace {

// The record of the file this thread is opening: the tag extender hangs it on the new handle,
// and messages the library reports before the handle exists land in it. Handles this module
// did not open get no record and are left alone.
struct OpeningState {
  // Owned by the Open call that set it; the handle only gets a pointer.
  TIFX_xtiff* record = nullptr;
  // Set once the extender hangs the record on a handle, so a second handle created within the same
  // scope is not given it too.
  bool attached = false;
};
// Thread-local, so files opened at once on different threads each see their own record.
thread_local OpeningState t_Opening;

class OpeningScope {
public:
  // Saves the enclosing state and restores it on exit, so an open nested inside another gives the
  // outer one its record back.
  explicit OpeningScope(TIFX_xtiff* record) : m_Saved(t_Opening) { t_Opening = {record, false}; }
  ~OpeningScope() { t_Opening = m_Saved; }
  OpeningScope(OpeningScope const&) = delete;
  OpeningScope& operator=(OpeningScope const&) = delete;

private:
  OpeningState m_Saved;
};

// "[module] message", each part cut to the 1024-byte formatting buffer.
std::string FormatMessage(char const* module, char const* format, va_list args) {
  char buffer[1024];
  std::string text;
  // Without a module the message stands alone; with module "TIFFOpen" the text begins "[TIFFOpen]
  // ".
  if (module) {
    std::snprintf(buffer, sizeof buffer, "[%s] ", module);
    text = buffer;
  }
  // args is consumed here, so one va_list can be formatted only once.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  return text + buffer;
}

// A per-handle handler given to the open options with the record as its user data, so messages of
// one handle land in that handle's record; the non-zero result tells libtiff the message was
// handled.
int HandleError(TIFF*, void* record, char const* module, char const* format, va_list args) {
  static_cast<TIFX_xtiff*>(record)->LastErrorMessage = FormatMessage(module, format, args);
  return 1;
}

int HandleWarning(TIFF*, void* record, char const* module, char const* format, va_list args) {
  static_cast<TIFX_xtiff*>(record)->LastWarningMessage = FormatMessage(module, format, args);
  return 1;
}

// The error text without the module prefix, "[module] ".
std::string WithoutModule(std::string const& text) {
  // Only the first ']' counts: "[TIFFOpen] No such file" gives "No such file", and text without
  // ']' comes back whole.
  const std::size_t bracket = text.find(']');
  if (bracket == std::string::npos)
    return text;
  std::size_t start = bracket + 1;
  if (start < text.size() && text[start] == ' ')
    ++start;
  return text.substr(start);
}

TIFFFieldInfo const* FieldInfo() {
  // Built once, thread-safely, and kept for the process, since libtiff is handed a pointer into it
  // on every merge.
  static const std::vector<TIFFFieldInfo> info = [] {
    std::vector<TIFFFieldInfo> rows;
    for (iTIFX_FieldRow const& row : kTIFX_FieldTable) {
      // Arrays take the 32-bit count form: clip paths can be long.
      const short count = row.type == kTIFX_Ascii ? TIFF_VARIABLE
                          : row.variable          ? TIFF_VARIABLE2
                                                  : 1;
      // Read and write counts are equal, and row.passCount says whether a count precedes the
      // values in the variadic arguments.
      rows.push_back({row.tag, count, count, static_cast<TIFFDataType>(row.type), FIELD_CUSTOM, 1,
                      static_cast<unsigned char>(row.passCount), const_cast<char*>(row.name)});
    }
    return rows;
  }();
  return info.data();
}

// Null for any handle this module did not open.
TIFX_xtiff* RecordOf(TIFF* tif) {
  return static_cast<TIFX_xtiff*>(TIFFGetClientInfo(tif, kTIFX_ClientInfoKey));
}

// Acts at most once per directory, because DefaultDirectory clears the flag. The previous printdir
// is kept only if it is not already ours, so PrintDirectory never calls itself.
void InstallPrintHook(TIFF* tif, TIFX_xtiff* record) {
  if (record->Flags & kTIFX_PrintHookInstalled)
    return;
  TIFFTagMethods* methods = TIFFAccessTagMethods(tif);
  if (methods->printdir != TIFX_KRXFile::PrintDirectory)
    record->SavedPrintDir = methods->printdir;
  methods->printdir = TIFX_KRXFile::PrintDirectory;
  record->Flags |= kTIFX_PrintHookInstalled;
}

// The values of a field as the library passes them for the field's definition.
iTIFX_FieldValue ValueFromArguments(TIFFField const* field, va_list args) {
  iTIFX_FieldValue value;
  const TIFFDataType type = TIFFFieldDataType(field);
  if (type == TIFF_ASCII && !TIFFFieldPassCount(field)) {
    char const* text = va_arg(args, char const*);
    value.isText = true;
    value.text = text ? text : "";
    return value;
  }
  if (!TIFFFieldPassCount(field)) {
    switch (type) {
      case TIFF_FLOAT:
      case TIFF_DOUBLE:
      case TIFF_RATIONAL:
      case TIFF_SRATIONAL:
        value.isReal = true;
        value.reals.push_back(va_arg(args, double));
        break;
      case TIFF_LONG:
      case TIFF_SLONG:
        value.integers.push_back(va_arg(args, std::uint32_t));
        break;
      default:
        value.integers.push_back(static_cast<std::uint32_t>(va_arg(args, int)));
        break;
    }
    return value;
  }
  // The count is 32-bit only for TIFF_VARIABLE2 fields; other counted fields pass it as an int.
  const std::uint32_t count = TIFFFieldWriteCount(field) == TIFF_VARIABLE2
                                  ? va_arg(args, std::uint32_t)
                                  : static_cast<std::uint32_t>(va_arg(args, int));
  void const* data = va_arg(args, void const*);
  if (!data)
    return value;
  for (std::uint32_t i = 0; i < count; ++i) {
    switch (type) {
      case TIFF_SHORT:
        value.integers.push_back(static_cast<std::uint16_t const*>(data)[i]);
        break;
      case TIFF_SSHORT:
        value.integers.push_back(
            static_cast<std::uint32_t>(static_cast<std::int16_t const*>(data)[i]));
        break;
      case TIFF_LONG:
      case TIFF_SLONG:
        value.integers.push_back(static_cast<std::uint32_t const*>(data)[i]);
        break;
      case TIFF_FLOAT:
        value.isReal = true;
        value.reals.push_back(static_cast<float const*>(data)[i]);
        break;
      case TIFF_DOUBLE:
        value.isReal = true;
        value.reals.push_back(static_cast<double const*>(data)[i]);
        break;
      case TIFF_SBYTE:
        value.integers.push_back(
            static_cast<std::uint32_t>(static_cast<std::int8_t const*>(data)[i]));
        break;
      default:
        value.integers.push_back(static_cast<std::uint8_t const*>(data)[i]);
        break;
    }
  }
  return value;
}

// The file behind a handle, reached through the handle's own procedures.
class HandleByteSource : public iTIFX_ByteSource {
public:
  explicit HandleByteSource(TIFF* tif)
      : m_File(TIFFClientdata(tif)),
        m_Read(TIFFGetReadProc(tif)),
        m_Seek(TIFFGetSeekProc(tif)),
        m_Size(TIFFGetSizeProc(tif)) {}

  std::uint64_t Size() override { return m_Size(m_File); }

  bool Read(std::uint64_t offset, std::size_t size, std::uint8_t* out) override {
    // The position is saved and restored whether or not the read succeeds, so the library's own
    // reading carries on where it was.
    const toff_t here = m_Seek(m_File, 0, SEEK_CUR);
    // A failed seek or a short read both give false.
    bool ok = m_Seek(m_File, offset, SEEK_SET) == offset &&
              m_Read(m_File, out, static_cast<tmsize_t>(size)) == static_cast<tmsize_t>(size);
    m_Seek(m_File, here, SEEK_SET);
    return ok;
  }

private:
  thandle_t m_File;
  TIFFReadWriteProc m_Read;
  TIFFSeekProc m_Seek;
  TIFFSizeProc m_Size;
};

// A slot wide enough for whatever TIFFGetField writes for one argument.
union TagSlot {
  std::uint64_t u64;
  double d;
  void* p;
};

}  // namespace

// Installing the callbacks here puts them in place before any file is opened.
TIFX_KRXFile::TIFX_KRXFile(GFIL_FileSpec const& spec) : GFIL_FileSpec(spec) {
  SetCallbackFunctions();
}

// Copies only the file spec; the copy does not share the open handle.
TIFX_KRXFile::TIFX_KRXFile(TIFX_KRXFile const& other) : GFIL_FileSpec(other) {}

TIFX_KRXFile& TIFX_KRXFile::operator=(TIFX_KRXFile const& other) {
  if (this != &other) {
    // This object's own handle closes before it takes the other's spec, so no handle is shared.
    Close();
    GFIL_FileSpec::operator=(other);
  }
  return *this;
}

TIFX_KRXFile::~TIFX_KRXFile() {
  Close();
}

void TIFX_KRXFile::SetCallbackFunctions() {
  std::call_once(sm_CallbacksInstalled, [] {
    // Chaining back to ourselves would recurse, so that case is dropped.
    TIFFExtendProc parent = TIFFSetTagExtender(DefaultDirectory);
    sm_ParentExtender = parent == DefaultDirectory ? nullptr : parent;
    sm_ErrorHandler = TIFFSetErrorHandler(ErrorHandler);
    sm_WarningHandler = TIFFSetWarningHandler(WarningHandler);
  });
}

// Does nothing when already open. The record exists before the open, so the per-handle handlers
// and the extender, reached through the OpeningScope, can fill it while the handle is being
// opened.
void TIFX_KRXFile::Open() {
  if (m_IsOpen)
    return;
  SetCallbackFunctions();
  if (!HasSpec())
    throw TIFX_FileIOException(nullptr, "The file spec names no file.", __FILE__, __LINE__);
  auto record = std::make_unique<TIFX_xtiff>();
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, HandleError, record.get());
  TIFFOpenOptionsSetWarningHandlerExtR(options, HandleWarning, record.get());
  TIFF* tif = nullptr;
  std::string fileLayerError;
  {
    OpeningScope scope(record.get());
    try {
      // A GLIB_Exception from the file layer is held until the scope and options are cleaned up,
      // then thrown again as TIFX_FileIOException.
      tif = OpenHandle(options);
    } catch (GLIB_Exception const& e) {
      fileLayerError = e.NMessage();
    }
  }
  TIFFOpenOptionsFree(options);
  if (!fileLayerError.empty())
    throw TIFX_FileIOException(nullptr, fileLayerError.c_str(), __FILE__, __LINE__);
  if (!tif) {
    // The per-handle error handler left the reason in the record; the module prefix is stripped.
    const std::string text = WithoutModule(record->LastErrorMessage);
    throw TIFX_FileIOException(nullptr, text.c_str(), __FILE__, __LINE__);
  }
  // If the extender did not attach the record during the open, it is attached here so later hooks
  // find it.
  if (RecordOf(tif) != record.get())
    TIFFSetClientInfo(tif, record.get(), kTIFX_ClientInfoKey);
  m_TIFF = tif;
  m_Extension = std::move(record);
  // The size at open; ReadableTileSize refuses tiles once the file's size differs from it.
  m_OpenSize = CurrentSize();
  m_IsOpen = true;
  // libtiff reads the first directory on open, so index 0 is current.
  m_DirectoryIndex = 0;
  RefreshDirectory();
}

void TIFX_KRXFile::Close() {
  if (!m_IsOpen)
    return;
  // The handle goes first, since its hooks reach the record through its client info.
  TIFFClose(m_TIFF);
  m_TIFF = nullptr;
  m_Extension.reset();
  m_CurrentDirectory = nullptr;
  m_DirectoryIndex = kUnknownDirectory;
  m_IsOpen = false;
}

std::uint64_t TIFX_KRXFile::CurrentSize() const {
  return TIFFGetSizeProc(m_TIFF)(TIFFClientdata(m_TIFF));
}

void TIFX_KRXFile::RequireOpen() const {
  if (!m_IsOpen)
    throw TIFX_FileIOException(nullptr, "The file is not open.", __FILE__, __LINE__);
}

// Points into the record, which the extender resets and VSetField fills at every directory read,
// so there is no copy to refresh.
void TIFX_KRXFile::RefreshDirectory() {
  m_CurrentDirectory = &m_Extension->Directory;
}

// Returns libtiff's result, zero on failure.
int TIFX_KRXFile::SetDirectory(unsigned short index) {
  RequireOpen();
  const int result = TIFFSetDirectory(m_TIFF, index);
  // After a failed selection the library may hold a half-read directory: the next selection
  // must read again whatever it asks for.
  m_DirectoryIndex = result ? index : kUnknownDirectory;
  RefreshDirectory();
  return result;
}

int TIFX_KRXFile::SelectDirectoryIfNeeded(unsigned short index) {
  RequireOpen();
  // Reads again only when a different or unknown directory is asked for.
  return m_DirectoryIndex == index ? 1 : SetDirectory(index);
}

// True only when all twelve standard tags read back and the private directory was parsed for this
// directory.
bool TIFX_KRXFile::DirectoryIsComplete() {
  static const std::uint32_t kRequired[] = {
      kTIFX_TagImageWidth,  kTIFX_TagImageLength, kTIFX_TagTileWidth,      kTIFX_TagTileLength,
      kTIFX_TagXResolution, kTIFX_TagYResolution, kTIFX_TagResolutionUnit, kTIFX_TagBitsPerSample,
      kTIFX_TagCompression, kTIFX_TagPhotometric, kTIFX_TagOrientation,    kTIFX_TagPlanarConfig};
  for (std::uint32_t tag : kRequired) {
    TagSlot a{}, b{}, c{};
    if (!TIFFGetField(m_TIFF, tag, &a, &b, &c))
      return false;
  }
  return m_Extension->NoltIFDPresent;
}

bool TIFX_KRXFile::ThumbnailPasses() {
  TagSlot a{}, b{}, c{};
  return DirectoryIsComplete() && TIFFGetField(m_TIFF, kTIFX_TagNewSubfileType, &a, &b, &c) &&
         GetTag<std::uint16_t>(kTIFX_TagBitsPerSample) == 8 &&
         GetTag<std::uint16_t>(kTIFX_TagPhotometric) == PHOTOMETRIC_MINISWHITE &&
         GetTag<std::uint32_t>(kTIFX_TagTileWidth) == 512 &&
         GetTag<std::uint32_t>(kTIFX_TagTileLength) == 512;
}

// Rejects empty or oversized images and zero tile sides, then requires kTableBytesPerTile bytes of
// file per tile. For example, a 1300 by 600 image in 512 tiles needs 3 × 2 = 6 tiles, so the file
// must hold at least 6 × kTableBytesPerTile bytes. Tile sides are 64-bit, so width + tileWidth - 1
// cannot overflow.
bool TIFX_KRXFile::SizeFits(std::uint32_t maxWidth, std::uint32_t maxLength) {
  const std::uint32_t width = GetTag<std::uint32_t>(kTIFX_TagImageWidth);
  const std::uint32_t length = GetTag<std::uint32_t>(kTIFX_TagImageLength);
  const std::uint64_t tileWidth = GetTag<std::uint32_t>(kTIFX_TagTileWidth);
  const std::uint64_t tileLength = GetTag<std::uint32_t>(kTIFX_TagTileLength);
  if (width == 0 || length == 0 || width > maxWidth || length > maxLength || tileWidth == 0 ||
      tileLength == 0)
    return false;
  const std::uint64_t tiles =
      (width + tileWidth - 1) / tileWidth * ((length + tileLength - 1) / tileLength);
  const toff_t fileSize = TIFFGetSizeProc(m_TIFF)(TIFFClientdata(m_TIFF));
  // A size procedure returning -1 means the size is unknown, which fails.
  return fileSize != static_cast<toff_t>(-1) && tiles <= fileSize / kTableBytesPerTile;
}

// The image directory must be 1-bit, min-is-white, in 512 by 512 tiles and no larger than
// kMaxSide. The thumbnail must pass ThumbnailPasses and fit the image divided by the private
// Scale. A missing tag makes the file invalid, and a directory that was known before the call is
// selected again afterwards.
bool TIFX_KRXFile::IsValid() {
  RequireOpen();
  const unsigned short remembered = m_DirectoryIndex;
  bool valid = false;
  try {
    SelectImageDirectory();
    // Comparing m_DirectoryIndex confirms that the selection itself succeeded.
    const bool imagePasses =
        m_DirectoryIndex == kImageDirectory && DirectoryIsComplete() &&
        GetTag<std::uint16_t>(kTIFX_TagBitsPerSample) == 1 &&
        GetTag<std::uint16_t>(kTIFX_TagPhotometric) == PHOTOMETRIC_MINISWHITE &&
        GetTag<std::uint32_t>(kTIFX_TagTileWidth) == 512 &&
        GetTag<std::uint32_t>(kTIFX_TagTileLength) == 512 && SizeFits(kMaxSide, kMaxSide);
    if (imagePasses) {
      const std::uint64_t width = GetTag<std::uint32_t>(kTIFX_TagImageWidth);
      const std::uint64_t length = GetTag<std::uint32_t>(kTIFX_TagImageLength);
      // The thumbnail is IFD 1 when that is 8-bit, else IFD 2.
      bool selected = SetDirectory(1) != 0;
      if (!selected || GetTag<std::uint16_t>(kTIFX_TagBitsPerSample) != 8)
        selected = SetDirectory(2) != 0;
      if (selected && ThumbnailPasses()) {
        // 1 : Scale of the image, with a pixel to spare for the writer's rounding.
        const std::uint64_t scale = std::max<std::uint64_t>(GetPrivateDirectory().Scale, 1);
        valid = SizeFits(static_cast<std::uint32_t>((width + scale - 1) / scale + 1),
                         static_cast<std::uint32_t>((length + scale - 1) / scale + 1));
      }
    }
  } catch (TIFX_TagNotFoundException const&) {
    valid = false;
  }
  if (remembered != kUnknownDirectory)
    SelectDirectoryIfNeeded(remembered);
  return valid;
}

namespace {

// libtiff writes a T at the start of the first slot, so copying sizeof(T) bytes from there reads
// it on either byte order. A missing tag throws TIFX_TagNotFoundException naming the tag and the
// current directory index.
template <class T>
T TagValue(TIFF* tif, std::uint32_t tag, unsigned short directory) {
  TagSlot a{}, b{}, c{};
  if (!TIFFGetField(tif, tag, &a, &b, &c))
    throw TIFX_TagNotFoundException(tag, directory, __FILE__, __LINE__);
  T value;
  std::memcpy(&value, &a, sizeof value);
  return value;
}

}  // namespace

// Each specialisation checks that the file is open and reads from the current directory.
template <>
std::uint32_t TIFX_KRXFile::GetTag<std::uint32_t>(std::uint32_t tag) {
  RequireOpen();
  return TagValue<std::uint32_t>(m_TIFF, tag, m_DirectoryIndex);
}

template <>
std::uint16_t TIFX_KRXFile::GetTag<std::uint16_t>(std::uint32_t tag) {
  RequireOpen();
  return TagValue<std::uint16_t>(m_TIFF, tag, m_DirectoryIndex);
}

template <>
float TIFX_KRXFile::GetTag<float>(std::uint32_t tag) {
  RequireOpen();
  return TagValue<float>(m_TIFF, tag, m_DirectoryIndex);
}

template <>
char const* TIFX_KRXFile::GetTag<char const*>(std::uint32_t tag) {
  RequireOpen();
  return TagValue<char const*>(m_TIFF, tag, m_DirectoryIndex);
}

// Throws when the current private directory lacks the field; the pointer is into the record's
// directory, which the next directory read resets.
std::uint16_t const* TIFX_KRXFile::GetCMYKEquivalent() const {
  TIFX_NoltDirectory const& directory = GetPrivateDirectory();
  if (!directory.FieldBitSet(NoltField::CMYKEquivalent))
    throw TIFX_TagNotFoundException(static_cast<unsigned>(NoltField::CMYKEquivalent),
                                    m_DirectoryIndex, __FILE__, __LINE__);
  return directory.CMYKEquivalent;
}

// Valid only while open, when it points into the record's directory.
TIFX_NoltDirectory const& TIFX_KRXFile::GetPrivateDirectory() const {
  RequireOpen();
  return *m_CurrentDirectory;
}

// Zero means no read: the tile size is unusable or bigger than the buffer, the coordinates fall
// outside the image, or the file's size changed since Open. The last case is reported through the
// handle's error handler, so it lands in the record's LastErrorMessage like the library's own
// errors.
std::uint64_t TIFX_KRXFile::ReadableTileSize(std::uint32_t x, std::uint32_t y,
                                             std::size_t bufferSize) {
  RequireOpen();
  const tmsize_t tileSize = TIFFTileSize(m_TIFF);
  if (tileSize <= 0 || static_cast<std::uint64_t>(tileSize) > bufferSize)
    return 0;
  if (!TIFFCheckTile(m_TIFF, x, y, 0, 0))
    return 0;
  if (CurrentSize() != m_OpenSize) {
    TIFFErrorExtR(m_TIFF, "ReadTile", "The file has changed since it was opened");
    return 0;
  }
  return static_cast<std::uint64_t>(tileSize);
}

// -1 when ReadableTileSize refuses, otherwise TIFFReadTile's result.
long TIFX_KRXFile::ReadTile(void* buffer, std::size_t bufferSize, std::uint32_t x,
                            std::uint32_t y) {
  if (ReadableTileSize(x, y, bufferSize) == 0)
    return -1;
  return static_cast<long>(TIFFReadTile(m_TIFF, buffer, x, y, 0, 0));
}

// Returns 1 when the tile's stored bytes were read into tile for TIFX_StoredTile to decode.
// Returns 0 when the caller should use ReadTile instead, and -1 when the tile cannot be read or
// the raw read came up short.
int TIFX_KRXFile::ReadStoredTile(std::uint32_t x, std::uint32_t y, std::size_t bufferSize,
                                 TIFX_StoredTile& tile) {
  const std::uint64_t tileSize = ReadableTileSize(x, y, bufferSize);
  if (tileSize == 0)
    return -1;
  std::uint16_t compression = COMPRESSION_NONE;
  std::uint16_t fillOrder = FILLORDER_MSB2LSB;
  std::uint16_t predictor = PREDICTOR_NONE;
  TIFFGetFieldDefaulted(m_TIFF, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(m_TIFF, TIFFTAG_FILLORDER, &fillOrder);
  // The predictor is read only for the deflate codecs.
  if (compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE)
    TIFFGetFieldDefaulted(m_TIFF, TIFFTAG_PREDICTOR, &predictor);
  // Reversed bits and predicted bytes are the library's to undo.
  if (!TIFX_StoredTile::Decodes(compression) || fillOrder != FILLORDER_MSB2LSB ||
      predictor != PREDICTOR_NONE)
    return 0;
  const std::uint32_t index = TIFFComputeTile(m_TIFF, x, y, 0, 0);
  const std::uint64_t stored = TIFFGetStrileByteCount(m_TIFF, index);
  // An empty or oversized count is left to the library's own judgement of the file.
  if (stored == 0 || stored > TIFX_StoredTile::MostStoredBytes(tileSize))
    return 0;
  tile.Prepare(compression, static_cast<std::size_t>(stored), static_cast<std::size_t>(tileSize));
  const tmsize_t read = TIFFReadRawTile(m_TIFF, index, tile.Bytes(), static_cast<tmsize_t>(stored));
  return read == static_cast<tmsize_t>(stored) ? 1 : -1;
}

// The global handler, for messages the library reports without a per-handle handler, as before a
// handle exists. The thread's opening record needs no lock, being thread-local; the shared string
// does.
void TIFX_KRXFile::ErrorHandler(char const* module, char const* format, va_list args) {
  const std::string text = FormatMessage(module, format, args);
  if (t_Opening.record)
    t_Opening.record->LastErrorMessage = text;
  std::lock_guard<std::mutex> lock(sm_MessageMutex);
  sm_LastErrorMessage = text;
}

void TIFX_KRXFile::WarningHandler(char const* module, char const* format, va_list args) {
  const std::string text = FormatMessage(module, format, args);
  if (t_Opening.record)
    t_Opening.record->LastWarningMessage = text;
  std::lock_guard<std::mutex> lock(sm_MessageMutex);
  sm_LastWarningMessage = text;
}

// The last message from any thread and any file, copied out under the lock.
std::string TIFX_KRXFile::LastErrorMessage() {
  std::lock_guard<std::mutex> lock(sm_MessageMutex);
  return sm_LastErrorMessage;
}

std::string TIFX_KRXFile::LastWarningMessage() {
  std::lock_guard<std::mutex> lock(sm_MessageMutex);
  return sm_LastWarningMessage;
}

// libtiff calls this at each directory set-up. The first call inside an OpeningScope hangs that
// scope's record on the new handle; later calls find the record through the client info. It then
// clears per-directory state, merges the private fields when missing, routes vsetfield through
// VSetField while keeping the previous one, and runs the parent extender last.
void TIFX_KRXFile::DefaultDirectory(tiff* tif) {
  TIFX_xtiff* record = RecordOf(tif);
  if (!record && t_Opening.record && !t_Opening.attached) {
    record = t_Opening.record;
    t_Opening.attached = true;
    TIFFSetClientInfo(tif, record, kTIFX_ClientInfoKey);
  }
  if (record) {
    // The library rebuilds its field list at every directory set-up.
    if (!TIFFFindField(tif, kTIFX_NoltIFDTag, TIFF_ANY))
      TIFFMergeFieldInfo(tif, FieldInfo(), kTIFX_FieldCount);
    record->Flags = 0;
    record->SavedPrintDir = nullptr;
    record->SavedVGetField = nullptr;
    record->NoltIFDPresent = false;
    record->Directory.Reset();
    TIFFTagMethods* methods = TIFFAccessTagMethods(tif);
    // The check keeps SavedVSetField from pointing at VSetField itself, which would loop.
    if (methods->vsetfield != VSetField) {
      record->SavedVSetField = methods->vsetfield;
      methods->vsetfield = VSetField;
    }
  }
  if (sm_ParentExtender)
    sm_ParentExtender(tif);
}

// Handles a tag here when its field row has a bit, or when it is the private directory tag. Any
// other tag goes to the saved vsetfield, or is refused when there is none. Returning 1 reports the
// tag as taken.
int TIFX_KRXFile::VSetField(tiff* tif, std::uint32_t tag, va_list args) {
  TIFX_xtiff* record = RecordOf(tif);
  if (!record)
    return 0;
  iTIFX_FieldRow const* row = iTIFX_FindRow(tag);
  TIFFField const* field = TIFFFieldWithTag(tif, tag);
  const bool ours = row && field && (row->bit >= 0 || tag == kTIFX_NoltIFDTag);
  if (!ours)
    return record->SavedVSetField ? record->SavedVSetField(tif, tag, args) : 0;

  if (tag == kTIFX_NoltIFDTag) {
    // A private directory tag defined without a count carries no block, so it is accepted and
    // ignored.
    if (!TIFFFieldPassCount(field))
      return 1;
    const std::uint32_t count = TIFFFieldWriteCount(field) == TIFF_VARIABLE2
                                    ? va_arg(args, std::uint32_t)
                                    : static_cast<std::uint32_t>(va_arg(args, int));
    std::uint8_t const* block = va_arg(args, std::uint8_t const*);
    HandleByteSource file(tif);
    // A null block or a failed parse leaves NoltIFDPresent false, which makes DirectoryIsComplete
    // fail.
    record->NoltIFDPresent =
        block && iTIFX_ParseEmbeddedDirectory(block, count, TIFFIsBigEndian(tif) != 0, file,
                                              record->Directory);
    // The print hook goes in when FieldSet[0] or FieldSet[1] is non-zero.
    if (record->Directory.FieldSet[0] || record->Directory.FieldSet[1])
      InstallPrintHook(tif, record);
    return 1;
  }
  if (iTIFX_ApplyField(record->Directory, tag, ValueFromArguments(field, args)))
    InstallPrintHook(tif, record);
  return 1;
}

// Prints the library's own listing through the saved printdir, then the private directory after
// it.
void TIFX_KRXFile::PrintDirectory(tiff* tif, FILE* out, long flags) {
  TIFX_xtiff* record = RecordOf(tif);
  if (!record)
    return;
  if (record->SavedPrintDir)
    record->SavedPrintDir(tif, out, flags);
  iTIFX_PrintNoltDirectory(record->Directory, out);
}
