// The About window's content: the about picture with the program's name and version over it and
// the legal and credits text rising through a fixed band, one pixel every 0.075 s, in an endless
// loop. A custom view class; the window's view tree owns the object. Main thread only.
#pragma once

#include "UMAC/UMAC_CGImage.h"

#include <CoreFoundation/CFString.h>
#include <PPx/PPxTimer.h>
#include <PPx/PPxView.h>
#include <PPx/PPxViewDoers.h>

#include <memory>

class MKRX_AboutView : public PPx::View,
                       public PPx::ControlDrawDoer,
                       public PPx::ControlHitTestDoer,
                       public PPx::ControlTrackDoer,
                       public PPx::Timer {
public:
  static constexpr const char* kClassID = "com.nolt.MKRX.AboutView";
  static constexpr const char* kGetInstanceFailed = "GetEventParameter( typeHIObjectRef ) - failed";
  static constexpr int kBandHeight = 130;

  // Keeps the picture for the next construction and registers the class once per process;
  // throws PPx::OSError.
  static void Register(CGImageRef picture);
  // A new view over the picture (the caller owns the reference), or null.
  static HIViewRef Create(CGImageRef picture);
  static OSStatus HIObjectEventHandler(EventHandlerCallRef call, EventRef event, void* userData);
  static std::unique_ptr<MKRX_AboutView> MakeInstance();

  explicit MKRX_AboutView(CGImageRef picture);
  ~MKRX_AboutView() override;

  const char* ClassName() const override { return kClassID; }
  void InitializeHIObject();

  void StartScrolling();
  // Removes the timer and puts the text back below the band.
  void StopScrolling();

  int Offset() const { return m_Offset; }
  CGRect Band() const { return m_Band; }
  CGRect TextRect() const { return m_TextRect; }
  HIRect NameBox() const { return m_NameBox; }
  HIRect VersionBox() const { return m_VersionBox; }

  // The legal and credits text the About window and the About dialog show; the caller releases it.
  static CFStringRef CopyCreditsText();

protected:
  OSStatus DoControlDraw(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                         RgnHandle region, CGContextRef context) override;
  OSStatus DoControlHitTest(PPx::SysCarbonEvent& event, ControlRef control, HIPoint where,
                            ControlPartCode& part) override;
  // Drags the window (not installed: a click hides the window instead).
  OSStatus DoControlTrack(PPx::SysCarbonEvent& event, ControlRef control, const CGPoint& where,
                          UInt32 modifiers, ControlActionUPP action,
                          ControlPartCode& part) override;
  void DoTimer() override;

private:
  void Init();
  void DrawCredits(CGContextRef context);
  // The whole credits text, laid out and rendered on first use; null when it has no size.
  CGImageRef CreditsImage();
  // The band in the view's top-down coordinates: all a tick redraws.
  HIRect BandInView() const;

  static UMAC_CGImage& NextPicture();
  static HIObjectClassRef sm_ClassRef;

  UMAC_CGImage m_Picture;
  CFStringRef m_Name = nullptr;
  HIRect m_NameBox = CGRectMake(0, 0, 0, 0);
  CFStringRef m_Version = nullptr;
  HIRect m_VersionBox = CGRectMake(0, 0, 0, 0);
  CFStringRef m_Credits = nullptr;
  UMAC_CGImage m_CreditsImage;  // rendered once per layout, not per tick
  CGRect m_TextRect = CGRectMake(0, 0, 0, 0);
  CGRect m_Band = CGRectMake(0, 0, 0, 0);
  int m_Offset = 0;
};
