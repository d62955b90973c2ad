// The paths a Navigation dialog's reply holds, as a client reads them at the user's action.
#pragma once

#include <HIToolbox/Navigation.h>

#include <string>
#include <vector>

// Empty when the dialog has no reply (the user cancelled).
inline std::vector<std::string> NavReplyPaths(NavDialogRef dialog) {
  std::vector<std::string> paths;
  NavReplyRecord reply;
  if (NavDialogGetReply(dialog, &reply) != noErr)
    return paths;
  long count = 0;
  AECountItems(&reply.selection, &count);
  for (long i = 1; i <= count; ++i) {
    FSRef item;
    AEGetNthPtr(&reply.selection, i, typeFSRef, nullptr, nullptr, &item, sizeof item, nullptr);
    char path[4096] = {};
    if (FSRefMakePath(&item, reinterpret_cast<UInt8*>(path), sizeof path) == noErr)
      paths.push_back(path);
    else
      paths.emplace_back();
  }
  NavDisposeReply(&reply);
  return paths;
}
