#pragma once
// The system log: one line per notable event or background failure, each beginning with
// "Jolstrand: ", which logLine puts there itself. On Linux each line goes to standard error and to
// syslog; on macOS to the unified log. Control characters in a message (from archives, servers,
// file names) are written escaped, so that one event stays one line and cannot steer a terminal,
// and addresses ("https://user:password@host/path?query") are written as their scheme and host
// alone, so that no credentials or tokens reach a log. Safe to call from any thread.

#include <functional>
#include <string>
#include <string_view>

namespace jolstrand {

/// Writes "Jolstrand: " + message as one line, as safeText makes it.
void logLine(std::string_view message);

/// text with every address in it ("scheme://...", up to the next white space, quote or '>', less
/// the sentence's punctuation after it)
/// written as "scheme://host" or "scheme://host:port", without user, password, path or query.
[[nodiscard]] std::string addressesHidden(std::string_view text);

/// text as it may be logged or shown: addresses hidden, then control characters escaped.
[[nodiscard]] std::string safeText(std::string_view text);

/// text with every C0 control character and DEL written as \n, \t, \r or \xNN, and every C1
/// control character (U+0080 to U+009F, encoded in UTF-8) as \u0080 to \u009F; the rest as it
/// is. For every text that is logged or shown and may carry what others wrote.
[[nodiscard]] std::string escapedControls(std::string_view text);

/// Sends every line, prefix included, to sink instead of the system log until the returned guard is
/// destroyed. For tests.
class LogCapture {
 public:
  explicit LogCapture(std::function<void(std::string_view)> sink);
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture();
};

}  // namespace jolstrand
