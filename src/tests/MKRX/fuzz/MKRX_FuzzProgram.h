// What the Mac program's fuzz targets and seed writers share: the program's surroundings as its
// unit tests set them up (a main bundle of the program's own nibs and strings, a home whose
// Preferences folder is the process's own, a supported system, colour profiles that convert), once
// per process, and the program started in them when a target needs it.
#pragma once

#include "IMPN/IMPN_ColorDBFile.h"
#include "MKRX/MKRX_Application.h"
#include "MKRX/MKRX_ColorProfileCheck.h"
#include "MKRX/MKRX_SplashWindow.h"
#include "TempFolder.h"
#include "TestBundle.h"

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPreferences.h>
#include <CoreServices/Folders.h>
#include <CoreServices/Gestalt.h>
#include <StandInTest/CoreServices.h>
#include <StandInTest/Environment.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace MKRX_FuzzProgram {

// The preferences domain of the targets; its file is <PreferencesFolder>/<kDomain>.plist.
inline constexpr char kDomain[] = "com.nolt.krx.fuzz";

// The contents of one of the program's resource files (path below the resources folder).
inline std::string Resource(std::string const& relativePath) {
  std::ifstream in(std::string(MKRX_RESOURCES_DIR) + "/" + relativePath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Surroundings {
public:
  Surroundings() : m_Bundle(Resource("en.lproj/Localizable.strings")) {
    m_Bundle.AddResource("MKRX_Resources.nib", Resource("MKRX_Resources.nib"));
    m_Bundle.AddResource("MKRX_Localized.nib", Resource("en.lproj/MKRX_Localized.nib"));
    std::string const pantone = m_Home.Path() + "/pantone.colordb";
    IMPN_ColorDBFile(pantone).CreateEmptyFile();
    std::ifstream in(pantone, std::ios::binary);
    m_Bundle.AddResource("PantoneLE.colordb", std::string(std::istreambuf_iterator<char>(in), {}));
    std::filesystem::remove(pantone);
    StandIn_SetFolder(kPreferencesFolderType, m_Home.Path().c_str());
    StandIn_CFPreferencesSetCurrentApplication(kDomain);
    StandIn_CFPreferencesForget();
    StandIn_SetGestaltValue(0x73797376, 0x1049);  // 'sysv': a supported system
    MKRX_ColorProfileCheck::SetMatchFunction(&AllConversionsSucceed);
  }

  Surroundings(Surroundings const&) = delete;
  Surroundings& operator=(Surroundings const&) = delete;

  std::string PreferencesFolder() const { return m_Home.Path(); }
  std::string PreferencesFile() const { return m_Home.Path() + "/" + kDomain + ".plist"; }
  TestBundle const& Bundle() const { return m_Bundle; }

  // The program started once, with no splash window: its menus, classes, handlers and palettes.
  MKRX_Application& Application() {
    if (!m_Application) {
      CFPreferencesSetAppValue(CFSTR("MKRX_ShowSplashScreen"), kCFBooleanFalse,
                               kCFPreferencesCurrentApplication);
      m_Application = std::make_unique<MKRX_Application>();
      m_Application->Initialize();
      delete MKRX_SplashWindow::Current();
    }
    return *m_Application;
  }

private:
  static CMError AllConversionsSucceed(CMColor&, OSType, OSType) { return 0; }

  TempFolder m_Home{"mkrx-fuzz-home"};
  TestBundle m_Bundle;
  std::unique_ptr<MKRX_Application> m_Application;
};

// The process's one set of surroundings, made on first use; its folders go when the process
// ends.
inline Surroundings& The() {
  static Surroundings surroundings;
  return surroundings;
}

}  // namespace MKRX_FuzzProgram
