// Ties an object to the window it owns through a property of that window, so that a WindowRef
// handed to an event handler or a test leads back to the object.
#pragma once

#include <HIToolbox/MacWindows.h>

template <class Owner>
OSStatus iMKRX_SetWindowOwner(WindowRef window, OSType creator, PropertyTag tag, Owner* owner) {
  return SetWindowProperty(window, creator, tag, sizeof owner, &owner);
}

// The object tied to the window under that creator and tag; null for none or another window.
template <class Owner>
Owner* iMKRX_WindowOwner(WindowRef window, OSType creator, PropertyTag tag) {
  Owner* owner = nullptr;
  ByteCount size = 0;
  if (window == nullptr ||
      GetWindowProperty(window, creator, tag, sizeof owner, &size, &owner) != noErr ||
      size != sizeof owner)
    return nullptr;
  return owner;
}
