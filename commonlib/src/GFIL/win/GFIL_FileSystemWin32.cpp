/*
 * Implements the Win32 file system behind a spec with two pieces of state. m_FullPath is an
 * absolute, checked path that has no trailing backslash unless it is a drive root. m_Handle holds
 * the open file and is null when closed. The constructor expands and validates the path through
 * Normalise. Existence and type come from FindFirstFileW in QueryAttributes, and SystemPath gives
 * long paths the "\\?\" form before each system call. Create or Open sets the handle, which
 * sizing, reads, writes and flushing then use; every read and write first seeks with MoveTo.
 * Shared helpers sort system error codes into GFIL error codes.
 */
#include "GFIL/win/GFIL_FileSystemWin32.h"

#include "GFIL/win/GFIL_FileSpecWin32.h"
#include "GLIB/GLIB_LogMessage.h"
#include "GLIB/GLIB_New.h"
#include "GLIB/win/GLIB_WinUtil.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace {

GLIB_String Quoted(const GLIB_String& text) {
  return "\"" + text + "\"";
}

GLIB_String ErrorText(DWORD error) {
  return GLIB_GetWinErrorString(error);
}

GLIB_String LastErrorText() {
  return ErrorText(GetLastError());
}

bool IsReservedDeviceName(const GLIB_WString& name) {
  // The device is reserved whatever follows a dot (con.txt opens the console too).
  GLIB_WString base = name.substr(0, name.find(L'.'));
  // Trailing spaces are cut before the check, so "con .txt" counts as the console too.
  while (!base.empty() && base.back() == L' ')
    base.pop_back();
  GLIB_WString lower;
  for (wchar_t c : base)
    lower += static_cast<wchar_t>(std::towlower(c));
  if (lower == L"aux" || lower == L"con" || lower == L"prn" || lower == L"nul")
    return true;
  // For example, "COM1.log" reduces to "com1" and is reserved, while "com10" has five letters and
  // is not.
  return lower.size() == 4 &&
         (lower.compare(0, 3, L"lpt") == 0 || lower.compare(0, 3, L"com") == 0) &&
         std::iswdigit(lower[3]);
}

// Trailing backslashes go; a drive root keeps its one.
GLIB_WString WithoutTrailingBackslashes(GLIB_WString path) {
  // For example, "C:\dir\\" becomes "C:\dir", and "C:\\" shrinks to "C:" before getting back its
  // one backslash.
  while (!path.empty() && path.back() == L'\\')
    path.pop_back();
  if (path.size() == 2 && path[1] == L':')
    path += L'\\';
  return path;
}

// A drive root already ends in a backslash; a second one would make an empty component.
GLIB_WString WithSeparator(const GLIB_WString& folder) {
  bool endsInSeparator = !folder.empty() && folder.back() == L'\\';
  // For example, "C:\" becomes "C:\x" when a name is appended, and "C:\dir" becomes "C:\dir\x".
  return folder + (endsInSeparator ? L"" : L"\\");
}

// What CreateFileW is asked for, from the open flags Create and Open share.
struct OpenRequest {
  DWORD access = 0;
  DWORD share = 0;
  DWORD attributes = 0;
};

// Share bits are granted only with OPEN_SHARED and only for the kinds of access asked for, so an
// unshared open gets share 0, that is, exclusive access. Shared opens are hinted as random access;
// others as sequential scans.
OpenRequest RequestFor(unsigned long flags) {
  OpenRequest request;
  if (flags & GFIL_FileSystem::OPEN_READABLE)
    request.access |= GENERIC_READ;
  if (flags & GFIL_FileSystem::OPEN_WRITABLE)
    request.access |= GENERIC_WRITE;
  const bool shared = (flags & GFIL_FileSystem::OPEN_SHARED) != 0;
  if (shared) {
    if (flags & GFIL_FileSystem::OPEN_READABLE)
      request.share |= FILE_SHARE_READ;
    if (flags & GFIL_FileSystem::OPEN_WRITABLE)
      request.share |= FILE_SHARE_WRITE;
  }
  request.attributes = shared ? FILE_FLAG_RANDOM_ACCESS : FILE_FLAG_SEQUENTIAL_SCAN;
  return request;
}

// The failures every call naming a file can meet: it is missing, or someone else holds it.
void ThrowIfMissingOrBusy(DWORD error, const GLIB_String& path) {
  // Returns normally for any other error, so callers follow it with their own checks and a final
  // throw.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
    GFIL_THROW(GFIL_ERR_NOT_FOUND, "Unable to find the file " + path + "; " + ErrorText(error));
  if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
      error == ERROR_LOCK_VIOLATION)
    GFIL_THROW(GFIL_ERR_BUSY_OR_LOCKED,
               "The file " + path + " is busy or locked; " + ErrorText(error));
}

[[noreturn]] void ThrowUnknownFileError(const char* verb, DWORD error, const GLIB_String& path) {
  GFIL_THROW(GFIL_ERR_PLATFORM, GLIB_String("Unable to ") + verb + " the file " + path +
                                    ". An unknown error occured; " + ErrorText(error));
}

// The longest path the system takes, in the long form.
constexpr DWORD kLongestPath = 32767;
// Longer paths are handed over in the long form: CreateDirectoryW stops 12 short of MAX_PATH.
constexpr std::size_t kLongFormFrom = MAX_PATH - 12;

// GetFullPathNameW with room for the longest path; false when it fails or does not fit.
bool FullPathName(const GLIB_WString& path, GLIB_WString* full, std::size_t* filePart) {
  SetLastError(NO_ERROR);
  // With no buffer, the call returns the size needed including the terminating null, or 0 on
  // failure.
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  // The message names a reason also where the system gave none (an empty path).
  if (size == 0 && GetLastError() == NO_ERROR)
    SetLastError(ERROR_INVALID_NAME);
  // The size counts the terminator, so anything above 32768 cannot be a usable path.
  if (size > kLongestPath + 1)
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
  if (size == 0 || size > kLongestPath + 1)
    return false;
  std::vector<wchar_t> buffer(size);
  wchar_t* part = nullptr;
  DWORD length = GetFullPathNameW(path.c_str(), size, buffer.data(), &part);
  // On success the call returns the length without the terminator. A result not below the buffer
  // size means it did not fit, and that is treated as a failure.
  if (length == 0 || length >= size)
    return false;
  *full = GLIB_WString(buffer.data(), length);
  if (filePart)
    *filePart = part ? static_cast<std::size_t>(part - buffer.data()) : length;
  return true;
}

bool StartsWith(const GLIB_WString& text, const wchar_t* start) {
  return text.compare(0, std::wcslen(start), start) == 0;
}

// The plain form of a long-form path ("\\?\C:\x", "\\?\UNC\srv\sh"); others unchanged.
GLIB_WString WithoutLongPrefix(const GLIB_WString& path) {
  // The UNC prefix is tested first, since "\\?\UNC\" also starts with "\\?\" and would otherwise
  // leave "UNC\srv\sh".
  if (StartsWith(path, L"\\\\?\\UNC\\"))
    return L"\\\\" + path.substr(8);
  if (StartsWith(path, L"\\\\?\\"))
    return path.substr(4);
  return path;
}

}  // namespace

GFIL_FileSystemWin32::GFIL_FileSystemWin32(const wchar_t* path) : m_Handle(nullptr) {
  // A null path is expanded as an empty one, which FullPathName refuses, so the constructor
  // throws.
  Normalise(path ? path : L"");
}

void GFIL_FileSystemWin32::Normalise(const wchar_t* path) {
  GLIB_WString full;
  // The long prefix is removed before expansion, so the device check below does not reject every
  // long-form path.
  if (!FullPathName(WithoutLongPrefix(path), &full, nullptr))
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "The path " + Quoted(GLIB_WToNString(path)) +
                                      " cannot be expanded;" + LastErrorText());
  const GLIB_String shown = full.AsString();
  // Slashes become backslashes in place while each character is checked; `shown` keeps the
  // expanded text for the messages.
  for (wchar_t& c : full) {
    if (c == L'/')
      c = L'\\';
    if (c == L'<' || c == L'>' || c == L'*' || c == L'"' || c == L'|')
      GFIL_THROW(GFIL_ERR_BAD_SPEC, "The path " + Quoted(shown) +
                                        " contains the invalid character \"" +
                                        GLIB_WString(1, c).AsString() + "\"");
    if (c < 32) {
      char code[16];
      // Control characters are shown in hex, for example a tab as "0x9".
      std::snprintf(code, sizeof code, "%x", static_cast<unsigned>(c));
      GFIL_THROW(GFIL_ERR_BAD_SPEC, "The path " + Quoted(shown) +
                                        " contains the invalid character 0x" + GLIB_String(code));
    }
  }
  // Pipes, consoles and disks are no files: reading one could wait for ever.
  if (StartsWith(full, L"\\\\.\\") || StartsWith(full, L"\\\\?\\"))
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "The path " + Quoted(shown) + " names a device, not a file");
  for (std::size_t i = 0; i < full.size(); ++i) {
    // A colon is allowed only as the drive letter's, which rules out stream names such as
    // "C:\f.txt:s".
    if (full[i] == L':' && i != 1)
      GFIL_THROW(GFIL_ERR_BAD_SPEC, "The path " + Quoted(shown) + " cannot contain \":\"");
  }
  std::size_t start = 0;
  // A drive path must be a letter, a colon and a backslash, and its components start after "C:\".
  // A UNC path starts after its two backslashes, so the server and share names are checked as
  // components.
  if (full.size() > 1 && full[1] == L':') {
    if (!std::iswalpha(full[0]) || full.size() < 3 || full[2] != L'\\')
      GFIL_THROW(GFIL_ERR_BAD_SPEC,
                 "The path " + Quoted(shown) + " isn't using the \"[A-Z]:\\\" format");
    start = 3;
  } else if (!full.empty() && full[0] == L'\\') {
    if (full.size() < 2 || full[1] != L'\\')
      GFIL_THROW(GFIL_ERR_BAD_SPEC,
                 "The path " + Quoted(shown) + " isn't using the \"\\\" UNC format");
    start = 2;
  }
  while (true) {
    std::size_t end = full.find(L'\\', start);
    GLIB_WString component =
        full.substr(start, end == GLIB_WString::npos ? GLIB_WString::npos : end - start);
    // Only the last component may be empty, as for the drive root "C:\"; an empty name before any
    // backslash throws.
    if (end != GLIB_WString::npos && component.empty())
      GFIL_THROW(GFIL_ERR_BAD_SPEC, "The path " + Quoted(shown) +
                                        " contains an empty name component at pos " +
                                        GLIB_String(std::to_string(start)));
    if (!IsPlatformNameValid(component))
      GFIL_THROW(GFIL_ERR_BAD_SPEC, "The path " + Quoted(shown) +
                                        " contains an invalid name component " +
                                        Quoted(component.AsString()));
    if (end == GLIB_WString::npos)
      break;
    start = end + 1;
  }
  // The stored path keeps no trailing backslash except a drive root's one.
  m_FullPath = WithoutTrailingBackslashes(full);
}

GFIL_FileSystemWin32::~GFIL_FileSystemWin32() = default;

GLIB_WString GFIL_FileSystemWin32::SystemPath(const GLIB_WString& path) {
  // Paths shorter than kLongFormFrom, or already in long form, pass unchanged. Longer UNC paths
  // lose their leading "\\" under "\\?\UNC\"; others just get "\\?\" in front.
  if (path.size() < kLongFormFrom || StartsWith(path, L"\\\\?\\"))
    return path;
  if (StartsWith(path, L"\\\\"))
    return L"\\\\?\\UNC\\" + path.substr(2);
  return L"\\\\?\\" + path;
}

bool GFIL_FileSystemWin32::IsPlatformNameValid(const GLIB_WString& name) const {
  for (wchar_t c : name) {
    // A single name may also not hold ':', '/' or '\', so it can never span more than one level.
    if (c < 32 || GLIB_WString(L"<>*:/\"\\").find(c) != GLIB_WString::npos)
      return false;
  }
  return !IsReservedDeviceName(name);
}

bool GFIL_FileSystemWin32::QueryAttributes(const GLIB_WString& path, DWORD* attributes) {
  WIN32_FIND_DATAW data;
  // Finding the exact path gives that entry's own attributes.
  HANDLE find = FindFirstFileW(SystemPath(path).c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    if (attributes)
      *attributes = data.dwFileAttributes;
    FindClose(find);
    return true;
  }
  // Roots cannot be found by themselves; one that holds something is a folder.
  GLIB_WString pattern = path + (!path.empty() && path.back() == L'\\' ? L"*" : L"\\*");
  find = FindFirstFileW(SystemPath(pattern).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE)
    return false;
  if (attributes)
    *attributes = FILE_ATTRIBUTE_DIRECTORY;
  FindClose(find);
  return true;
}

const void* GFIL_FileSystemWin32::PlatformSpecPtr() const {
  return &m_FullPath;
}

void* GFIL_FileSystemWin32::PlatformHandle() const {
  return m_Handle;
}

bool GFIL_FileSystemWin32::HasFileSpec() const {
  return !m_FullPath.empty();
}

bool GFIL_FileSystemWin32::FileSpecExists() const {
  return QueryAttributes(m_FullPath, nullptr);
}

bool GFIL_FileSystemWin32::FileSpecIsAFolder() const {
  DWORD attributes = 0;
  return QueryAttributes(m_FullPath, &attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool GFIL_FileSystemWin32::FileSpecIsAFile() const {
  DWORD attributes = 0;
  return QueryAttributes(m_FullPath, &attributes) && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool GFIL_FileSystemWin32::FileSpecIsTheRoot() const {
  const GLIB_WString& p = m_FullPath;
  // A drive root is "C:\". A UNC path is a root when it has at most three backslashes, so
  // "\\srv\sh" is one and "\\srv\sh\d" is not.
  if (p.size() == 3 && std::iswalpha(p[0]) && p[1] == L':' && p[2] == L'\\')
    return true;
  if (p.size() >= 2 && p[0] == L'\\' && p[1] == L'\\') {
    std::size_t backslashes = 0;
    for (wchar_t c : p)
      backslashes += c == L'\\';
    return backslashes <= 3;
  }
  return false;
}

GLIB_WString GFIL_FileSystemWin32::SplitFullPath(std::size_t* filePart) const {
  GLIB_WString full;
  // The path is expanded again only to find where its last component starts.
  if (!FullPathName(m_FullPath, &full, filePart))
    GFIL_THROW(GFIL_ERR_BAD_SPEC, "The path " + Quoted(PathText()) +
                                      " cannot be divided into its parent and child parts; " +
                                      LastErrorText());
  return full;
}

GLIB_WString GFIL_FileSystemWin32::FileSpecName() const {
  // A root's name is its whole path, for example "C:\".
  if (FileSpecIsTheRoot())
    return m_FullPath;
  std::size_t filePart = 0;
  const GLIB_WString full = SplitFullPath(&filePart);
  return full.substr(filePart);
}

GFIL_FileSpec GFIL_FileSystemWin32::FileSpecParent() const {
  if (FileSpecIsTheRoot())
    GFIL_THROW(GFIL_ERR_BAD_SPEC,
               "The spec " + Quoted(PathText()) + " is the root object; cannot retrieve a parent.");
  std::size_t filePart = 0;
  const GLIB_WString full = SplitFullPath(&filePart);
  // The parent is the text before the last component with trailing backslashes dropped. For
  // example, "C:\dir\f.txt" gives "C:\dir", while "C:\f.txt" keeps "C:\".
  return GFIL_FileSpecWin32(WithoutTrailingBackslashes(full.substr(0, filePart)));
}

GLIB_WString GFIL_FileSystemWin32::ChildPath(const GLIB_WString& name) const {
  // A name with a separator or a reserved device name is refused, so the child is always exactly
  // one level below this folder.
  if (!IsPlatformNameValid(name))
    GFIL_THROW(GFIL_ERR_BAD_SPEC,
               "The name " + Quoted(name.AsString()) + " is invalid for the Win32 platform.");
  return WithSeparator(m_FullPath) + name;
}

bool GFIL_FileSystemWin32::FileSpecContains(const GLIB_WString& name) const {
  return QueryAttributes(ChildPath(name), nullptr);
}

GFIL_FileSpec GFIL_FileSystemWin32::FileSpecConcat(const GLIB_WString& name) const {
  return GFIL_FileSpecWin32(ChildPath(name));
}

void GFIL_FileSystemWin32::Create(unsigned long flags) {
  OpenRequest request = RequestFor(flags);
  // The temporary attribute is added only when creating a file, never when opening one.
  if (flags & CREATE_TEMPORARY)
    request.attributes |= FILE_ATTRIBUTE_TEMPORARY;
  HANDLE handle = CreateFileW(SystemPath(m_FullPath).c_str(), request.access, request.share,
                              nullptr, (flags & CREATE_OVERWRITE) ? CREATE_ALWAYS : CREATE_NEW,
                              request.attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    const GLIB_String path = Quoted(PathText());
    // Missing and busy cases throw first; only the remaining errors reach the checks that follow.
    ThrowIfMissingOrBusy(error, path);
    if (error == ERROR_FILE_EXISTS)
      GFIL_THROW(GFIL_ERR_ALREADY_EXISTS, "Unable to create the file " + path +
                                              " because it already exists; " + ErrorText(error));
    ThrowUnknownFileError("create", error, path);
  }
  m_Handle = handle;
  NoteCreateFlags(flags);
  NoteOpened(flags);
}

void GFIL_FileSystemWin32::Open(unsigned long flags) {
  OpenRequest request = RequestFor(flags);
  HANDLE handle = CreateFileW(SystemPath(m_FullPath).c_str(), request.access, request.share,
                              nullptr, OPEN_EXISTING, request.attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    const GLIB_String path = Quoted(PathText());
    ThrowIfMissingOrBusy(error, path);
    if (error == ERROR_INVALID_NAME)
      GFIL_THROW(GFIL_ERR_BAD_SPEC, "Invalid file name " + path + "; " + ErrorText(error));
    ThrowUnknownFileError("open", error, path);
  }
  m_Handle = handle;
  NoteOpened(flags);
}

void GFIL_FileSystemWin32::Close() {
  if (!IsOpen())
    return;
  // A failed close is only logged; the handle is cleared and the state closed either way.
  if (!CloseHandle(m_Handle)) {
    GLIB_String message = "CloseHandle() caused an internal error; " + LastErrorText();
    GLIB_LogMessage::Log(GLIB_SEVERITY_ERROR, message.c_str(), __FILE__, __LINE__);
  }
  m_Handle = nullptr;
  NoteClosed();
}

void GFIL_FileSystemWin32::RemoveFile() {
  // Every failure ends in a throw: missing, busy or unknown.
  if (DeleteFileW(SystemPath(m_FullPath).c_str()))
    return;
  DWORD error = GetLastError();
  const GLIB_String path = Quoted(PathText());
  ThrowIfMissingOrBusy(error, path);
  ThrowUnknownFileError("delete", error, path);
}

long long GFIL_FileSystemWin32::FileSize() const {
  DWORD high = 0;
  // The last error is cleared first because INVALID_FILE_SIZE can also be a real low word. For
  // example, a size of 0x1FFFFFFFF gives low 0xFFFFFFFF with high 1. The file must be open.
  SetLastError(NO_ERROR);
  DWORD low = GetFileSize(m_Handle, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
    GFIL_THROW(GFIL_ERR_PLATFORM, "An unknown error occured; " + LastErrorText());
  // The high word is shifted up 32 bits and combined with the low word.
  return static_cast<long long>((static_cast<unsigned long long>(high) << 32) | low);
}

void GFIL_FileSystemWin32::MoveTo(const long long& offset) const {
  // A negative offset converts to a value above 2^63, so it is logged as fatal here; the seek
  // still follows.
  if (static_cast<unsigned long long>(offset) > (1ULL << 63))
    GLIB_LogMessage::Log(GLIB_SEVERITY_FATAL, "Win32 cannot support file offsets greater than 2^63",
                         __FILE__, __LINE__);
  auto position = static_cast<unsigned long long>(offset);
  // The offset is split into two 32-bit halves; for example 0x100000010 gives low 0x10 and high 1.
  LONG high = static_cast<LONG>(position >> 32);
  SetLastError(NO_ERROR);
  DWORD result =
      SetFilePointer(m_Handle, static_cast<LONG>(position & 0xFFFFFFFFu), &high, FILE_BEGIN);
  // As in FileSize, the cleared error tells a real failure from a low word that only looks like
  // the error value.
  if (result == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
    GFIL_THROW(GFIL_ERR_PLATFORM, GLIB_String("An unknown error occured during ") +
                                      "SetFilePointer(); " + LastErrorText());
}

void GFIL_FileSystemWin32::SetFileSize(const long long& size) {
  // SetEndOfFile cuts or extends the file at the current file pointer, so the seek to `size` must
  // come first; the handle needs write access.
  MoveTo(size);
  if (SetEndOfFile(m_Handle))
    return;
  DWORD error = GetLastError();
  if (error == ERROR_HANDLE_DISK_FULL || error == ERROR_DISK_FULL)
    GFIL_THROW(GFIL_ERR_DISK_FULL, "The target disk is full; " + ErrorText(error));
  GFIL_THROW(GFIL_ERR_PLATFORM, "An unknown error occured; " + ErrorText(error));
}

GFIL_DataBuffer GFIL_FileSystemWin32::ReadBuffer(const long long& offset) {
  GFIL_DataBuffer buffer = AcquireWriteBuffer();  // given back by its destructor on a throw
  buffer.ClearBuffer();
  MoveTo(offset);
  // Reads up to the buffer's free space, capacity minus data offset.
  DWORD wanted = buffer.Capacity() - buffer.DataOffset();
  DWORD read = 0;
  if (!ReadFile(m_Handle, buffer.Data(), wanted, &read, nullptr)) {
    DWORD error = GetLastError();
    if (error != ERROR_HANDLE_EOF)
      GFIL_THROW(GFIL_ERR_PLATFORM, GLIB_String("An unknown error occured during ") +
                                        "ReadFile() ; " + ErrorText(error));
    // ERROR_HANDLE_EOF marks the end of the file rather than a failure.
    buffer.SetEndOfFile(true);
  }
  buffer.SetDataSize(read);
  // A short read also ends the file; for example 1000 bytes read of 4096 wanted sets the mark.
  if (read < wanted)
    buffer.SetEndOfFile(true);
  return buffer;
}

void GFIL_FileSystemWin32::PrimeForReading(const long long&, const long long&) {}

void GFIL_FileSystemWin32::CancelOutstandingReads() {}

GFIL_DataBuffer GFIL_FileSystemWin32::AcquireWriteBuffer() {
  unsigned long size = EffectiveDataBufferSize();
  // The memory comes from the tracking operator new and goes back through operator delete in
  // ReleaseBuffer; the two must stay paired.
  auto* memory = static_cast<unsigned char*>(operator new(size, __LINE__, __FILE__));
  return MakeDataBuffer(memory, size);
}

void GFIL_FileSystemWin32::ReleaseBuffer(const GFIL_DataBuffer& buffer) {
  operator delete(BufferMemoryPtr(buffer));
  ClearDataBuffer(buffer);
}

void GFIL_FileSystemWin32::CheckWriteResult(bool succeeded, DWORD written, DWORD size, DWORD error,
                                            const GLIB_WString& path) {
  // Success needs every byte written. A disk-full code is checked even when WriteFile succeeded
  // but wrote too few bytes.
  if (succeeded && written == size)
    return;
  if (error == ERROR_HANDLE_DISK_FULL || error == ERROR_DISK_FULL)
    GFIL_THROW(GFIL_ERR_DISK_FULL, "The target disk is full; " + ErrorText(error));
  if (!succeeded)
    GFIL_THROW(GFIL_ERR_PLATFORM, GLIB_String("An unknown error occured during ") +
                                      "WriteFile(); " + ErrorText(error));
  // For example: "Only 100 of 4096 bytes were written to the file …".
  GFIL_THROW(GFIL_ERR_PLATFORM, "Only " + GLIB_String(std::to_string(written)) + " of " +
                                    GLIB_String(std::to_string(size)) +
                                    " bytes were written to the file " + Quoted(path.AsString()) +
                                    "; " + ErrorText(error));
}

void GFIL_FileSystemWin32::WriteBuffer(const GFIL_DataBuffer& buffer, const long long& offset) {
  MoveTo(offset);
  const DWORD size = buffer.DataSize();
  DWORD written = 0;
  // The last error is cleared so that a short write that set no error reports NO_ERROR. It is read
  // before ReleaseBuffer so the release cannot change it.
  SetLastError(NO_ERROR);
  bool succeeded = WriteFile(m_Handle, buffer.Data(), size, &written, nullptr) != 0;
  DWORD error = GetLastError();
  // The buffer goes back in either case; a short write is a failure.
  ReleaseBuffer(buffer);
  CheckWriteResult(succeeded, written, size, error, m_FullPath);
}

bool GFIL_FileSystemWin32::AreWritesPending() const {
  return false;
}

void GFIL_FileSystemWin32::WaitForWriteCompletion() {}

void GFIL_FileSystemWin32::FlushToDisk() {
  // Flush failures are logged, not thrown.
  if (FlushFileBuffers(m_Handle))
    return;
  GLIB_String message = "FlushFileBuffers() generated an error; " + LastErrorText();
  GLIB_LogMessage::Log(GLIB_SEVERITY_ERROR, message.c_str(), __FILE__, __LINE__);
}

GFIL_FileSpecVector GFIL_FileSystemWin32::FolderContents() const {
  GFIL_FileSpecVector contents;
  GLIB_WString prefix = WithSeparator(m_FullPath);
  WIN32_FIND_DATAW data;
  // "*.*" lists every entry. A folder that cannot be listed gives an empty result rather than an
  // exception.
  HANDLE find = FindFirstFileW(SystemPath(prefix + L"*.*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE)
    return contents;
  // Closes the search handle on every path out of the function, including an exception from
  // push_back.
  struct FindCloser {
    HANDLE find;
    ~FindCloser() { FindClose(find); }
  } closer{find};
  do {
    const DWORD flags = NORM_IGNORECASE | NORM_IGNOREWIDTH;
    // "." and ".." are skipped, ignoring case and character width.
    if (CompareStringW(LOCALE_SYSTEM_DEFAULT, flags, data.cFileName, -1, L"..", -1) == CSTR_EQUAL ||
        CompareStringW(LOCALE_SYSTEM_DEFAULT, flags, data.cFileName, -1, L".", -1) == CSTR_EQUAL)
      continue;
    // Each child is named by the folder path plus the entry name.
    contents.push_back(GFIL_FileSpecWin32(prefix + data.cFileName));
  } while (FindNextFileW(find, &data));
  return contents;
}
