#include "jolstrand/log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace jolstrand {
namespace {

using ::testing::ElementsAre;

// What servers, archives and file names put into messages reaches the log as one line, without
// credentials and without anything a terminal would act on.
TEST(Log, WritesAddressesAsSchemeAndHostAndControlCharactersEscaped) {
  const struct {
    const char* message;
    const char* logged;
  } cases[] = {
      {"couldn't fetch https://user:secret@example.org:8443/feed.xml?token=abc: 404",
       "couldn't fetch https://example.org:8443: 404"},
      {"Error transferring https://a@b@example.org/x - server replied: Not Found",
       "Error transferring https://example.org - server replied: Not Found"},
      {"it redirects to \"http://example.org/y#z\", which",
       "it redirects to \"http://example.org\", which"},
      {"no address here:// at all", "no address here:// at all"},
      {"line\nbreak\ttab\rreturn", "line\\nbreak\\ttab\\rreturn"},
      {"bell\a escape\x1b[2J delete\x7f", "bell\\x07 escape\\x1b[2J delete\\x7f"},
      {"C1 \xc2\x9b and \xc3\xa9t\xc3\xa9", "C1 \\u009b and \xc3\xa9t\xc3\xa9"},
  };
  std::vector<std::string> lines;
  const LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
  for (const auto& c : cases) {
    lines.clear();
    logLine(c.message);
    EXPECT_THAT(lines, ElementsAre(std::string("Jolstrand: ") + c.logged)) << c.message;
    EXPECT_EQ(safeText(c.message), c.logged);
  }
}

}  // namespace
}  // namespace jolstrand
