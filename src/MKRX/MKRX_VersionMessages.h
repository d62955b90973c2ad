// What the version panel tells the sheet panel and the sheet view.
#pragma once

#include "GLIB/GLIB_Message.h"

#include <bitset>

// A version set: bit i stands for entry i of the sheet's version names, 0 being the common entry.
using MKRX_VersionSet = std::bitset<1024>;

// The versions whose separations are to be shown.
class MKRX_DisplayVersionChangedMessage : public GLIB_Message {
public:
  explicit MKRX_DisplayVersionChangedMessage(MKRX_VersionSet const& versions)
      : m_Versions(versions) {}
  MKRX_VersionSet const& GetVersions() const { return m_Versions; }
  GLIB_String AsString() const override { return "MKRX_DisplayVersionChangedMessage"; }

private:
  MKRX_VersionSet m_Versions;
};

class MKRX_ShowVersionInfoMessage : public GLIB_Message {
public:
  GLIB_String AsString() const override { return "MKRX_ShowVersionInfoMessage"; }
};
