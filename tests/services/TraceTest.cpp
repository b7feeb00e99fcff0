/*
 * Checks trace messages from the call to their output. The fixture installs two hooks that collect
 * delivered messages and event log entries in vectors, and its tests compare the text, level, id
 * and type found there. The two sink tests run without the fixture and read the real log file
 * after a flush. Throughout, text from string arguments has its control characters escaped, while
 * the format's own text is kept apart from its trailing line ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/LogKit.h"
#include "services/Trace.h"

namespace {

struct Captured {
  std::string file;
  int line = 0;
  int level = 0;
  std::string message;
};

struct Event {
  int type = 0;
  unsigned id = 0;
  std::string message;
};

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook receives string views, so the text is copied into strings that stay valid after the
    // call.
    logkit::SetDeliverHook([this](std::string_view f, int l, int lv, std::string_view m) {
      messages.push_back({std::string(f), l, lv, std::string(m)});
    });
    logkit::SetEventHook([this](int t, unsigned id, std::string_view m) { events.push_back({t, id, std::string(m)}); });
  }
  // Both hooks capture this, so they must be removed before the fixture object is destroyed; a
  // later trace call would otherwise write into a dead object.
  void TearDown() override {
    logkit::SetDeliverHook(nullptr);
    logkit::SetEventHook(nullptr);
  }
  std::vector<Captured> messages;
  std::vector<Event> events;
};

TEST_F(TraceTest, TrimsOnlyTrailingLineEndsOfTheFormat) {
  // Only CR and LF at the end of the format are cut. The space before the line end in "%s \n"
  // stays, and a line end that comes from an argument is kept in escaped form.
  struct Case {
    const char* format;
    std::string arg;
    std::string expected;
  } cases[] = {
      {"CLockFile::LockFile() --- Locking file %s \n", "/q/a.vkt", "CLockFile::LockFile() --- Locking file /q/a.vkt "},
      {"no line end %s", "x", "no line end x"},
      {"\r\n\n", "", ""},
      {"arg keeps its own %s", "end\n", "arg keeps its own end\\n"},
      {"100%% done %s\r\n", "100%file", "100% done 100%file"},
  };
  for (const Case& c : cases) {
    messages.clear();
    TraceMessage("file.cpp", 7, TRACE_INFO, false, c.format, c.arg);
    ASSERT_EQ(messages.size(), 1u) << c.format;
    EXPECT_EQ(messages[0].message, c.expected) << c.format;
    EXPECT_EQ(messages[0].file, "file.cpp");
    EXPECT_EQ(messages[0].line, 7);
    EXPECT_EQ(messages[0].level, TRACE_INFO);
  }
  EXPECT_TRUE(events.empty());
}

TEST_F(TraceTest, EscapesControlCharactersThatTheArgumentsBringIn) {
  struct Case {
    std::string arg;
    std::string expected;
  } cases[] = {
      {"/q/a.vkt\n2024-01-01 00:00:00.000 E forged.cpp:1 forged",
       "/q/a.vkt\\n2024-01-01 00:00:00.000 E forged.cpp:1 forged"},
      {"a\r\nb", "a\\r\\nb"},
      {"tab\there", "tab\\there"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"del\x7f", "del\\x7f"},
      {"next line \xC2\x85 (C1)", "next line \\u0085 (C1)"},
      {"caf\xC3\xA9 \xE2\x80\x94 \\share\\ 100%", "caf\xC3\xA9 \xE2\x80\x94 \\share\\ 100%"},
      {"", ""},
  };
  for (const Case& c : cases) {
    messages.clear();
    events.clear();
    // The true flag also sends the message to the event log, so one call shows that both outputs
    // get the same escaped text.
    TraceMessage("f", 1, TRACE_ERROR, true, "CLockFile::LockFile() --- Locking file %s \n", c.arg);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "CLockFile::LockFile() --- Locking file " + c.expected + " ") << c.arg;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, messages[0].message);
  }

  // Every kind of string argument; numbers and the format's own text are left alone.
  messages.clear();
  const std::string_view view = "v\nw";
  const char* pointer = "p\rq";
  // A null character pointer must print as "(null)" and not be read.
  const char* none = nullptr;
  TraceMessage("f", 1, TRACE_INFO, false, "X::Y() - %s %s %s %s %d\n\t%s", view, pointer, "lit\n", none, 10,
               std::string("s\n"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, "X::Y() - v\\nw p\\rq lit\\n (null) 10\n\ts\\n");
  events.clear();
  ReportTraceEvent(TRACE_EVENT_ERROR, "event %s", "a\nb");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events.back().message, "event a\\nb");
}

TEST_F(TraceTest, BadFormatArgumentsNeverThrow) {
  // A string given for %d cannot be formatted, so the format itself is delivered, with its line
  // end cut and the %d left in place.
  TraceMessage("f", 1, TRACE_ERROR, false, "needs a number %d \n", std::string("text"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, "needs a number %d ");
  TraceMessage("f", 1, TRACE_ERROR, false, "Caught error 0x%x (%s)", 0x80004005u, "Unspecified error");
  EXPECT_EQ(messages.back().message, "Caught error 0x80004005 (Unspecified error)");
}

TEST_F(TraceTest, EventLogFlagMapsLevelsToEventIds) {
  struct Case {
    // The unknown level 0x99 is reported with the same id and type as TRACE_INFO.
    int level;
    unsigned id;
    int type;
  } cases[] = {{TRACE_INFO, 0x40020001, 4},  {TRACE_NOTICE, 0x40020001, 4},   {TRACE_WARNING, 0x80020002, 2},
               {TRACE_ERROR, 0xC0020003, 1}, {TRACE_CRITICAL, 0xC0020003, 1}, {0x99, 0x40020001, 4}};
  for (const Case& c : cases) {
    events.clear();
    // The argument is itself a percent sign. The finished text "50% off" must not go through
    // formatting again, where "% o" would be taken as a conversion.
    TraceMessage("f", 1, c.level, true, "50%s off", std::string("%"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, c.id);
    EXPECT_EQ(events[0].type, c.type);
    EXPECT_EQ(events[0].message, "50% off");
  }
}

TEST_F(TraceTest, ReportTraceEventWritesOnlyKnownIds) {
  ReportTraceEvent(0x12345678, "ignored %s", "x");
  EXPECT_TRUE(events.empty());
  ReportTraceEvent(TRACE_EVENT_WARNING, "warn %d", 5);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].message, "warn 5");
  EXPECT_EQ(events[0].type, 2);
}

// Eight threads send 200 messages each, which makes 1600. The hook appends to a plain vector
// without a lock of its own, so the test relies on the log calling it for one message at a time.
TEST_F(TraceTest, MessagesFromSeveralThreadsNeverInterleave) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) TraceMessage("f", t, TRACE_INFO, false, "thread %d message %d", t, i);
    });
  // Joining first ensures that no thread is still appending while the vector is read.
  for (auto& th : threads) th.join();
  ASSERT_EQ(messages.size(), 1600u);
  for (const Captured& m : messages) EXPECT_EQ(m.message.rfind("thread ", 0), 0u);
}

}  // namespace

TEST(TraceFileSink, WritesToTheLogFolder) {
  TraceMessage("sink.cpp", 42, TRACE_WARNING, false, "file sink check %s", "ok");
  // The file is read through a separate stream, so pending messages must be written out first.
  logkit::Flush();
  const char* dir = std::getenv("MARNIK_LOG_DIR");
  ASSERT_NE(dir, nullptr);
  std::ifstream in(std::string(dir) + "/marnik.log");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("sink.cpp:42 file sink check ok"), std::string::npos) << all;
}

TEST(TraceFileSink, AnArgumentCannotForgeALogLine) {
  TraceMessage("sink.cpp", 43, TRACE_INFO, false, "CLockFile::LockFile() --- Locking file %s \n",
               "/q/a.vkt\r\n2000-01-01 00:00:00.000 E forged.cpp:1 forged");
  logkit::Flush();
  const char* dir = std::getenv("MARNIK_LOG_DIR");
  ASSERT_NE(dir, nullptr);
  std::ifstream in(std::string(dir) + "/marnik.log");
  std::string line;
  bool bFound = false;
  while (std::getline(in, line)) {
    // With position 0, rfind only tests the start of the line. An unescaped CR LF in the argument
    // would begin a new line with this date; the escaped form leaves it in the middle of the real
    // entry.
    EXPECT_NE(line.rfind("2000-01-01", 0), 0u) << line;
    if (line.find("sink.cpp:43 CLockFile::LockFile() --- Locking file /q/a.vkt\\r\\n2000-01-01") != std::string::npos)
      bFound = true;
  }
  EXPECT_TRUE(bFound);
}
