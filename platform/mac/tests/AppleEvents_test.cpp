// Apple events of the stand-in: handlers, sends to the program itself through the loop, the quit
// and open-documents events, the launch arguments and the documents a second start hands over.
#include "StandInToolboxTest.h"

#include <HIToolbox/StandInInput.h>

#include <PPx/PPxApplication.h>
#include <StandInTest/AppleEvents.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <StandInTest/Events.h>

namespace {

// Each test must dispose of every descriptor it makes and remove every handler it installs. SetUp
// records the live descriptor count and the handler count, and TearDown expects both to return to
// those values. SetUp also clears the record of sent events, so sent counts start at zero.
class AppleEventsTest : public StandInToolboxTest {
protected:
  void SetUp() override {
    StandInToolboxTest::SetUp();
    m_Descriptors = StandIn_AELiveDescriptorCount();
    m_AEHandlers = StandIn_AEHandlerCount();
    StandIn_AEClearSent();
  }
  void TearDown() override {
    StandInToolboxTest::TearDown();
    EXPECT_EQ(m_AEHandlers, StandIn_AEHandlerCount());
    EXPECT_EQ(m_Descriptors, StandIn_AELiveDescriptorCount());
  }

private:
  long m_Descriptors = 0;
  long m_AEHandlers = 0;
};

// Four-character codes packed into 32 bits. kNumberKey is the reply keyword under which
// ReceiveNumber puts its answer.
constexpr AEEventClass kTestClass = 0x54657374;  // 'Test'
constexpr AEEventID kTestID = 0x50696e67;        // 'Ping'
constexpr AEKeyword kNumberKey = 0x6e756d62;     // 'numb'

// Disposes of a descriptor it holds.
struct Desc {
  // Starts as a null descriptor with no data, and the destructor disposes of whatever it holds on
  // scope exit. This keeps the fixture's descriptor count balanced even when an ASSERT leaves a
  // test early.
  AEDesc desc = {typeNull, nullptr};
  ~Desc() { AEDisposeDesc(&desc); }
};

// Shared with ReceiveNumber through the refcon; answer is the status that handler returns for each
// event.
struct Received {
  std::vector<SInt32> numbers;  // the direct object of each event handled
  OSErr answer = noErr;
};

// Records the event's direct object as an SInt32 and puts twice that number into the reply under
// kNumberKey. For example, 21 gives a reply of 42. The status of AEGetParamPtr is not checked, so
// an event without a direct object is recorded as 0.
OSErr ReceiveNumber(const AppleEvent* event, AppleEvent* reply, SRefCon refcon) {
  auto received = reinterpret_cast<Received*>(refcon);
  SInt32 number = 0;
  AEGetParamPtr(event, keyDirectObject, typeSInt32, nullptr, &number, sizeof number, nullptr);
  received->numbers.push_back(number);
  const SInt32 doubled = number * 2;
  Desc answer;
  AECreateDesc(typeSInt32, &doubled, sizeof doubled, &answer.desc);
  AEPutParamDesc(reply, kNumberKey, &answer.desc);
  return received->answer;
}

OSErr OtherHandler(const AppleEvent*, AppleEvent*, SRefCon) {
  return noErr;
}

// Lets a test check that an exception thrown inside a handler comes back from AESend as
// errAEEventFailed instead of leaving the call.
OSErr ThrowingHandler(const AppleEvent*, AppleEvent*, SRefCon) {
  throw std::runtime_error("handler failed");
}

// An Apple event of the test class to the target, with a number as its direct object.
void MakeEvent(DescType targetType, const void* target, Size size, SInt32 number,
               AppleEvent* event) {
  // When one of these ASSERTs fails, it returns only from MakeEvent; the calling test goes on with
  // the event as far as it was built.
  Desc address;
  ASSERT_EQ(noErr, AECreateDesc(targetType, target, size, &address.desc));
  ASSERT_EQ(noErr, AECreateAppleEvent(kTestClass, kTestID, &address.desc, kAutoGenerateReturnID,
                                      kAnyTransactionID, event));
  Desc direct;
  AECreateDesc(typeSInt32, &number, sizeof number, &direct.desc);
  ASSERT_EQ(noErr, AEPutParamDesc(event, keyDirectObject, &direct.desc));
}

// Four cases address this process, by kCurrentProcess, serial number, signature or process ID, and
// must be queued for the loop. The fifth names another program's signature and must be recorded as
// sent instead. kAENoReply makes AESend return before any handling, and each case sends the next
// number, 1 to 5, so received.numbers shows which event arrived.
TEST_F(AppleEventsTest, EventsToTheProgramItselfGoThroughTheLoopToTheirHandler) {
  ProcessSerialNumber current = {0, kCurrentProcess};
  ProcessSerialNumber own = {0, 0};
  ASSERT_EQ(noErr, GetCurrentProcess(&own));
  ProcessInfoRec info{};
  info.processInfoLength = sizeof info;
  ASSERT_EQ(noErr, GetProcessInformation(&current, &info));
  const SInt32 pid = ::getpid();
  const OSType finder = 0x4d414353;  // 'MACS'
  struct Case {
    const char* name;
    DescType type;
    const void* target;
    Size size;
    bool self;
  };
  const Case cases[] = {
      {"kCurrentProcess", typeProcessSerialNumber, &current, sizeof current, true},
      {"its serial number", typeProcessSerialNumber, &own, sizeof own, true},
      {"its signature", typeApplSignature, &info.processSignature, sizeof(OSType), true},
      {"its process ID", typeKernelProcessID, &pid, sizeof pid, true},
      {"another program", typeApplSignature, &finder, sizeof finder, false},
  };
  Received received;
  ASSERT_EQ(noErr, AEInstallEventHandler(kTestClass, kTestID, ReceiveNumber,
                                         reinterpret_cast<SRefCon>(&received), false));
  SInt32 number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both records are cleared per case, so the counts below belong to this case alone.
    received.numbers.clear();
    StandIn_AEClearSent();
    Desc event;
    MakeEvent(c.type, c.target, c.size, ++number, &event.desc);
    Desc reply;
    ASSERT_EQ(noErr, AESend(&event.desc, &reply.desc, kAENoReply, kAENormalPriority,
                            kAEDefaultTimeout, nullptr, nullptr));
    // Self-addressed events wait in the queue until StandIn_RunUntilIdle dispatches them; the
    // other-program event never reaches the queue.
    EXPECT_TRUE(received.numbers.empty());  // queued, not handled yet
    EXPECT_EQ(c.self ? 1 : 0, StandIn_QueuedEventCount());
    EXPECT_EQ(c.self ? 0 : 1, StandIn_AESentCount());
    StandIn_RunUntilIdle();
    // The third case, addressed by signature, must see exactly {3}; the last case must see
    // nothing.
    EXPECT_EQ(c.self ? std::vector<SInt32>{number} : std::vector<SInt32>{}, received.numbers);
  }
  // Removing the handler keeps TearDown's handler count balanced.
  EXPECT_EQ(noErr, AERemoveEventHandler(kTestClass, kTestID, ReceiveNumber, false));
}

// With kAEWaitReply the self-addressed event is handled inside AESend. Nothing stays queued, and
// the reply already holds 21 × 2 = 42.
TEST_F(AppleEventsTest, WaitingForTheReplyHandlesAtOnce) {
  Received received;
  AEInstallEventHandler(kTestClass, kTestID, ReceiveNumber, reinterpret_cast<SRefCon>(&received),
                        false);
  const ProcessSerialNumber self = {0, kCurrentProcess};
  Desc event;
  MakeEvent(typeProcessSerialNumber, &self, sizeof self, 21, &event.desc);
  Desc reply;
  EXPECT_EQ(noErr, AESend(&event.desc, &reply.desc, kAEWaitReply, kAENormalPriority,
                          kAEDefaultTimeout, nullptr, nullptr));
  EXPECT_EQ(std::vector<SInt32>{21}, received.numbers);
  EXPECT_EQ(0, StandIn_QueuedEventCount());
  SInt32 answer = 0;
  EXPECT_EQ(noErr, AEGetParamPtr(&reply.desc, kNumberKey, typeSInt32, nullptr, &answer,
                                 sizeof answer, nullptr));
  EXPECT_EQ(42, answer);

  // A handler's exception stays at its boundary.
  AEInstallEventHandler(kTestClass, kTestID, ThrowingHandler, 0, false);
  Desc failed;
  // The same event is sent again, now to the throwing handler.
  EXPECT_EQ(errAEEventFailed, AESend(&event.desc, &failed.desc, kAEWaitReply, kAENormalPriority,
                                     kAEDefaultTimeout, nullptr, nullptr));
  // Only the installed handler is removed.
  EXPECT_EQ(errAEHandlerNotFound, AERemoveEventHandler(kTestClass, kTestID, OtherHandler, false));
  // Removal matches the handler function as well as the class and ID. ThrowingHandler replaced
  // ReceiveNumber when it was installed, so after this removal nothing is left for the pair. The
  // next removal and TearDown's handler count both show that.
  EXPECT_EQ(noErr, AERemoveEventHandler(kTestClass, kTestID, ThrowingHandler, false));
  EXPECT_EQ(errAEHandlerNotFound,
            AERemoveEventHandler(kTestClass, kTestID, ThrowingHandler, false));
}

// The SInt32 direct object comes back as a list of one item when typeAEList is asked for, and
// unchanged with typeWildCard. A missing keyword gives errAEDescNotFound; an impossible coercion
// gives errAECoercionFail and leaves the output typeNull.
TEST_F(AppleEventsTest, ParametersComeAsTheyAreOrAsAListOfOne) {
  const ProcessSerialNumber self = {0, kCurrentProcess};
  Desc event;
  MakeEvent(typeProcessSerialNumber, &self, sizeof self, 7, &event.desc);
  Desc list;
  ASSERT_EQ(noErr, AEGetParamDesc(&event.desc, keyDirectObject, typeAEList, &list.desc));
  long count = 0;
  EXPECT_EQ(noErr, AECountItems(&list.desc, &count));
  EXPECT_EQ(1, count);
  Desc plain;
  ASSERT_EQ(noErr, AEGetParamDesc(&event.desc, keyDirectObject, typeWildCard, &plain.desc));
  EXPECT_EQ(typeSInt32, plain.desc.descriptorType);
  Desc none;
  EXPECT_EQ(errAEDescNotFound, AEGetParamDesc(&event.desc, kNumberKey, typeWildCard, &none.desc));
  EXPECT_EQ(errAECoercionFail, AEGetParamDesc(&event.desc, keyDirectObject, typeFSRef, &none.desc));
  EXPECT_EQ(typeNull, none.desc.descriptorType);
}

// An application with the two required Apple events, recording them.
class RecordingApplication : public PPx::Application,
                             public PPx::AEOpenDocumentsDoer,
                             public PPx::AEQuitApplicationDoer {
public:
  // One inner vector per open-documents event, so two events with one file each give two entries.
  std::vector<std::vector<std::string>> opened;  // the paths of each open-documents event
  int quits = 0;
  OSStatus quitAnswer = errAEEventNotHandled;

protected:
  // Returns the error when the direct object cannot be had as a list. Otherwise it turns each
  // FSRef item into a path. The statuses of AEGetNthPtr and FSRefMakePath are not checked, so an
  // item that fails adds an empty string.
  OSStatus DoAEOpenDocuments(const AppleEvent& event, AppleEvent&) override {
    Desc list;
    if (OSErr err = AEGetParamDesc(&event, keyDirectObject, typeAEList, &list.desc))
      return err;
    long count = 0;
    AECountItems(&list.desc, &count);
    std::vector<std::string> paths;
    // Apple event list items are numbered from 1 to count.
    for (long i = 1; i <= count; ++i) {
      FSRef ref;
      AEGetNthPtr(&list.desc, i, typeFSRef, nullptr, nullptr, &ref, sizeof ref, nullptr);
      char path[1024] = "";
      FSRefMakePath(&ref, reinterpret_cast<UInt8*>(path), sizeof path);
      paths.push_back(path);
    }
    opened.push_back(paths);
    return noErr;
  }
  // Counts each quit event and returns quitAnswer. In the tests below, noErr keeps the program
  // running, while errAEEventNotHandled lets the standard handling end the loop.
  OSStatus DoAEQuitApplication(const AppleEvent&, AppleEvent&) override {
    ++quits;
    return quitAnswer;
  }
};

// Builds a command-process event whose direct object is the Quit command, posts it to the main
// queue at standard priority, and drops the reference CreateEvent gave.
void PostQuitCommand() {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  HICommand command{};
  command.commandID = kHICommandQuit;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
  ReleaseEvent(event);
}

// The Quit command must reach the loop as the quit Apple event. When the program quits, a quit is
// requested and the loop has not run dry. When a handler answers noErr, the loop ends only by
// running out of events.
TEST_F(AppleEventsTest, TheQuitCommandArrivesAsTheQuitEvent) {
  struct Case {
    const char* name;
    bool application;
    OSStatus answer;
    bool quits;
  };
  const Case cases[] = {
      {"without a handler the loop ends", false, noErr, true},
      {"a handler that leaves it to the standard handling", true, errAEEventNotHandled, true},
      {"a handler that keeps the program running", true, noErr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset per case, so the quit and ran-dry flags reflect only this case's loop.
    StandIn_EventsReset();
    std::unique_ptr<RecordingApplication> application;
    if (c.application) {
      application = std::make_unique<RecordingApplication>();
      application->quitAnswer = c.answer;
    }
    PostQuitCommand();
    // Without an application object, the plain loop runs with no doer installed.
    if (application)
      application->Run();
    else
      RunApplicationEventLoop();
    EXPECT_EQ(c.quits, StandIn_QuitRequested());
    EXPECT_EQ(!c.quits, StandIn_EventLoopRanDry());
    if (application) {
      // Both application cases get the quit event exactly once, whichever answer they give.
      EXPECT_EQ(1, application->quits);
    }
  }
}

// The "-psn_" argument and the path of a file that does not exist are left out. The two existing
// files arrive in command-line order in a single event.
TEST_F(AppleEventsTest, PathsOnTheCommandLineBecomeOneOpenDocumentsEvent) {
  std::string folder = (std::filesystem::temp_directory_path() / "launch_XXXXXX").string();
  // mkdtemp replaces the XXXXXX in folder's own buffer, so folder then names the created
  // directory.
  ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
  const std::string first = folder + "/first.krx";
  const std::string second = folder + "/second.krx";
  std::ofstream(first) << "1";
  std::ofstream(second) << "2";
  const std::string missing = folder + "/missing.krx";
  const char* const argv[] = {"viewer", "-psn_0_4711", first.c_str(), missing.c_str(),
                              second.c_str()};
  {
    RecordingApplication application;
    StandIn_SetLaunchArguments(5, argv);
    // Setting the arguments queues nothing; the event is made once the loop starts.
    EXPECT_EQ(0, StandIn_QueuedEventCount());  // not before the loop starts
    application.Run();
    ASSERT_EQ(1u, application.opened.size());
    EXPECT_EQ((std::vector<std::string>{first, second}), application.opened[0]);
    // A second run makes no new event; the launch arguments are turned into an event only once.
    application.Run();  // once only
    EXPECT_EQ(1u, application.opened.size());
  }
  // The application's block ends before the folder is removed.
  std::filesystem::remove_all(folder);
}

TEST_F(AppleEventsTest, DocumentsASecondStartHandsOverBecomeOneOpenDocumentsEvent) {
  std::string folder = (std::filesystem::temp_directory_path() / "handed_XXXXXX").string();
  ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
  const std::string first = folder + "/first.krx";
  const std::string second = folder + "/second.krx";
  std::ofstream(first) << "1";
  std::ofstream(second) << "2";
  {
    RecordingApplication application;
    StandIn_Input handed;
    handed.kind = StandIn_InputKind::OpenDocuments;
    handed.documents = {first, folder + "/missing.krx", second};
    // The documents are handed over before the loop runs and reach the doer during Run; the
    // missing path is dropped as in the launch case.
    EXPECT_EQ(noErr, StandIn_DeliverInput(handed));
    application.Run();
    ASSERT_EQ(1u, application.opened.size());
    EXPECT_EQ((std::vector<std::string>{first, second}), application.opened[0]);
    // A start without documents only brings the program forward: no open-documents event.
    handed.documents.clear();
    EXPECT_EQ(noErr, StandIn_DeliverInput(handed));
    application.Run();
    EXPECT_EQ(1u, application.opened.size());
  }
  std::filesystem::remove_all(folder);
}

// newer installs its handlers after older, replacing older's handlers. Destroying older must leave
// newer's handlers in place, so the quit still reaches newer and the open-documents handler is
// still found.
TEST_F(AppleEventsTest, ADoerRemovesOnlyItsOwnHandler) {
  auto older = std::make_unique<RecordingApplication>();
  RecordingApplication newer;  // replaces the older one's handlers
  older.reset();
  PostQuitCommand();
  newer.Run();
  EXPECT_EQ(1, newer.quits);
  AEEventHandlerUPP handler = nullptr;
  EXPECT_EQ(noErr, AEGetEventHandler(kCoreEventClass, kAEOpenDocuments, &handler, nullptr, false));
}

}  // namespace
