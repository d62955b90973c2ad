// The Windows file system: path rules, roots, URLs and Win32 errors.
#include "GFIL/win/GFIL_FileSpecWin32.h"
#include "GFIL/win/GFIL_FileSystemWin32.h"
#include "GFIL/GFIL_Utils.h"
#include "GLIB/GLIB_LogMessage.h"
#include "GLIB/win/GLIB_WinUtil.h"
#include "support/GFIL_TestFolder.h"
#include "support/GFIL_Thrown.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using FS = GFIL_FileSystem;

// The path a spec stores for the given text, so that tests compare against the normalised form.
GLIB_WString PathOf(const wchar_t* path) {
  return GFIL_PlatformPathFromSpec(GFIL_FileSpecWin32(path));
}

TEST(GFIL_Win32Paths, AreStoredAbsoluteWithBackslashesAndWithoutTrailingOnes) {
  // Forward slashes turn into backslashes, and a trailing backslash is dropped except on a drive
  // root, where "C:\" keeps it.
  EXPECT_EQ(GLIB_WString(L"C:\\a\\b"), PathOf(L"C:/a/b"));
  EXPECT_EQ(GLIB_WString(L"C:\\a"), PathOf(L"C:\\a\\"));
  EXPECT_EQ(GLIB_WString(L"C:\\"), PathOf(L"C:\\"));
  EXPECT_EQ(GLIB_WString(L"\\\\srv\\sh\\x"), PathOf(L"\\\\srv\\sh\\x\\"));
  // The narrow-string constructor normalises the same way.
  EXPECT_EQ(GLIB_WString(L"C:\\a\\b"), GFIL_PlatformPathFromSpec(GFIL_FileSpecWin32("C:\\a\\b")));
}

// Each bad path throws a bad spec error whose message gives the exact reason: a control character
// is shown as hex, so 0x01 appears as 0x1.
TEST(GFIL_Win32Paths, BadPathsAreRefusedWithTheReason) {
  struct Case {
    const wchar_t* path;
    const char* message;
  } cases[] = {
      {L"C:\\a<b", "The path \"C:\\a<b\" contains the invalid character \"<\""},
      {L"C:\\a|b", "The path \"C:\\a|b\" contains the invalid character \"|\""},
      {L"C:\\a\x01"
       L"b",
       "The path \"C:\\a\x01"
       "b\" contains the invalid character 0x1"},
      {L"C:\\a:b", "The path \"C:\\a:b\" cannot contain \":\""},
      {L"C:\\con\\x", "The path \"C:\\con\\x\" contains an invalid name component \"con\""},
      {L"C:\\dir\\LPT1.txt\\x",
       "The path \"C:\\dir\\LPT1.txt\\x\" contains an invalid name component \"LPT1.txt\""},
  };
  for (const auto& c : cases) {
    // The braces build a temporary that is destroyed at once; only the constructor's checks
    // matter.
    GFIL_Thrown thrown = GFIL_ThrownBy([&] { GFIL_FileSpecWin32{c.path}; });
    EXPECT_EQ(GFIL_ERR_BAD_SPEC, thrown.code) << c.message;
    EXPECT_EQ(c.message, thrown.message);
  }
  GFIL_Thrown empty = GFIL_ThrownBy([] { GFIL_FileSpecWin32{L"C:\\a\\\\b"}; });
  // In "C:\a\\b" the characters are C, ':', '\', a, '\', '\', so the empty component begins at
  // index 5.
  if (empty.code != 0) {  // (the system may already have joined the two backslashes)
    EXPECT_EQ("The path \"C:\\a\\\\b\" contains an empty name component at pos 5", empty.message);
  }
}

// Pipes, consoles and disks are no files: opening one could wait for ever or read a whole disk.
TEST(GFIL_Win32Paths, DevicePathsAreRefused) {
  for (const wchar_t* path : {L"\\\\.\\pipe\\x.krx", L"//./pipe/x.krx", L"\\\\.\\PhysicalDrive0",
                              L"\\\\?\\UNC\\.\\pipe\\x.krx", L"\\\\?\\CONIN$"}) {
    GFIL_Thrown thrown = GFIL_ThrownBy([&] { GFIL_FileSpecWin32{path}; });
    EXPECT_EQ(GFIL_ERR_BAD_SPEC, thrown.code) << GLIB_WString(path).AsString();
    EXPECT_NE(std::string::npos, thrown.message.find("\" names a device, not a file"))
        << thrown.message;
  }
}

// The system gives no reason for an empty path; the message still names one.
TEST(GFIL_Win32Paths, PathsTheSystemCannotExpandAreRefusedWithAReason) {
  struct Case {
    GLIB_WString path;
    DWORD error;
  } cases[] = {
      {L"", ERROR_INVALID_NAME},
      {L"C:\\" + GLIB_WString(40000, L'x'), ERROR_FILENAME_EXCED_RANGE},
  };
  for (const Case& c : cases) {
    // A stale ERROR_ALREADY_EXISTS is set first, so the reason in the message cannot come from a
    // leftover last error.
    SetLastError(ERROR_ALREADY_EXISTS);
    GFIL_Thrown thrown = GFIL_ThrownBy([&] { GFIL_FileSpecWin32{c.path}; });
    EXPECT_EQ(GFIL_ERR_BAD_SPEC, thrown.code);
    // The message joins the path and the system's text for the case's error with ";" and no space.
    EXPECT_EQ("The path \"" + c.path.AsString() + "\" cannot be expanded;" +
                  GLIB_GetWinErrorString(c.error),
              thrown.message);
  }
}

TEST(GFIL_Win32Paths, DeviceNamesAreRefusedInAnyCaseWithOrWithoutExtension) {
  GFIL_FileSpecWin32 folder(L"C:\\dir");
  auto* fs = static_cast<GFIL_FileSystemWin32*>(folder.FileSystemImplPtr());
  for (const wchar_t* name :
       {L"con", L"CON", L"Aux", L"prn", L"nul", L"NUL", L"nul.txt", L"Con.tif", L"lpt1", L"LPT9",
        L"com1", L"COM3.log", L"a<b", L"a:b", L"a/b", L"a\\b", L"a\"b"})
    EXPECT_FALSE(fs->IsPlatformNameValid(name)) << GLIB_WString(name).AsString();
  // Only an exact reserved stem counts: "lpt" has no digit, "com10" two of them, and "console",
  // "CONtract" and "nullable.tif" merely begin with one; this check lets both the empty name and
  // '?' through.
  for (const wchar_t* name :
       {L"", L"lpt", L"com10", L"console", L"nullable.tif", L"a?b", L"CONtract"})
    EXPECT_TRUE(fs->IsPlatformNameValid(name)) << GLIB_WString(name).AsString();
  // Concat applies the same name check and throws with the name quoted.
  GFIL_Thrown thrown = GFIL_ThrownBy([&] { folder.Concat(L"Nul"); });
  EXPECT_EQ("The name \"Nul\" is invalid for the Win32 platform.", thrown.message);
}

TEST(GFIL_Win32Paths, RootsHaveNoParentAndNameThemselves) {
  GFIL_FileSpecWin32 drive(L"C:\\");
  EXPECT_TRUE(drive.IsTheRoot());
  // A root's name is its whole path, trailing backslash included.
  EXPECT_EQ(GLIB_WString(L"C:\\"), drive.Name());
  GFIL_Thrown thrown = GFIL_ThrownBy([&] { drive.Parent(); });
  EXPECT_EQ(GFIL_ERR_BAD_SPEC, thrown.code);
  EXPECT_EQ("The spec \"C:\\\" is the root object; cannot retrieve a parent.", thrown.message);
  EXPECT_TRUE(drive.Exists());
  EXPECT_TRUE(drive.IsAFolder());
  EXPECT_EQ(GLIB_WString(L"C:\\"),
            GFIL_PlatformPathFromSpec(GFIL_FileSpecWin32(L"C:\\dir").Parent()));
  // Concat onto the root adds no second backslash.
  EXPECT_EQ(GLIB_WString(L"C:\\x"), GFIL_PlatformPathFromSpec(drive.Concat(L"x")));

  // A share, server and share name, is a root too; a path under it is not.
  EXPECT_TRUE(GFIL_FileSpecWin32(L"\\\\srv\\sh").IsTheRoot());
  EXPECT_FALSE(GFIL_FileSpecWin32(L"\\\\srv\\sh\\x").IsTheRoot());
  EXPECT_EQ(GLIB_WString(L"\\\\srv\\sh"),
            GFIL_PlatformPathFromSpec(GFIL_FileSpecWin32(L"\\\\srv\\sh\\x").Parent()));
}

TEST(GFIL_Win32Paths, URLsWalkUpToTheDriveOrShareInUTF8) {
  EXPECT_EQ("file:///K:/a/b.tif",
            GFIL_URLFromFileSpec(GFIL_FileSpecWin32(L"K:\\a\\b.tif"), GFIL_URL_PLAIN));
  EXPECT_EQ("file:///K:/a%20b/b.tif",
            GFIL_URLFromFileSpec(GFIL_FileSpecWin32(L"K:\\a b\\b.tif"), GFIL_URL_ENCODED));
  EXPECT_EQ("file://///srv/sh/x.tif",
            GFIL_URLFromFileSpec(GFIL_FileSpecWin32(L"\\\\srv\\sh\\x.tif"), GFIL_URL_PLAIN));
  // Encoded URLs are UTF-8: é is C3 A9 and € is E2 82 AC.
  EXPECT_EQ("file:///K:/%C3%A9%E2%82%AC.tif",
            GFIL_URLFromFileSpec(GFIL_FileSpecWin32(L"K:\\\u00e9\u20ac.tif"), GFIL_URL_ENCODED));
  EXPECT_EQ("file:///K:/", GFIL_URLFromFileSpec(GFIL_FileSpecWin32(L"K:\\"), GFIL_URL_PLAIN));
  EXPECT_EQ("file://///srv/sh/",
            GFIL_URLFromFileSpec(GFIL_FileSpecWin32(L"\\\\srv\\sh"), GFIL_URL_PLAIN));
}

// A write that wrote fewer bytes than asked throws: disk-full errors give DISK_FULL whether or not
// the call succeeded; a short write with no error, or a failed call with another error, gives
// PLATFORM.
TEST(GFIL_Win32Writes, ShortOrFailedWritesThrow) {
  const GLIB_WString path = L"C:\\f";
  // Success with all 8 of 8 bytes written throws nothing.
  EXPECT_NO_THROW(GFIL_FileSystemWin32::CheckWriteResult(true, 8, 8, 0, path));
  struct Case {
    bool succeeded;
    DWORD written;
    DWORD error;
    std::uint32_t code;
  } cases[] = {
      {true, 5, ERROR_DISK_FULL, GFIL_ERR_DISK_FULL},
      {false, 5, ERROR_HANDLE_DISK_FULL, GFIL_ERR_DISK_FULL},
      {true, 5, NO_ERROR, GFIL_ERR_PLATFORM},
      {false, 0, ERROR_ACCESS_DENIED, GFIL_ERR_PLATFORM},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.code, GFIL_ThrownBy([&] {
                        GFIL_FileSystemWin32::CheckWriteResult(c.succeeded, c.written, 8, c.error,
                                                               path);
                      }).code);
  }
}

class GFIL_Win32Files : public ::testing::Test {
protected:
  GFIL_TestFolder m_Folder;
};

TEST_F(GFIL_Win32Files, AWriteToAFileOpenForReadingFailsAndGivesTheBufferBack) {
  m_Folder.WriteFile("f", "abc");
  GFIL_FileSpec spec = m_Folder.Spec("f");
  FS* fs = spec.FileSystemImplPtr();
  fs->Open(FS::OPEN_READABLE);
  GFIL_DataBuffer buffer = fs->AcquireWriteBuffer();
  buffer.SetDataSize(2);
  // Writing to a file opened only for reading fails as a platform error.
  EXPECT_EQ(GFIL_ERR_PLATFORM, GFIL_ThrownBy([&] { fs->WriteBuffer(buffer, 0); }).code);
  // The failed write still takes the buffer back from the caller, leaving it empty.
  EXPECT_EQ(nullptr, buffer.Memory());
  // The reference count is still one, so the failed write kept no extra hold on the file system.
  EXPECT_EQ(1u, fs->ReferenceCount());
  fs->Close();
  // The failed write left the file's bytes unchanged.
  EXPECT_EQ("abc", m_Folder.ReadFile("f"));
}

TEST_F(GFIL_Win32Files, OffsetsBeyondTwoToThe63AreFatal) {
  m_Folder.WriteFile("f", "abc");
  GFIL_FileSpec spec = m_Folder.Spec("f");
  FS* fs = spec.FileSystemImplPtr();
  fs->Open(FS::OPEN_READABLE);
  GLIB_LogHandlerPtr previous =
      GLIB_LogMessage::SetHandler(+[](GLIB_SEVERITY, const wchar_t*, const char*, int) {});
  // Taken as unsigned 64-bit values, LLONG_MIN + 1 is 2^63 + 1 and -1 is 2^64 - 1, both past 2^63.
  EXPECT_THROW(fs->ReadBuffer(LLONG_MIN + 1), GLIB_FatalException);
  EXPECT_THROW(fs->ReadBuffer(-1), GLIB_FatalException);
  GLIB_LogMessage::SetHandler(previous);
  // LLONG_MIN is exactly 2^63 as unsigned, and it fails as a platform error instead of as fatal.
  EXPECT_EQ(GFIL_ERR_PLATFORM, GFIL_ThrownBy([&] { fs->ReadBuffer(LLONG_MIN); }).code);
  fs->Close();
}

TEST_F(GFIL_Win32Files, AFileOpenWithoutSharingIsBusy) {
  m_Folder.WriteFile("f", "abc");
  GFIL_FileSpec first = m_Folder.Spec("f");
  GFIL_FileSpec second = m_Folder.Spec("f");
  first.FileSystemImplPtr()->Open(FS::OPEN_READABLE | FS::OPEN_WRITABLE);
  // While the first spec holds the file open for reading and writing, a second open is refused as
  // busy or locked.
  GFIL_Thrown thrown = GFIL_ThrownBy([&] { second.FileSystemImplPtr()->Open(FS::OPEN_READABLE); });
  EXPECT_EQ(GFIL_ERR_BUSY_OR_LOCKED, thrown.code);
  // Removing the file while it is held open is refused the same way.
  EXPECT_EQ(GFIL_ERR_BUSY_OR_LOCKED,
            GFIL_ThrownBy([&] { second.FileSystemImplPtr()->RemoveFile(); }).code);
  first.FileSystemImplPtr()->Close();
}

// Folders of 100-character names, three deep, so that a file in the last passes MAX_PATH; the
// test removes them itself, since its folder's own clean-up stops at MAX_PATH.
class GFIL_Win32LongPaths : public GFIL_Win32Files {
protected:
  void TearDown() override {
    // The file goes first: a folder can be removed only once it is empty.
    if (m_File.HasSpec() && m_File.Exists())
      m_File.FileSystemImplPtr()->RemoveFile();
    // Folders are removed deepest first, the reverse of the order MakeDeepFolder made them in,
    // each through its system path so that the long form reaches past MAX_PATH.
    for (auto folder = m_Made.rbegin(); folder != m_Made.rend(); ++folder)
      RemoveDirectoryW(GFIL_FileSystemWin32::SystemPath(*folder).c_str());
  }

  GFIL_FileSpec MakeDeepFolder() {
    GFIL_FileSpec folder = m_Folder.Spec();
    for (wchar_t letter : {L'a', L'b', L'c'}) {
      // Each level adds one name of 100 copies of the same letter, so three levels add 303
      // characters to the test folder's path.
      folder = folder.Concat(GLIB_WString(100, letter));
      GFIL_CreateDir(folder);
      // Each folder is recorded as it is made, so that TearDown can remove even a partial tree.
      m_Made.push_back(GFIL_PlatformPathFromSpec(folder));
    }
    return folder;
  }

  std::vector<GLIB_WString> m_Made;
  GFIL_FileSpec m_File;
};

TEST_F(GFIL_Win32LongPaths, AFilePastMaxPathIsMadeWrittenReadListedAndRemoved) {
  const GFIL_FileSpec folder = MakeDeepFolder();
  EXPECT_TRUE(folder.Exists());
  EXPECT_TRUE(folder.IsAFolder());
  m_File = folder.Concat(L"plate.krx");
  const GLIB_WString path = GFIL_PlatformPathFromSpec(m_File);
  // Past 300 characters, well over the MAX_PATH of 260.
  ASSERT_GT(path.size(), 300u);
  EXPECT_FALSE(m_File.Exists());

  FS* fs = m_File.FileSystemImplPtr();
  // A file past MAX_PATH must be created, written and closed through the same calls as any other.
  fs->Create(FS::OPEN_READABLE | FS::OPEN_WRITABLE);
  GFIL_DataBuffer out = fs->AcquireWriteBuffer();
  std::memcpy(out.Data(), "abc", 3);
  out.SetDataSize(3);
  fs->WriteBuffer(out, 0);
  fs->Close();

  EXPECT_TRUE(m_File.Exists());
  EXPECT_FALSE(m_File.IsAFolder());
  EXPECT_EQ(GLIB_WString(L"plate.krx"), m_File.Name());
  EXPECT_EQ(GFIL_PlatformPathFromSpec(folder), GFIL_PlatformPathFromSpec(m_File.Parent()));
  // The folder's lookup by name and its listing both find the file at its full long path.
  EXPECT_TRUE(folder.FileSystemImplPtr()->FileSpecContains(L"plate.krx"));
  const GFIL_FileSpecVector contents = folder.FolderContents();
  ASSERT_EQ(1u, contents.size());
  EXPECT_EQ(path, GFIL_PlatformPathFromSpec(contents[0]));

  fs->Open(FS::OPEN_READABLE);
  EXPECT_EQ(3, fs->FileSize());
  GFIL_DataBuffer in = fs->ReadBuffer(0);
  EXPECT_EQ("abc", std::string(reinterpret_cast<const char*>(in.Data()), in.DataSize()));
  // The buffer from ReadBuffer goes back to the file system before Close.
  fs->ReleaseBuffer(in);
  fs->Close();

  fs->RemoveFile();
  EXPECT_FALSE(m_File.Exists());
}

// The prefixed forms name the same file; the spec keeps the plain one.
TEST_F(GFIL_Win32LongPaths, PrefixedPathsAreTakenAndStoredPlain) {
  const GLIB_WString folder = GFIL_PlatformPathFromSpec(MakeDeepFolder());
  struct Case {
    GLIB_WString given;
    GLIB_WString stored;
  } cases[] = {
      {L"\\\\?\\" + folder + L"\\x.krx", folder + L"\\x.krx"},
      {L"\\\\?\\C:\\a\\b.tif", L"C:\\a\\b.tif"},
      {L"\\\\?\\UNC\\srv\\sh\\x.tif", L"\\\\srv\\sh\\x.tif"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.stored, GFIL_PlatformPathFromSpec(GFIL_FileSpecWin32(c.given)))
        << c.given.AsString();
  // What the system is handed: the long form only where MAX_PATH would stop it.
  EXPECT_EQ(GLIB_WString(L"C:\\a\\b.tif"), GFIL_FileSystemWin32::SystemPath(L"C:\\a\\b.tif"));
  EXPECT_EQ(L"\\\\?\\" + folder, GFIL_FileSystemWin32::SystemPath(folder));
  const GLIB_WString share = L"\\\\srv\\sh\\" + GLIB_WString(300, L'x');
  EXPECT_EQ(L"\\\\?\\UNC\\srv\\sh\\" + GLIB_WString(300, L'x'),
            GFIL_FileSystemWin32::SystemPath(share));
}

}  // namespace
