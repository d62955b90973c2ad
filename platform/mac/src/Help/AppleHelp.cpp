// Apple Help of the Mac stand-in (see Help/AppleHelp.h).
#include <Help/AppleHelp.h>

#include "../Files/iStandInFiles.h"
#include "../HIToolbox/iStandInToolbox.h"
#include "../iStandInSeam.h"
#include "iStandInHelp.h"

#include <CoreFoundation/CFBundle.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

std::mutex g_Mutex;
std::vector<std::string> g_Books;

std::string FirstBook() {
  std::lock_guard<std::mutex> lock(g_Mutex);
  return g_Books.empty() ? std::string() : g_Books.front();
}

// A bundle's folder as a bundle object; the caller releases it.
CFBundleRef BundleAt(const std::string& path) {
  CFHeld<CFStringRef> text(CFStringCreateWithCString(nullptr, path.c_str(), kCFStringEncodingUTF8));
  CFHeld<CFURLRef> url(
      CFURLCreateWithFileSystemPath(nullptr, text.Get(), kCFURLPOSIXPathStyle, true));
  return url.Get() ? CFBundleCreate(nullptr, url.Get()) : nullptr;
}

std::string Utf8(CFTypeRef value) {
  if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID())
    return std::string();
  return standin_tb::Utf8(static_cast<CFStringRef>(value));
}

// The page a book opens on: the one that names the book's title (its AppleTitle), as the Mac's
// help viewer finds it, else index.html.
std::filesystem::path FrontPage(const std::filesystem::path& book) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<fs::path> pages;
  for (const fs::directory_entry& entry : fs::directory_iterator(book, error))
    if (entry.path().extension() == ".html" || entry.path().extension() == ".htm")
      pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  for (const fs::path& page : pages) {
    std::ifstream in(page);
    std::string head(16384, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.find("name=\"AppleTitle\"") != std::string::npos)
      return page;
  }
  return fs::is_regular_file(book / "index.html", error) ? book / "index.html" : fs::path();
}

// The book folder of a registered bundle, as its Info.plist names it, in the user's language.
std::filesystem::path BookFolder(CFBundleRef bundle) {
  CFTypeRef folder = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleHelpBookFolder"));
  if (folder == nullptr || CFGetTypeID(folder) != CFStringGetTypeID())
    return std::filesystem::path();
  CFHeld<CFURLRef> url(
      CFBundleCopyResourceURL(bundle, static_cast<CFStringRef>(folder), nullptr, nullptr));
  if (url.Get() == nullptr)
    return std::filesystem::path();
  CFHeld<CFStringRef> path(CFURLCopyFileSystemPath(url.Get(), kCFURLPOSIXPathStyle));
  return std::filesystem::path(Utf8(path.Get()));
}

// A child starts with the signals as a program started from the desktop has them: the program
// ignores a broken pipe (a display lost while it writes is a loss it handles) and may hold signals
// back on its thread, neither of which is the viewer's to inherit.
class ChildSignals {
public:
  ChildSignals() {
    posix_spawnattr_init(&m_Attributes);
    sigset_t set;
    sigemptyset(&set);
    posix_spawnattr_setsigmask(&m_Attributes, &set);
    sigaddset(&set, SIGPIPE);
    posix_spawnattr_setsigdefault(&m_Attributes, &set);
    posix_spawnattr_setflags(&m_Attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~ChildSignals() { posix_spawnattr_destroy(&m_Attributes); }
  ChildSignals(const ChildSignals&) = delete;
  ChildSignals& operator=(const ChildSignals&) = delete;

  const posix_spawnattr_t* Attributes() const { return &m_Attributes; }

private:
  posix_spawnattr_t m_Attributes;
};

CFHeld<MenuRef>& HelpMenu() {
  static auto* menu = new CFHeld<MenuRef>;
  return *menu;
}

// The Help menu's item: the book's own name, else "<program> Help".
std::string HelpItemText(const std::string& book) {
  std::string text = std::filesystem::path(book).stem().string() + " Help";
  if (CFBundleRef bundle = BundleAt(book)) {
    const std::string name =
        Utf8(CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleHelpBookName")));
    const std::string program =
        Utf8(CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleName")));
    if (!name.empty())
      text = name;
    else if (!program.empty())
      text = program + " Help";
    CFRelease(bundle);
  }
  return text;
}

// The Help menu, made once, for the first book.
MenuRef MakeHelpMenu(const std::string& book) {
  if (HelpMenu().Get())
    return HelpMenu().Get();
  MenuRef menu = nullptr;
  if (CreateNewMenu(0, 0, &menu) != noErr)
    return nullptr;
  SetMenuTitleWithCFString(menu, CFSTR("Help"));
  CFHeld<CFStringRef> text(
      CFStringCreateWithCString(nullptr, HelpItemText(book).c_str(), kCFStringEncodingUTF8));
  MenuItemIndex item = 0;
  AppendMenuItemTextWithCFString(menu, text.Get(), 0, standin_help::kShowHelpBookCommand, &item);
  SetItemCmd(menu, item, '?');
  HelpMenu().Reset(menu);
  return menu;
}

}  // namespace

OSStatus AHRegisterHelpBook(const FSRef* appBundleRef) {
  if (OSErr err = standin_files::EnterCall("AHRegisterHelpBook"))
    return err;
  if (appBundleRef == nullptr)
    return paramErr;
  std::string path;
  struct stat st;
  if (standin_files::PathOfRef(appBundleRef, &path) != noErr || ::stat(path.c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode))
    return fnfErr;
  {
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (std::find(g_Books.begin(), g_Books.end(), path) == g_Books.end())
      g_Books.push_back(path);
  }
  if (MenuRef root = AcquireRootMenu()) {
    standin_help::GiveMenuBarHelpMenu(root);
    CFRelease(root);
  }
  return noErr;
}

void standin_help::GiveMenuBarHelpMenu(MenuRef root) {
  const std::string book = FirstBook();
  if (root == nullptr || book.empty())
    return;
  MenuRef help = MakeHelpMenu(book);
  if (help == nullptr)
    return;
  for (MenuItemIndex item = 1; item <= CountMenuItems(root); ++item) {
    MenuRef held = nullptr;
    if (GetMenuItemHierarchicalMenu(root, item, &held) == noErr && held == help)
      return;
  }
  MenuItemIndex item = 0;
  if (AppendMenuItemTextWithCFString(root, CFSTR("Help"), 0, 0, &item) == noErr)
    SetMenuItemHierarchicalMenu(root, item, help);
}

OSStatus standin_help::UpdateHelpItem(MenuRef menu, MenuItemIndex item) {
  if (FirstBook().empty())
    DisableMenuItem(menu, item);
  else
    EnableMenuItem(menu, item);
  return noErr;
}

OSStatus standin_help::OpenHelpBook() {
  const std::string book = FirstBook();
  if (book.empty())
    return fnfErr;
  std::filesystem::path page;
  if (CFBundleRef bundle = BundleAt(book)) {
    const std::filesystem::path folder = BookFolder(bundle);
    CFRelease(bundle);
    if (!folder.empty())
      page = FrontPage(folder);
  }
  if (page.empty()) {
    std::fprintf(stderr, "Help: the help book of %s has no front page\n", book.c_str());
    return fnfErr;
  }
  // The viewer runs on its own; a thread of ours waits for the opener so that it leaves no zombie.
  std::string file = page.string();
  char opener[] = "xdg-open";
  char* arguments[] = {opener, file.data(), nullptr};
  pid_t child = 0;
  const ChildSignals signals;
  if (posix_spawnp(&child, opener, nullptr, signals.Attributes(), arguments, environ) != 0) {
    std::fprintf(stderr, "Help: could not start xdg-open to show %s\n", file.c_str());
    return fnfErr;
  }
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return noErr;
}

std::vector<std::string> standin_seam::RegisteredHelpBooks() {
  std::lock_guard<std::mutex> lock(g_Mutex);
  return g_Books;
}

void standin_seam::HelpReset() {
  {
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Books.clear();
  }
  HelpMenu().Reset(nullptr);
}
